/*
 * Lays out the quests of one stage as a scrolling grid and turns a tap on a thumbnail into the
 * move to the game scene. init reads GameData::currentStage, so that has to be set before the
 * scene is created. The top bar, title and background go straight into the scene, the thumbnails
 * and clear marks into the scrolled grid. Touches on a thumbnail come back with its index:
 * onTouchBegan records where they start, onTouchEnded judges from that whether it was a tap, and
 * menuToGameScene stores the quest and opens the loading overlay, which replaces the scene.
 */
#include "game/navigation/QuestScene.h"

#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "engine/services/Files.h"
#include "game/bridge/AdmobHelper.h"
#include "game/data/ContentFiles.h"
#include "game/data/ContentTables.h"
#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"
#include "game/data/Messages.h"
#include "game/navigation/LoadingLayer.h"
#include "game/navigation/NavigationLayout.h"
#include "game/ui/ButtonTouch.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"
#include "game/ui/Routes.h"
#include "game/ui/TopBar.h"

namespace {

void playButtonSound() {
    engine::Director::getInstance().audio().playEffect("sound/StageBtn.wav", false, 1.0f, 0.0f, 1.0f);
}

}  // namespace

// LoadingLayer prefetches through this same function, so the file decoded ahead is the one the
// grid asks for. The full picture's path is returned without checking that it exists.
std::string QuestScene::thumbnailPath(const std::string& pictureId) {
    const std::string small = ContentFiles::thumbnailPath(pictureId);
    if (engine::Director::getInstance().files().exists(small)) return small;
    return ContentFiles::picturePath(pictureId);
}

namespace {

// The quest's picture at 0.4. The asset build may add a copy made at that size, which is drawn
// unscaled in the same place and decodes a sixth of the pixels; without one the picture is scaled.
engine::Sprite* makeThumbnail(const std::string& pictureId) {
    const std::string path = QuestScene::thumbnailPath(pictureId);
    auto* pic = engine::Sprite::create(path);
    // The path tells which file was chosen: anything but the small copy's path is the full picture
    // and needs scaling.
    if (path != ContentFiles::thumbnailPath(pictureId)) pic->setScale(QuestGridLayout::kThumbnailScale);
    return pic;
}

}  // namespace

engine::Scene* QuestScene::createScene() {
    return sceneOf<QuestScene>();
}

QuestScene* QuestScene::create() {
    return finishCreate(new QuestScene());
}

QuestScene::QuestScene() = default;
QuestScene::~QuestScene() = default;

// An index outside the grid gives null rather than reading past the array.
engine::Sprite* QuestScene::questPic(int k) const {
    return k >= 0 && k < kQuests ? questPics[static_cast<size_t>(k)] : nullptr;
}

