/*
 * Sets up the quiz board for the stage and quest currently selected in GameData, and handles its
 * frame update, its exit and the back and shop buttons. init opens the content tables first,
 * because the picture and the category icon are looked up in them, then builds the menu, tiles and
 * labels. The round is reset after these exist, and key input and the frame update are switched on
 * last. From then on, tile taps, help buttons and keys each reach their handler through a callback
 * bound to this scene.
 */
#include "game/quiz/GameScene.h"

#include "engine/input/KeyEvent.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "engine/services/Random.h"
#include "game/data/ContentFiles.h"
#include "game/data/ContentTables.h"
#include "game/data/GameData.h"
#include "game/quiz/GameSceneParts.h"
#include "game/quiz/QuizLayout.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"
#include "game/ui/Routes.h"
#include "game/ui/TopBar.h"

using namespace gamescene;

GameScene* GameScene::instance_ = nullptr;

engine::Scene* GameScene::createScene() {
    return sceneOf<GameScene>();
}

GameScene* GameScene::create() {
    return finishCreate(new GameScene());
}

GameScene* GameScene::getInstance() {
    return instance_;
}

GameScene::~GameScene() {
    // Moving to another quest builds a new board, which may register itself before this one is
    // gone; its pointer must then be left alone.
    if (instance_ == this) instance_ = nullptr;
}

int GameScene::globalQuest() const {
    // Turns the stage and quest into the single number used for table lookups. It reads GameData
    // on each call, so the result follows the current selection.
    return ContentFiles::globalQuest(data().currentStage, data().currentQuest);
}

