#include "game/quiz/GameScene.h"

#include "engine/core/Log.h"
#include "engine/input/CaseFold.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Tween.h"
#include "engine/services/Audio.h"
#include "engine/services/MessageBox.h"
#include "engine/services/Random.h"
#include "game/bridge/FBData.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/ContentFiles.h"
#include "game/data/ContentTables.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"
#include "game/quiz/QuizLayout.h"
#include "game/quiz/MsgLayer.h"
#include "game/quiz/ResultLayer.h"
#include "game/ui/DialogParts.h"
#include "game/ui/Feel.h"
#include "game/ui/Routes.h"
#include "game/ui/TopBar.h"

using engine::Color3B;
using engine::Director;
using engine::ImageButton;
using engine::Label;
using engine::Ref;
using engine::Sprite;
using engine::TextHAlign;
using engine::TextVAlign;

namespace {

using ContentFiles::kMode;
constexpr const char* kFBPollKey = "updateForFBPost";

constexpr const char* kSlotOff = "images/GameScene/AnsBgOff.png";
constexpr const char* kSlotOn = "images/GameScene/AnsBgOn.png";
constexpr const char* kSlotWrong = "images/GameScene/AnsBgWrong.png";
constexpr const char* kButtonSound = "sound/StageBtn.wav";
constexpr const char* kHintSound = "sound/Hint.wav";

GameData& data() {
    return *GameData::getInstance();
}

void playEffect(const char* path) {
    Director::getInstance().audio().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

std::string decimal(int v) {
    return std::to_string(v);
}

// A typed key matches a tile letter exactly or regardless of case, in any script ("ü" places "Ü").
bool sameTypedLetter(const std::string& typed, const std::string& tile) {
    return typed == tile || engine::foldCase(typed) == engine::foldCase(tile);
}

}  // namespace

GameScene* GameScene::instance_ = nullptr;

engine::Scene* GameScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = GameScene::create()) scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() {
    auto* p = new GameScene();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

GameScene* GameScene::getInstance() {
    return instance_;
}

GameScene::~GameScene() {
    if (instance_ == this) instance_ = nullptr;
}

int GameScene::globalQuest() const {
    return ContentFiles::globalQuest(data().currentStage, data().currentQuest);
}

bool GameScene::init() {
    if (!engine::Layer::init()) return false;
    instance_ = this;

    auto& director = Director::getInstance();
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
        auto handler = b.handler;
        auto* button = ImageButton::create(b.normal, b.pressed,
                                           [this, handler](Ref* sender) { (this->*handler)(sender); });
        button->setPosition(cx + b.offset.x, cy + b.offset.y);
        menu->addButton(button);
        if (handler == &GameScene::menuOnBtnAskCheck) askBtn = button;
    }
    menu->addButton(bar.coinBox);
    menu->setPosition(0, 0);
    addChild(menu, BoardLayout::kMenuZ);

    for (int i = 0; i < kTiles; ++i) {
        const engine::Vec2 at = BoardLayout::tileAt({cx, cy}, i);
        questBtn[i] = ImageButton::create("images/GameScene/QuestBg.png", "images/GameScene/QuestBg.png",
                                          [this, i](Ref* sender) { menuOnBtnDownQuest(sender, i, false); });
        questBtn[i]->setPosition(at);
        menu->addButton(questBtn[i]);
        questLabel[i] = Label::createWithSystemFont("", "", BoardLayout::kLetterFontSize, {}, TextHAlign::Center,
                                                    TextVAlign::Top);
        questLabel[i]->setPosition(at);
        questLabel[i]->setColor(Color3B::kBlack);
        addChild(questLabel[i], BoardLayout::kTileLetterZ);
    }

    const int stage = data().currentStage;
    const int cleared = data().clearedInStage(stage);

    stageClearLabel =
        Label::createWithSystemFont(decimal(cleared), "", BoardLayout::kClearCountFontSize, {}, TextHAlign::Left,
                                    TextVAlign::Top);
    stageClearLabel->setAnchorPoint({0, 0.5f});
    stageClearLabel->setPosition(cx + BoardLayout::kClearCountOffset.x, cy + BoardLayout::kClearCountOffset.y);
    stageClearLabel->setColor(Color3B::kWhite);
    addChild(stageClearLabel, BoardLayout::kMenuZ);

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
    refreshCoinLabel(coinLabel);
}

void GameScene::onEnter() {
    engine::Layer::onEnter();
}