bool QuestScene::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance().visibleSize();
    const float W = visible.width;
    const float H = visible.height;
    GameData* data = GameData::getInstance();
    const std::string& code = data->languageCode;
    const int stage = data->currentStage;

    stageDataFile = std::make_unique<HCSVFile>(ContentTables::of(code).table(ContentFiles::kStageFile));

    const TopBar bar = TopBar::create(
        "QuestScene", {W / 2, H / 2}, data->getUserCoin(),
        [this](engine::Ref* sender) { menuToStageScene(sender); },
        [this](engine::Ref* sender) { menuOnBtnShopDlg(sender); });
    auto* menu = engine::Menu::create({bar.back, bar.coinBox});
    menu->setPosition(0, 0);
    menu->setEnabled(true);
    addChild(menu, QuestGridLayout::kMenuZ);

    stageLabel_ = engine::Label::createWithSystemFont(messageText(kTextStageLabel, code, stage), "",
                                                      QuestGridLayout::kTitleFontSize);
    // Anchored at its left edge, so a longer title grows to the right and its start stays at
    // kTitleLeft.
    stageLabel_->setAnchorPoint({0, 0.5f});
    stageLabel_->setPosition(W / 2 + QuestGridLayout::kTitleLeft, H / 2 + TopBar::kRow);
    stageLabel_->setColor(engine::Color3B::kWhite);
    addChild(stageLabel_, QuestGridLayout::kLabelZ);

    coinLabel = bar.coinLabel;
    addChild(coinLabel, QuestGridLayout::kLabelZ);

    // Depth comes from the Z values, not the order of adding: at 0 the background lies under the
    // bar added before it.
    auto* background = engine::Sprite::create("images/QuestScene/StageBg.png");
    background->setPosition(W / 2, H / 2);
    addChild(background, QuestGridLayout::kBackgroundZ);

    auto* grid = engine::Layer::create();
    grid->setContentSize({W, kContainerHeight});
    for (int k = 0; k < kQuests; ++k) {
        // Cells fill left to right, then down, with y measured up from the grid's bottom. For k =
        // 4 the column is 1 and the row 1, so the centre is at W / 2 - 223 + 224 = W / 2 + 1
        // across and 2106 - 118 - 196 = 1792 up.
        const float column = static_cast<float>(k % QuestGridLayout::kColumns) * QuestGridLayout::kColumnStep;
        const float row = static_cast<float>(k / QuestGridLayout::kColumns) * QuestGridLayout::kRowStep;
        const std::string id = ContentFiles::pictureId(*stageDataFile, stage, k + 1);
        const engine::Vec2 centre{W / 2 + QuestGridLayout::kLeft + column,
                                  kContainerHeight - QuestGridLayout::kTopDrop - row};
        engine::Sprite* pic = makeThumbnail(id);
        pic->setPosition(centre);
        grid->addChild(pic, QuestGridLayout::kThumbnailZ);
        questPics[static_cast<size_t>(k)] = pic;
        setSpriteTouchListener(pic, k);
        // Stages and quests count from 1 in the saved data, while k and the touch index count from
        // 0.
        if (data->getIsStageQuestClear(ContentFiles::kMode, stage, k + 1) == 1) {
            auto* mark = engine::Sprite::create("images/QuestScene/ClearMark.png");
            mark->setPosition(centre + QuestGridLayout::kClearMarkOffset);
            grid->addChild(mark, QuestGridLayout::kClearMarkZ);
        }
    }

    scrollView = addVerticalList(this, this, grid, {W, H - TopBar::kHeight}, kContainerHeight, 0);

    AdmobHelper::showAd();
    addBackKey(this, [this] { menuToStageScene(nullptr); });
    scheduleUpdate();
    return true;
}

void QuestScene::setSpriteTouchListener(engine::Node* sprite, int index) {
    bindSpriteTouch(this, sprite, index);
}

bool QuestScene::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event, int) {
    engine::Node* sprite = event->currentTarget();
    return beginTap(sprite, parentOf(sprite), touch, touchBeginX, touchBeginY);
}

// Nothing is decided while the finger moves; onTouchEnded settles whether it was a tap.
void QuestScene::onTouchMoved(engine::Touch*, engine::TouchEvent*, int) {}

void QuestScene::onTouchEnded(engine::Touch*, engine::TouchEvent* event, int index) {
    engine::Node* sprite = event->currentTarget();
    if (!endsAsTap(touchBeginX, touchBeginY, parentOf(sprite))) return;
    // The switch runs as an action, outside the touch callback.
    runAction(engine::CallFunc::create([this, index] { menuToGameScene(this, index); }));
}

void QuestScene::menuToStageScene(engine::Ref*) {
    playButtonSound();
    // Going back builds the stage scene at once, without the loading overlay used on the way
    // forward.
    engine::Director::getInstance().replaceScene(makeScene(SceneRoute::Stage));
}

void QuestScene::menuOnBtnShopDlg(engine::Ref*) {
    playButtonSound();
    showDialog(this, makeDialog(DialogRoute::Shop), QuestGridLayout::kDialogZ);
}

void QuestScene::menuToGameScene(engine::Ref*, int index) {
    playButtonSound();
    // Set before the overlay is made: createLayer(3) reads currentQuest straight away to prefetch
    // the board's picture, and would otherwise fetch the previous quest's. Index 0 is quest 1.
    GameData::getInstance()->currentQuest = index + 1;
    showDialog(this, LoadingLayer::createLayer(3), QuestGridLayout::kDialogZ);
}

void QuestScene::update(float) {
    // Polled each frame, so a dialog opened over the grid need not report a changed balance.
    refreshCoinLabel(coinLabel);
}

void QuestScene::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}
