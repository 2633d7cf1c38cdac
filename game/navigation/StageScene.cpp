/*
 * Shows the scrolling list of stages with their locks and progress, and leads to the quest grid,
 * the shop, the achievements or back to the title. init takes the stage count and the total of
 * cleared quests first, then sizes the column, and only then lets buildStageRow run, at once for a
 * short list or on demand for a long one. Rows and the achievements badge share one set of touch
 * handlers, told apart by the index each was bound with. A tap on an open stage stores it in
 * GameData and lays the loading overlay on top, which replaces the scene.
 */
#include "game/navigation/StageScene.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "game/bridge/AdmobHelper.h"
#include "game/data/AchievementKinds.h"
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

constexpr const char* kButtonSound = "sound/StageBtn.wav";
constexpr const char* kIconLayout = "images/animate/achievement_icon.csb";
constexpr const char* kIconPicture = "images/animate/images/achievement_icon.png";

void playButtonSound() {
    engine::Director::getInstance().audio().playEffect(kButtonSound, false, 1.0f, 0.0f, 1.0f);
}

// The cast gives null for a null icon as well as for a node that is not a sprite, so callers need
// not check achievementIcon first.
void showIconPicture(engine::Node* icon) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(icon)) sprite->setTexture(kIconPicture);
}

}  // namespace

engine::Scene* StageScene::createScene() {
    return sceneOf<StageScene>();
}

StageScene* StageScene::create() {
    return finishCreate(new StageScene());
}

// Takes the stage number from 1, so row i passes i + 1. LoadingLayer prefetches the first rows by
// the same paths.
std::string StageScene::stagePicturePath(int stage) {
    return "images/StageScene/StageBtn" + Convert2String(stage) + ".png";
}

// Buttons live in two stores: the first kMaxStages in the fixed array, the rest in the vector,
// shifted down by kMaxStages. A later stage's slot stays null until its row is built, so in a long
// list a valid index can still give null.
engine::Sprite* StageScene::stageButton(int i) const {
    if (i < 0 || i >= stageCount_) return nullptr;
    if (i < kMaxStages) return stageButtons[static_cast<size_t>(i)];
    return laterStageButtons_[static_cast<size_t>(i - kMaxStages)];
}

bool StageScene::init() {
    if (!engine::Layer::init()) return false;
    auto& director = engine::Director::getInstance();
    const engine::Size visible = director.visibleSize();
    const float W = visible.width;
    const float H = visible.height;
    GameData* data = GameData::getInstance();
    const std::string& code = data->languageCode;

    const HCSVFile& stageFile = ContentTables::of(code).table(ContentFiles::kStageFile);

    const TopBar bar = TopBar::create(
        "StageScene", {W / 2, H / 2}, data->getUserCoin(),
        [this](engine::Ref* sender) { menuToStartScene(sender); },
        [this](engine::Ref* sender) { menuOnBtnShopDlg(sender); });
    auto* menu = engine::Menu::create({bar.back, bar.coinBox});
    menu->setPosition(0, 0);
    menu->setEnabled(true);
    addChild(menu, StageListLayout::kMenuZ);

    coinLabel = bar.coinLabel;
    addChild(coinLabel, StageListLayout::kCoinLabelZ);

    auto* background = engine::Sprite::create("images/StageScene/StageBg.png");
    background->setPosition(W / 2, H / 2);
    addChild(background, StageListLayout::kBackgroundZ);

    refreshAchievementBtn();

    const int rows = ContentFiles::stageCount(stageFile);
    // Counted once here; each locked row subtracts it from what its stage needs.
    totalCleared = data->clearedInStages(rows);

    // Every stage of the file has its row, however many there are.
    stageCount_ = rows;
    // Sized before any row is built, because buildStageRow writes to its slot by index. With
    // kMaxStages rows or fewer the vector stays empty and is not touched.
    if (rows > kMaxStages) laterStageButtons_.assign(static_cast<size_t>(rows - kMaxStages), nullptr);
    const int N = stageCount_;
    // For 10 stages this is 10 * 141 + 249 = 1659, above the 1640 the rows and banner need; for 20
    // it is 20 * 154 + 100 = 3180, above 3069.
    const float C = StageListLayout::columnHeight(N);

    column_ = engine::Layer::create();
    column_->setContentSize({W, C});
    columnHeight_ = C;

    scrollView = addVerticalList(this, this, column_, {W, H - TopBar::kHeight}, C, 0);
    if (N > kEagerRows) {
        // A long list: each row is made when it scrolls near the view.
        scrollView->setLazyRows(
            N,
            [W, C](int i) {
                constexpr float pitch = StageListLayout::kRowPitch;
                // The row's lower edge comes first, one pitch below its top. It has to agree with
                // rowTop in buildStageRow, or rows would be made for the wrong scroll position.
                // With 20 stages, row 0 spans 3026 to 3180 and row 19 spans 100 to 254, just clear
                // of the banner.
                return engine::Rect(0, C - pitch * static_cast<float>(i) - pitch, W, pitch);
            },
            [this](int i) { buildStageRow(i); });
    } else {
        for (int i = 0; i < N; ++i) buildStageRow(i);
    }

    AdmobHelper::showAd();
    addBackKey(this, [this] { menuToStartScene(nullptr); });
    scheduleUpdate();
    return true;
}