void GameScene::onExit() {
    unscheduleUpdate();
    if (isScheduled(kFBPollKey)) unschedule(kFBPollKey);
    engine::Layer::onExit();
}

void GameScene::menuOnBtnBack(Ref* /*sender*/) {
    playEffect(kButtonSound);
    Director::getInstance().replaceScene(makeScene(SceneRoute::Quest));
}

void GameScene::menuOnBtnShopDlg(Ref* /*sender*/) {
    playEffect(kButtonSound);
    showDialog(this, makeDialog(DialogRoute::Shop), BoardLayout::kDialogZ);
}

// ---- quest setup

std::vector<std::string> GameScene::answerLetters() const {
    return ContentFiles::answerLetters(questDataFile, globalQuest());
}

void GameScene::gameStatusResetRound() {
    auto& director = Director::getInstance();
    std::fill(std::begin(slotOrigin_), std::end(slotOrigin_), -1);
    const int stage = data().currentStage;
    engine::log("關卡%d", stage);

    const int q = globalQuest();
    if (ContentFiles::questNumber(questDataFile, q) != q) showMessage(kMsgQuestNumberError);

    std::string cells[kMaxSlots];
    int lineCount[2] = {0, 0};
    for (int i = 0; i < kMaxSlots; ++i) {
        cells[i] = ContentFiles::answerCell(questDataFile, q, i);
        if (!cells[i].empty()) ++lineCount[i / BoardLayout::kSlotsPerLine];
    }

    const engine::Size vs = director.visibleSize();
    const float cx = vs.width / 2;
    const float cy = vs.height / 2;
    std::string tileLetters[kTiles];
    int m = 0;
    for (int i = 0; i < kMaxSlots; ++i) {
        const int line = i / BoardLayout::kSlotsPerLine;
        const int column = i % BoardLayout::kSlotsPerLine;
        const float shift = lineCount[line] % 2 == 1 ? BoardLayout::kOddLineShift : 0;
        const engine::Vec2 at(cx + BoardLayout::kSlotLeft + float(column) * BoardLayout::kSlotStepX + shift,
                              cy + BoardLayout::kSlotTop - float(line) * BoardLayout::kSlotStepY);
        const std::string& cell = cells[i];
        if (cell.empty()) continue;
        if (const int mark = ContentFiles::specialMarkIndex(cell); mark >= 0) {
            auto* sprite = Sprite::create("images/GameScene/SpecialMark/" + decimal(mark) + ".png");
            sprite->setPosition(at);
            addChild(sprite, BoardLayout::kMenuZ);
            rowMarks_.push_back(sprite);
            continue;
        }
        tileLetters[m] = cell;
        const int slot = m;
        ansBtn[m] = ImageButton::create(kSlotOff, kSlotOff,
                                        [this, slot](Ref* sender) { menuOnBtnUpQuest(sender, slot); });
        ansBtn[m]->setPosition(at);
        menu->addButton(ansBtn[m]);
        ansLabel[m] = Label::createWithSystemFont("", "", BoardLayout::kLetterFontSize, {}, TextHAlign::Center,
                                                  TextVAlign::Top);
        ansLabel[m]->setPosition(at);
        ansLabel[m]->setColor(Color3B::kWhite);
        addChild(ansLabel[m], BoardLayout::kMenuZ);
        ++m;
    }
    answerLength = m;

    // A word table without candidates would leave nothing to draw from: fall back to the answer's own
    // letters so every tile still shows something, and never divide by zero.
    const int candidates = ContentFiles::fillerCount(wordDataFile);
    if (candidates <= 0)
        engine::logWarning("WordData.csv has no filler letters in row 0; using answer letters");
    for (int i = answerLength; i < kTiles; ++i) {
        const uint32_t r = director.random().strong();
        if (candidates > 0)
            tileLetters[i] = ContentFiles::filler(wordDataFile, int(r % uint32_t(candidates)));
        else if (answerLength > 0)
            tileLetters[i] = tileLetters[r % uint32_t(answerLength)];
    }

    for (int i = 1; i < kTiles; ++i) {
        const long j = director.random().lrand48() % (i + 1);
        std::swap(tileLetters[i], tileLetters[j]);
    }
    for (int i = 0; i < kTiles; ++i) questLabel[i]->setString(tileLetters[i]);
}

// ---- answer entry

void GameScene::setSlotImage(int slot, const char* image) {
    ansBtn[slot]->setNormalImage(image);
    ansBtn[slot]->setSelectedImage(image);
}