bool GameScene::init() {
    if (!engine::Layer::init()) return false;
    instance_ = this;

    auto& director = Director::getInstance();
    // The remainder picks one of two tracks: a draw of 7 leaves 1 and plays GameScene2, a draw of
    // 8 leaves 0 and plays GameScene1.
    const bool odd = director.random().strong() % 2 == 1;
    director.audio().playMusic(odd ? "music/GameScene2.mp3" : "music/GameScene1.mp3", true);

    // Parsed once for the language; the copies share the cells.
    ContentTables& content = ContentTables::of(data().languageCode);
    stageDataFile = content.table(ContentFiles::kStageFile);
    questDataFile = content.table(ContentFiles::kQuestFile);
    wordDataFile = content.table(ContentFiles::kWordFile);
    guessWhatDataFile = content.table(ContentFiles::kCategoryFile);
    picRULDataFile = content.table(ContentFiles::kPictureLinkFile);

    const engine::Size vs = director.visibleSize();
    const float cx = vs.width / 2;
    const float cy = vs.height / 2;

    struct ButtonDef {
        const char* normal;
        const char* pressed;
        void (GameScene::*handler)(Ref*);
        engine::Vec2 offset;
    };
    const TopBar bar = TopBar::create(
        "GameScene", {cx, cy}, data().getUserCoin(), [this](Ref* sender) { menuOnBtnBack(sender); },
        [this](Ref* sender) { menuOnBtnShopDlg(sender); });
    const ButtonDef buttons[] = {
        {"images/GameScene/HintBtn.png", "images/GameScene/HintBtnPressed.png", &GameScene::menuOnBtnHint,
         BoardLayout::kHintOffset},
        {"images/GameScene/PassBtn.png", "images/GameScene/PassBtnPressed.png", &GameScene::menuOnBtnPass,
         BoardLayout::kPassOffset},
        {"images/GameScene/AskBtn.png", "images/GameScene/AskBtnPressed.png", &GameScene::menuOnBtnAskCheck,
         BoardLayout::kAskOffset},
        {"images/GameScene/VideoAdsBtn.png", "images/GameScene/VideoAdsBtnPressed.png",
         &GameScene::menuOnBtnVideoAds, BoardLayout::kVideoAdsOffset},
    };
    menu = engine::Menu::create();
    menu->addButton(bar.back);
    for (const auto& b : buttons) {
        // Copied so that the callback owns its member pointer: the buttons array is local to init
        // and gone by the time of a tap.
        auto handler = b.handler;
        auto* button = ImageButton::create(b.normal, b.pressed,
                                           [this, handler](Ref* sender) { (this->*handler)(sender); });
        button->setPosition(cx + b.offset.x, cy + b.offset.y);
        menu->addButton(button);
        // Found by its handler rather than its position, so the table can be reordered without
        // losing askBtn.
        if (handler == &GameScene::menuOnBtnAskCheck) askBtn = button;
    }
    menu->addButton(bar.coinBox);
    // The tile buttons are children of the menu but their letters are children of this layer. With
    // the menu at the origin, the same coordinates put both in the same place.
    menu->setPosition(0, 0);
    addChild(menu, BoardLayout::kMenuZ);

    for (int i = 0; i < kTiles; ++i) {
        const engine::Vec2 at = BoardLayout::tileAt({cx, cy}, i);
        // Both states use one image, so a tile does not change its look while pressed. The
        // callback keeps its own copy of i, and false marks a tap by the player as opposed to a
        // hint.
        questBtn[i] = ImageButton::create("images/GameScene/QuestBg.png", "images/GameScene/QuestBg.png",
                                          [this, i](Ref* sender) { menuOnBtnDownQuest(sender, i, false); });
        questBtn[i]->setPosition(at);
        menu->addButton(questBtn[i]);
        // Letters start empty and lie in a separate label above the tile.
        questLabel[i] = Label::createWithSystemFont("", "", BoardLayout::kLetterFontSize, {},
                                                    TextHAlign::Center, TextVAlign::Top);
        questLabel[i]->setPosition(at);
        questLabel[i]->setColor(Color3B::kBlack);
        addChild(questLabel[i], BoardLayout::kTileLetterZ);
    }

    const int stage = data().currentStage;
    const int cleared = data().clearedInStage(stage);

    stageClearLabel = Label::createWithSystemFont(decimal(cleared), "", BoardLayout::kClearCountFontSize, {},
                                                  TextHAlign::Left, TextVAlign::Top);
    // Anchored at its left edge, so a longer number grows to the right and its start stays put.
    stageClearLabel->setAnchorPoint({0, 0.5f});
    stageClearLabel->setPosition(cx + BoardLayout::kClearCountOffset.x,
                                 cy + BoardLayout::kClearCountOffset.y);
    stageClearLabel->setColor(Color3B::kWhite);
    addChild(stageClearLabel, BoardLayout::kMenuZ);

    // The top bar makes this label but does not add it here; the pointer is kept because update
    // refreshes it.
    coinLabel = bar.coinLabel;
    addChild(coinLabel, BoardLayout::kMenuZ);

    auto* bg = Sprite::create("images/GameScene/Bg.png");
    bg->setPosition(cx, cy);
    addChild(bg, BoardLayout::kPictureZ);

    const int quest = data().currentQuest;
    auto* picture =
        Sprite::create(ContentFiles::picturePath(ContentFiles::pictureId(stageDataFile, stage, quest)));
    picture->setPosition(cx + BoardLayout::kPictureOffset.x, cy + BoardLayout::kPictureOffset.y);
    addChild(picture, BoardLayout::kPictureZ);

    const std::string& lang = data().languageCode;
    const std::string category = ContentFiles::category(guessWhatDataFile, globalQuest());
    // Anything other than "group" or "song", an empty category included, gets the artist icon.
    // With "song" and a language code of "en" the file is images/GameScene/song_en.png.
    const char* kind = category == "group" ? "group_" : category == "song" ? "song_" : "artist_";
    auto* icon = Sprite::create("images/GameScene/" + std::string(kind) + lang + ".png");
    icon->setPosition(cx + BoardLayout::kCategoryOffset.x, cy + BoardLayout::kCategoryOffset.y);
    addChild(icon, BoardLayout::kPictureZ);

    gameStatusResetRound();

    auto* keys = engine::KeyListener::create();
    keys->onKey = [this](const engine::KeyEvent& e) { return onKey(e); };
    director.eventDispatcher().addKeyListener(keys, this);

    scheduleUpdate();
    return true;
}

void GameScene::update(float /*dt*/) {
    // Refreshing each frame means that code changing the coins, such as a purchase in the shop,
    // need not notify the board.
    refreshCoinLabel(coinLabel);
}

void GameScene::onEnter() {
    engine::Layer::onEnter();
}

void GameScene::onExit() {
    unscheduleUpdate();
    // This poll is not always running, hence the check; it must not go on calling a board that has
    // left the stage.
    if (isScheduled(kFBPollKey)) unschedule(kFBPollKey);
    engine::Layer::onExit();
}

void GameScene::menuOnBtnBack(Ref* /*sender*/) {
    playEffect(kButtonSound);
    // The board is replaced, not kept underneath, so coming back to a quest builds a fresh one.
    Director::getInstance().replaceScene(makeScene(SceneRoute::Quest));
}

void GameScene::menuOnBtnShopDlg(Ref* /*sender*/) {
    playEffect(kButtonSound);
    showDialog(this, makeDialog(DialogRoute::Shop), BoardLayout::kDialogZ);
}