// May run long after init has returned, when a row scrolls near the view, so it works from members
// and GameData rather than init's locals. It needs column_, columnHeight_, totalCleared and the
// button stores to be ready.
void StageScene::buildStageRow(int i) {
    GameData* data = GameData::getInstance();
    const std::string& code = data->languageCode;
    const float W = engine::Director::getInstance().visibleSize().width;
    engine::Node* column = column_;
    const float rowTop = columnHeight_ - StageListLayout::kRowPitch * static_cast<float>(i);
    auto* button = engine::Sprite::create(stagePicturePath(i + 1));
    button->setPosition(W / 2, rowTop - StageListLayout::kButtonDrop);
    // Locked rows get a listener too; onTouchEnded is where a tap on them is turned down.
    setSpriteTouchListener(button, i);
    column->addChild(button, StageListLayout::kRowZ);
    if (i < kMaxStages)
        stageButtons[static_cast<size_t>(i)] = button;
    else
        laterStageButtons_[static_cast<size_t>(i - kMaxStages)] = button;

    auto* label = engine::Label::createWithSystemFont(messageText(kTextStageLabel, code, i + 1), "",
                                                      StageListLayout::kTitleFontSize);
    label->setPosition(W / 2, rowTop - StageListLayout::kTitleDrop);
    label->setColor(engine::Color3B::kWhite);
    column->addChild(label, StageListLayout::kRowZ);

    if (!isOpen(i)) {
        auto* lock = engine::Sprite::create("images/StageScene/LockMark.png");
        lock->setPosition(W / 2 + StageListLayout::kLockX, rowTop - StageListLayout::kButtonDrop);
        column->addChild(lock, StageListLayout::kRowZ);
        // Shows how many clears are still missing, not the full requirement: if a stage needs 40
        // and 25 are done, it says 15.
        auto* lockText = engine::Label::createWithSystemFont(
            messageText(kTextStageLock, code, ClearRules::clearsToOpen(i) - totalCleared), "",
            StageListLayout::kSmallFontSize);
        lockText->setPosition(W / 2, rowTop - StageListLayout::kLowerDrop);
        lockText->setColor(engine::Color3B::kWhite);
        column->addChild(lockText, StageListLayout::kRowZ);
    } else {
        const int cleared = data->clearedInStage(i + 1);
        auto* count = engine::Label::createWithSystemFont(Convert2String(cleared) + "/30", "",
                                                          StageListLayout::kSmallFontSize);
        count->setPosition(W / 2 + StageListLayout::kCountX, rowTop - StageListLayout::kCountDrop);
        count->setColor(engine::Color3B::kWhite);
        column->addChild(count, StageListLayout::kRowZ);
        auto* barBg = engine::Sprite::create("images/StageScene/ClearBarBg.png");
        barBg->setAnchorPoint({0, 0.5f});
        barBg->setPosition(W / 2 + StageListLayout::kBarLeft, rowTop - StageListLayout::kLowerDrop);
        column->addChild(barBg, StageListLayout::kRowZ);
        auto* bar = engine::Sprite::create("images/StageScene/ClearBar.png");
        // Anchored at the left like its background, so scaling shortens the bar from the right and
        // its left end stays in place.
        bar->setAnchorPoint({0, 0.5f});
        bar->setPosition(W / 2 + StageListLayout::kBarLeft, rowTop - StageListLayout::kLowerDrop);
        // The cast keeps the fraction, which integer division would drop: 12 cleared of 30 gives
        // 0.4. With none cleared the scale is 0 and just the background shows.
        bar->setScaleX(static_cast<float>(cleared) / ContentFiles::kQuestsPerStage);
        column->addChild(bar, StageListLayout::kRowZ);
    }
}