void GameScene::menuOnBtnDownQuest(Ref* /*sender*/, int t, bool isHint) {
    if (t < 0 || t >= kTiles) return;
    const std::string letter = questLabel[t]->string();
    if (letter.empty()) return;
    for (int m = 0; m < answerLength; ++m) {
        if (!ansLabel[m]->string().empty()) continue;
        ansLabel[m]->setString(letter);
        questLabel[t]->setString("");
        ansLabel[m]->setColor(isHint ? BoardLayout::kHintGreen : Color3B::kWhite);
        slotOrigin_[m] = t;
        break;
    }
    if (isWinCheck()) {
        refreshBtnColor(true);
        const int stage = data().currentStage;
        const int quest = data().currentQuest;
        const int wasCleared = data().getIsStageQuestClear(kMode, stage, quest);
        // The clear and the first-clear reward the result dialog pays are stored together.
        GameData::ProgressBatch batch;
        data().setStageQuestClear(kMode, stage, quest);
        showDialog(this, ResultLayer::CreateLayer(wasCleared), BoardLayout::kDialogZ);
    } else {
        refreshBtnColor(false);
    }
}

void GameScene::menuOnBtnUpQuest(Ref* /*sender*/, int m) {
    if (m < 0 || m >= answerLength) return;
    const std::string letter = ansLabel[m]->string();
    if (letter.empty()) return;
    for (int i = 0; i < kTiles; ++i) {
        if (!questLabel[i]->string().empty()) continue;
        questLabel[i]->setString(letter);
        ansLabel[m]->setString("");
        ansLabel[m]->setColor(Color3B::kWhite);
        slotOrigin_[m] = -1;
        break;
    }
    refreshBtnColor(false);
}

void GameScene::takeBackLastLetter() {
    int m = answerLength - 1;
    while (m >= 0 && ansLabel[m]->string().empty()) --m;
    if (m < 0) return;
    const int origin = slotOrigin_[m];
    // Its own hole when that is still free; otherwise wherever a tap on the slot would put it.
    if (origin < 0 || origin >= kTiles || !questLabel[origin]->string().empty()) {
        menuOnBtnUpQuest(nullptr, m);
        return;
    }
    questLabel[origin]->setString(ansLabel[m]->string());
    ansLabel[m]->setString("");
    ansLabel[m]->setColor(Color3B::kWhite);
    slotOrigin_[m] = -1;
    refreshBtnColor(false);
}

void GameScene::refreshBtnColor(bool isWin) {
    bool anyFree = false;
    for (int m = 0; m < answerLength; ++m) {
        const bool free = ansLabel[m]->string().empty();
        anyFree = anyFree || free;
        setSlotImage(m, free ? kSlotOff : kSlotOn);
    }
    if (anyFree || isWin) return;
    playEffect("sound/Wrong.wav");
    for (int m = 0; m < answerLength; ++m) setSlotImage(m, kSlotWrong);
    shakeAnswerRow();
}

void GameScene::shakeAnswerRow() {
    if (isReducedMotion()) return;
    auto shake = [](engine::Node* node) {
        node->stopAllActions();
        node->setDrawOffset({0, 0});
        node->runAction(engine::motion::shake(0.4f, 14, 4));
    };
    for (int m = 0; m < answerLength; ++m) {
        shake(ansBtn[m]);
        shake(ansLabel[m]);
    }
    for (engine::Node* mark : rowMarks_) shake(mark);
}

bool GameScene::isWinCheck() {
    const auto letters = answerLetters();
    for (size_t m = 0; m < letters.size(); ++m) {
        if (int(m) >= answerLength || letters[m] != ansLabel[m]->string()) return false;
    }
    return true;
}

// ---- helps

bool GameScene::letterWalk() {
    const auto letters = answerLetters();
    for (size_t m = 0; m < letters.size() && int(m) < answerLength; ++m) {
        if (!ansLabel[m]->string().empty()) continue;
        const std::string& letter = letters[m];
        for (int t = 0; t < kTiles; ++t) {
            if (questLabel[t]->string() == letter) {
                menuOnBtnDownQuest(nullptr, t, true);
                return true;
            }
        }
        // Only a misplaced copy may move: taking a correct one would charge for no progress. One
        // exists whenever no tile holds the letter and slot m is free.
        for (int s = 0; s < answerLength; ++s) {
            const bool misplaced = size_t(s) >= letters.size() || letters[size_t(s)] != letter;
            if (ansLabel[s]->string() == letter && misplaced) {
                ansLabel[s]->setString("");
                ansLabel[s]->setColor(Color3B::kWhite);
                slotOrigin_[m] = slotOrigin_[s];
                slotOrigin_[s] = -1;
                ansLabel[m]->setString(letter);
                ansLabel[m]->setColor(BoardLayout::kHintGreen);
                refreshBtnColor(false);
                return true;
            }
        }
    }
    showMessage(kMsgAnswerAreaFull);
    return false;
}