void StageScene::refreshAchievementBtn() {
    GameData* data = GameData::getInstance();
    std::array<int, kAchievementCount> counts{};
    data->getAchievementData(counts);
    // Decides between the two timelines below: looping from 30 to 100 when an achievement can be
    // claimed, resting at 0 when none can.
    badgeOn_ = anyAchievementClaimable(counts, engine::Director::getInstance().store());

    const engine::Size visible = engine::Director::getInstance().visibleSize();
    engine::Node* layout = engine::LayoutLoader::loadNode(kIconLayout);
    layout->setPosition(visible.width / 2 + StageListLayout::kAchievementOffset.x,
                        visible.height / 2 + StageListLayout::kAchievementOffset.y);
    addChild(layout, StageListLayout::kBackgroundZ);
    engine::Timeline* timeline = engine::LayoutLoader::loadTimeline(kIconLayout);
    layout->runAction(timeline);
    if (badgeOn_)
        timeline->play(30, 100, true);
    else
        timeline->play(0, 0, true);

    achievementIcon = layout->findByName("achievement_icon");
    // Without a node of that name the badge is still drawn but takes no touches.
    if (achievementIcon) setSpriteTouchListener(achievementIcon, kAchievementIndex);
}

void StageScene::setSpriteTouchListener(engine::Node* sprite, int index) {
    bindSpriteTouch(this, sprite, index);
}

bool StageScene::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event, int index) {
    engine::Node* sprite = event->currentTarget();
    if (!beginTap(sprite, parentOf(sprite), touch, touchBeginX, touchBeginY)) return false;
    // The index is the sole thing that marks the badge here and in onTouchEnded, so
    // kAchievementIndex must not equal any row's index.
    if (index == kAchievementIndex) showIconPicture(achievementIcon);
    return true;
}

void StageScene::onTouchMoved(engine::Touch*, engine::TouchEvent*, int) {}

void StageScene::onTouchEnded(engine::Touch*, engine::TouchEvent* event, int index) {
    engine::Node* sprite = event->currentTarget();
    if (endsAsTap(touchBeginX, touchBeginY, parentOf(sprite))) {
        if (index == kAchievementIndex) {
            openAchievementLayer();
            return;
        }
        // A locked stage ignores the tap. For an open one the move is queued as an action, so this
        // touch callback can finish before the overlay is laid.
        if (isOpen(index))
            runAction(engine::CallFunc::create([this, index] { menuToQuestScene(this, index); }));
    }
    // Reached after a drag and after a tap on any row; a tap on the badge has already returned.
    showIconPicture(achievementIcon);
}

void StageScene::menuToStartScene(engine::Ref*) {
    playButtonSound();
    engine::Director::getInstance().replaceScene(makeScene(SceneRoute::Start));
}

void StageScene::menuOnBtnShopDlg(engine::Ref*) {
    playButtonSound();
    showDialog(this, makeDialog(DialogRoute::Shop), StageListLayout::kDialogZ);
}

void StageScene::openAchievementLayer() {
    playButtonSound();
    showDialog(this, makeDialog(DialogRoute::Achievements), StageListLayout::kDialogZ);
}

void StageScene::menuToQuestScene(engine::Ref*, int index) {
    playButtonSound();
    // Has to come before createLayer(2), which reads currentStage at once to prefetch that stage's
    // thumbnails. Row 4 is stage 5.
    GameData::getInstance()->currentStage = index + 1;
    showDialog(this, LoadingLayer::createLayer(2), StageListLayout::kDialogZ);
}

void StageScene::update(float) {
    // Keeps the balance current while the shop or achievements dialog lies over the list, with no
    // callback from them.
    refreshCoinLabel(coinLabel);
}

void StageScene::onExit() {
    // Pairs with scheduleUpdate at the end of init, so the per-frame update stops once the scene
    // leaves.
    unscheduleUpdate();
    engine::Layer::onExit();
}