void GameScene::menuOnBtnHint(Ref* /*sender*/) {
    playEffect(kButtonSound);
    showDialog(this, MsgLayer::createLayer(ConfirmMode::RevealLetter), BoardLayout::kDialogZ);
}

void GameScene::menuOnBtnPass(Ref* /*sender*/) {
    playEffect(kButtonSound);
    showDialog(this, MsgLayer::createLayer(ConfirmMode::PassQuest), BoardLayout::kDialogZ);
}

void GameScene::onBtnHint() {
    playEffect(kHintSound);
    if (data().getUserCoin() < kHintPrice) {
        showMessage(kMsgNotEnoughCoins);
        return;
    }
    data().setUserCoinDiff(-kHintPrice);
    if (!letterWalk()) data().setUserCoinDiff(kHintPrice);
}

void GameScene::onBtnHintFree() {
    letterWalk();
}

void GameScene::onBtnPass() {
    playEffect(kHintSound);
    if (data().getUserCoin() < kPassPrice) {
        showMessage(kMsgNotEnoughCoins);
        return;
    }
    // The charge, the clear it buys and the first-clear reward reach the disk in one transaction.
    GameData::ProgressBatch batch;
    data().setUserCoinDiff(-kPassPrice);
    // Retain: the last letter opens the result dialog, which may lead to the board's removal later.
    engine::RefPtr<GameScene> keep(this);
    for (int m = 0; m < answerLength; ++m) menuOnBtnUpQuest(nullptr, m);
    const int n = answerLength;
    for (int i = 0; i < n; ++i) onBtnHintFree();
}

void GameScene::menuOnBtnAskCheck(Ref* /*sender*/) {
    if (!data().isNetWork()) {
        showMessage(kMsgNoNetwork);
        return;
    }
    menuOnFBLogin(nullptr);
    schedule(
        kFBPollKey, [this](float dt) { updateForFBPost(dt); }, 0.1f);
}

void GameScene::menuOnFBLogin(Ref* /*sender*/) {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("FBLogin");
}

void GameScene::updateForFBPost(float /*dt*/) {
    if (!FBData::getInstance()->getIsFBLogined()) return;
    unschedule(kFBPollKey);
    menuOnBtnAsk(nullptr);
}

void GameScene::menuOnBtnAsk(Ref* /*sender*/) {
    SDKInterfaceJNI::getInstance()->CallJavaStringVoid(
        "FBPostWithDialog", ContentFiles::pictureLink(picRULDataFile, globalQuest()));
}

void GameScene::menuOnBtnVideoAds(Ref* /*sender*/) {
    playEffect(kButtonSound);
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("showUnityAds");
}

void GameScene::showFullAds() {
    runAction(engine::Sequence::create({engine::DelayTime::create(0.3f), engine::CallFunc::create([] {
                                            SDKInterfaceJNI::getInstance()->CallJavaVoidVoid(
                                                "displayInterstitial");
                                        })}));
}

void GameScene::onRate() {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("DownloadProjectLumo");
}

// ---- typing on the desktop

bool GameScene::isCovered() const {
    auto covers = [this](const engine::Node* node) {
        if (!node) return false;
        for (const engine::Node* child : node->children()) {
            if (child != this && child->isVisible() && dynamic_cast<const engine::Layer*>(child)) return true;
        }
        return false;
    };
    return covers(this) || covers(parent());
}

bool GameScene::onKey(const engine::KeyEvent& event) {
    if (isCovered()) return false;
    switch (event.code) {
        case engine::KeyCode::Character:
            for (int t = 0; t < kTiles; ++t) {
                if (!questLabel[t]->string().empty() &&
                    sameTypedLetter(event.text, questLabel[t]->string())) {
                    menuOnBtnDownQuest(nullptr, t, false);
                    return true;
                }
            }
            return false;
        case engine::KeyCode::Backspace:
            for (int m = answerLength - 1; m >= 0; --m) {
                if (!ansLabel[m]->string().empty()) {
                    takeBackLastLetter();
                    return true;
                }
            }
            return false;
        case engine::KeyCode::Escape:
            menuOnBtnBack(nullptr);
            return true;
        default:
            return false;
    }
}
