// The buttons the tour and the rewards flows leave unproven, tapped in every language: each case
// reaches its screen, presses once, and checks what must follow (host calls, message, sounds, the
// screen shown, coins) and that nothing logs an error.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/data/ContentFiles.h"
#include "game/data/Language.h"
#include "game/data/Messages.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/navigation/UnlockLayer.h"
#include "game/navigation/UpdateLayer.h"
#include "game/quiz/GameScene.h"
#include "game/quiz/MsgLayer.h"
#include "game/quiz/QuizLayout.h"
#include "game/quiz/ResultLayer.h"
#include "game/rewards/AchievementLayer.h"
#include "game/rewards/FreeCoinLayer.h"
#include "game/rewards/MoreGameLayer.h"
#include "game/rewards/ShopLayer.h"
#include "game/settings/SettingLayer.h"
#include "game/ui/TopBar.h"
#include "tests/scenes/RewardsFixture.h"

namespace {

using rewards::Game;

// Taps go to positions taken from the game's own layout classes, so a button moved there moves the
// tap with it.
constexpr engine::Vec2 kPass = BoardLayout::kPass;
constexpr engine::Vec2 kAsk = BoardLayout::kAsk;
constexpr engine::Vec2 kVideo = BoardLayout::kVideoAds;
constexpr engine::Vec2 kCoinBox = TopBar::kCoinBox;
constexpr const char* kStageBtn = "sound/StageBtn.wav";
constexpr const char* kStartBtn = "sound/StartBtn.wav";
constexpr const char* kHintSound = "sound/Hint.wav";
constexpr const char* kResultSound = "sound/ResultLayer.wav";
constexpr int kSettle = 70;  // frames for an entry timeline (0..60) to come to rest

// Calls that only ask the host something or move the banner: not what a button is for.
bool isQuery(const std::string& name) {
    // Whole names are compared, except for the IsDownloadProject prefix. DownloadProjectLumo does
    // not begin with that prefix, so opening a store page still counts as an action.
    return name == "isNetwork" || name == "getIsFBLogined" || name == "IsNewVersionAvailable" ||
           name.starts_with("IsDownloadProject") || name == "showAd" || name == "hideAd";
}
// Keeps the order and the repeats of the recorded calls. A button that calls the host twice, or in
// another order, therefore fails the comparison with a case's list.
std::vector<std::string> actions(Game& g) {
    std::vector<std::string> out;
    for (const std::string& c : g.driver.hostCalls())
        if (!isQuery(c)) out.push_back(c);
    return out;
}
// The message boxes a case expects: one pair of text and title, or an empty list when the language
// has no text for the message, since then no box may appear. n is the number handed on to the
// text, such as the 10 of the coins received.
std::vector<rewards::Box> messageFor(const MessageTable& table, const std::string& code, int n = 0) {
    const std::string text = messageText(table, code, n);
    if (text.empty()) return {};
    return {{text, std::string(messageTitle(code))}};
}

// Column 1 of row q - 1 of the language's picture links, read straight from the shipped file.
std::string pictureLink(const std::string& code, int q) {
    std::ifstream in(std::string(LUMO_ASSET_ROOT) + "/data/" + code + "/PicRULData.csv");
    std::string line;
    // Leaves the q-th line of the file in line: for q = 4 the loop reads four lines, rows 0 to 3.
    // When the file cannot be opened, line stays empty and the function returns an empty string.
    for (int row = 0; row < q && std::getline(in, line); ++row) {
    }
    // getline takes off the newline but not the carriage return of a CRLF file, which would
    // otherwise stay on the link when that is the last column.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t comma = line.find(',');
    // Cuts the text between the first and second comma: in "4,abc,x" the commas are at 1 and 5, so
    // substr(2, 3) gives "abc". With no second comma the count becomes huge and substr stops at
    // the end of the line. Quoted commas are not understood.
    return comma == std::string::npos ? std::string()
                                      : line.substr(comma + 1, line.find(',', comma + 1) - comma - 1);
}

// ---- reaching the screens
void clear(Game& g, std::initializer_list<int> quests) {
    // Marks quests of stage 1 as cleared directly in the game data, without playing them. Call it
    // before the scene or the pass whose outcome depends on them.
    for (int q : quests) g.data().setStageQuestClear(ContentFiles::kMode, 1, q);
}
// createScene takes no argument, so stage and quest have to be set in the game data before the
// scene is made.
void board(Game& g, int quest) {
    g.data().currentStage = 1;
    g.data().currentQuest = quest;
    g.driver.runScene(GameScene::createScene());
    g.driver.step(3);
}
// The pass confirmation of the board.
void passQuestion(Game& g, int quest) {
    // Stops with the question open and unanswered, so that a case can press yes, no or the back
    // key itself.
    board(g, quest);
    g.driver.tap(kPass);
    g.driver.step(kSettle);
}
// The result dialog of `quest`, cleared by a confirmed pass.
void result(Game& g, int quest) {
    // Goes through the real pass rather than building the dialog, so it also changes the coins and
    // clears the quest. Quests marked beforehand with clear() add to that one, and their number
    // decides what else appears over the dialog.
    passQuestion(g, quest);
    g.tapNamed("YesBtn");
    g.driver.step(kSettle);
    // A fatal assertion leaves this helper but not its caller, so the steps after it in a case
    // still run. The test loop asks HasFatalFailure once reach has returned.
    ASSERT_NE(g.find<ResultLayer>(), nullptr);
}
void start(Game& g) {
    g.driver.runScene(StartScene::createScene());
    g.driver.advance(1.6f);  // the entry timeline and the logo
}
// Goes through the start scene and its button, so the settings lie over StartScene and closing
// them must show it again.
void settings(Game& g) {
    start(g);
    g.tapNamed("setting_btn");
    g.driver.step(kSettle);
    ASSERT_NE(g.find<SettingLayer>(), nullptr);
}

void backKey(Game& g) {
    g.driver.harness().key({engine::KeyCode::Escape, ""});
}

// One row of the table. reach brings up the screen, press does the one thing under test, and the
// members after it are compared with what followed. An empty list or null message means that
// nothing may happen, not that it goes unchecked. The rows use designated initializers, which must
// keep the order of these members.
struct Case {
    const char* name;
    std::function<void(Game&)> reach;
    std::function<void(Game&)> press;
    // What must follow the press.
    std::vector<std::string> calls{};
    const MessageTable* message = nullptr;  // none expected when null (or the language has no row)
    int messageN = 0;
    std::vector<std::string> sounds{};
    // Called without a test for emptiness, so a row has to set it; then, in contrast, may be left
    // out.
    std::function<bool(Game&)> shows{};  // the screen after the press
    // The change caused by the press, not the total: a case that leaves the coins alone keeps 0
    // whatever reach has spent.
    int coins = 0;
    // Further steps of the same case (the host's answer, the dialog below), with their own checks.
    std::function<void(Game&, const std::string& code)> then{};
};

// Has the signature of Case::shows, so a row can name on<StartScene> itself instead of wrapping it
// in a lambda.
template <class T>
bool on(Game& g) {
    return g.find<T>() != nullptr;
}
// `code` stored and current, its button alone marked.
bool languageChosen(Game& g, const std::string& code) {
    // Looks at all five buttons, not just the chosen one, so a mark left on the previous language
    // fails too. For "TW" the pictures must be TW_Selected.png but CN.png, EN.png, KO.png and
    // JP.png.
    bool marks = true;
    for (const std::string lang : {"TW", "CN", "EN", "KO", "JP"}) {
        auto* button = dynamic_cast<engine::Sprite*>(g.find<SettingLayer>()->findByName(lang));
        marks = marks && Game::picture(button) == "images/animate/images/setting/" + lang +
                                                      (lang == code ? "_Selected.png" : ".png");
    }
    // The choice must reach both the running game and the store. The empty default makes a key
    // that was never saved differ from code.
    return marks && g.data().languageCode == code && g.store().getString(kLanguageKey, "") == code;
}
// A result dialog leaves the GameScene in place beneath it, so finding the scene is not enough:
// the dialog must be gone as well.
bool onBoard(Game& g, int quest) {
    return on<GameScene>(g) && !on<ResultLayer>(g) && g.data().currentQuest == quest;
}

// Built on the first call and shared by the tests of all languages. The lambdas capture nothing
// and get their Game as an argument, so one run leaves nothing behind in the table for the next.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {.name = "board video ad, then the host's reward",
         .reach = [](Game& g) { board(g, 1); },
         .press = [](Game& g) { g.driver.tap(kVideo); },
         .calls = {"showUnityAds"},
         .sounds = {kStageBtn},
         .shows = [](Game& g) { return onBoard(g, 1); },
         .then =
             [](Game& g, const std::string& code) {
                 // The ad has been shown but not yet rewarded: the checks before this step saw the
                 // coins unchanged. Now the host gives its pending answer, and the 10 coins come
                 // on top of the 200 the game starts with.
                 g.driver.completeHost();
                 g.driver.step();
                 EXPECT_EQ(g.coins(), 200 + 10);
                 EXPECT_EQ(g.boxes(), messageFor(kMsgCoinsReceived, code, 10));
                 // The label on the board has to follow as well; the stored amount alone could be
                 // right while the screen still shows 200.
                 EXPECT_EQ(GameScene::getInstance()->coinLabel->string(), "210");
             }},
        {.name = "board ask friends online: login, poll, post",
         .reach = [](Game& g) { board(g, 4); },
         .press = [](Game& g) { g.driver.tap(kAsk); },
         .calls = {"FBLogin"},
         .shows = [](Game& g) { return onBoard(g, 4); },
         .then =
             [](Game& g, const std::string& code) {
                 g.driver.advance(0.5f);  // the poll waits while the login is pending
                 EXPECT_EQ(g.calls("FBPostWithDialog"), 0u);
                 g.driver.completeHost();
                 // A quarter of a second is enough for the poll to notice the finished login and
                 // post.
                 g.driver.advance(0.25f);
                 const std::vector<host::HostCall> calls = g.driver.host().calls();
                 // back() on an empty vector is undefined, so this check has to be fatal.
                 ASSERT_FALSE(calls.empty());
                 EXPECT_EQ(calls.back().name, "FBPostWithDialog");
                 // Quest 4 belongs to the fourth line of the file, so a post that takes the link
                 // of the first row, or of a neighbour with another link, fails here.
                 EXPECT_EQ(calls.back().argument, pictureLink(code, 4));
                 // pictureLink gives an empty string for a missing file or column, and an equally
                 // empty argument would pass the comparison above.
                 EXPECT_FALSE(calls.back().argument.empty());
                 g.driver.advance(0.5f);
                 EXPECT_EQ(g.calls("FBPostWithDialog"), 1u) << "the poll goes on after the post";
             }},
        {.name = "board ask friends offline",
         .reach =
             [](Game& g) {
                 g.driver.host().setNetwork(false);
                 board(g, 1);
             },
         .press = [](Game& g) { g.driver.tap(kAsk); },
         .message = &kMsgNoNetwork,
         .shows = [](Game& g) { return onBoard(g, 1); },
         .then =
             [](Game& g, const std::string&) {
                 // Online, a post follows within 0.25 s of the login, so half a second is long
                 // enough to show that no login or post is coming. The network query itself is
                 // left out by actions().
                 g.driver.advance(0.5f);
                 EXPECT_EQ(actions(g), std::vector<std::string>{});
             }},
        {.name = "board back",
         .reach = [](Game& g) { board(g, 1); },
         .press = [](Game& g) { g.driver.tap(TopBar::kBack); },
         .sounds = {kStageBtn},
         .shows = [](Game& g) { return on<QuestScene>(g) && !on<GameScene>(g); }},
        {.name = "board Escape key",
         .reach = [](Game& g) { board(g, 1); },
         .press =
             [](Game& g) {
                 g.driver.harness().key({engine::KeyCode::Escape, ""});
             },
         .sounds = {kStageBtn},
         .shows = [](Game& g) { return on<QuestScene>(g) && !on<GameScene>(g); }},
        {.name = "pass confirmation no",
         .reach = [](Game& g) { passQuestion(g, 1); },
         .press = [](Game& g) { g.tapNamed("NoBtn"); },
         .shows = [](Game& g) { return onBoard(g, 1) && !on<MsgLayer>(g); }},
        {.name = "pass confirmation yes",
         .reach = [](Game& g) { passQuestion(g, 1); },
         .press = [](Game& g) { g.tapNamed("YesBtn"); },
         .sounds = {kHintSound, kResultSound},
         .shows = [](Game& g) { return on<ResultLayer>(g) && !on<MsgLayer>(g); },
         .coins = -200 + 5},
        {.name = "result next: the next uncleared quest",
         .reach =
             [](Game& g) {
                 // Quest 2 is cleared beforehand and quest 1 by the pass, so the next button has
                 // to skip 2 and open 3.
                 clear(g, {2});
                 result(g, 1);
             },
         .press = [](Game& g) { g.tapNamed("Btn_next"); },
         .shows = [](Game& g) { return onBoard(g, 3); }},
        {.name = "result next: every quest cleared, the stage list",
         .reach =
             [](Game& g) {
                 // Quests 2 to 30 are marked here and quest 1 is cleared by the pass, which leaves
                 // the next button no uncleared quest to open.
                 for (int q = 2; q <= 30; ++q) g.data().setStageQuestClear(ContentFiles::kMode, 1, q);
                 // The answer is dropped, as the call is made for what it records. It has to come
                 // before the pass in result(), after which the notice would appear.
                 g.data().isStageUnlock(ContentFiles::kMode,
                                        3);  // announced before: no notice over the dialog
                 result(g, 1);
             },
         .press = [](Game& g) { g.tapNamed("Btn_next"); },
         .shows = [](Game& g) { return on<StageScene>(g) && g.data().currentQuest == 1; }},
        {.name = "rate prompt yes, then the result dialog's back",
         .reach =
             [](Game& g) {
                 // Quests 2 and 3 plus the pass of quest 1 make three cleared, and then the rate
                 // question comes up over the result dialog.
                 clear(g, {2, 3});
                 result(g, 1);
                 const std::string question = messageText(kTextConfirmRate, g.data().languageCode);
                 // The question is a label inside the scene, not a message box. A language without
                 // a text for it has nothing to look for, so the check is passed over there.
                 EXPECT_TRUE(question.empty() || g.showsLabel(question)) << "no rate question";
             },
         .press = [](Game& g) { g.tapNamed("YesBtn"); },
         .calls = {"DownloadProjectLumo"},
         .shows = [](Game& g) { return on<ResultLayer>(g) && !on<MsgLayer>(g); },
         .then =
             [](Game& g, const std::string&) {
                 // The question is closed by now, so this press must reach the result dialog
                 // beneath it and leave the board for the quest grid.
                 g.tapNamed("Btn_back");
                 g.driver.step(2);
                 EXPECT_TRUE(on<QuestScene>(g) && !on<GameScene>(g))
                     << "the result dialog's back after the rate prompt";
                 EXPECT_FALSE(g.audio().isMusicPaused()) << "the board's music stays paused";
             }},
        {.name = "rate prompt no",
         .reach =
             [](Game& g) {
                 clear(g, {2, 3});
                 result(g, 1);
             },
         .press = [](Game& g) { g.tapNamed("NoBtn"); },
         .shows = [](Game& g) { return on<ResultLayer>(g) && !on<MsgLayer>(g); }},
        {.name = "update notice yes",
         .reach =
             [](Game& g) {
                 // Set before the start scene is made, because the notice is already expected by
                 // the end of its entry.
                 g.driver.host().setNewVersion(1);
                 start(g);
                 ASSERT_NE(g.find<UpdateLayer>(), nullptr);
             },
         .press = [](Game& g) { g.tapNamed("YesBtn"); },
         .calls = {"DownloadProjectLumo"},
         .shows = [](Game& g) { return on<StartScene>(g) && !on<UpdateLayer>(g); }},
        {.name = "update notice no",
         .reach =
             [](Game& g) {
                 g.driver.host().setNewVersion(1);
                 start(g);
                 ASSERT_NE(g.find<UpdateLayer>(), nullptr);
             },
         .press = [](Game& g) { g.tapNamed("NoBtn"); },
         .shows = [](Game& g) { return on<StartScene>(g) && !on<UpdateLayer>(g); }},
        {.name = "start invite online: login, then the invitation",
         .reach = start,
         .press = [](Game& g) { g.tapNamed("invite_btn"); },
         .calls = {"FBLogin"},
         .sounds = {kStartBtn},
         .shows = on<StartScene>,
         .then =
             [](Game& g, const std::string&) {
                 g.driver.advance(0.5f);
                 EXPECT_EQ(g.calls("FBInviteFriend"), 0u) << "invited before the login";
                 g.driver.completeHost();
                 g.driver.advance(0.25f);
                 // The whole list since the press is compared, so a second login or a second
                 // invitation would fail as well.
                 EXPECT_EQ(actions(g), (std::vector<std::string>{"FBLogin", "FBInviteFriend"}));
             }},
        {.name = "start invite offline",
         .reach =
             [](Game& g) {
                 g.driver.host().setNetwork(false);
                 start(g);
             },
         .press = [](Game& g) { g.tapNamed("invite_btn"); },
         .message = &kMsgNoNetwork,
         .sounds = {kStartBtn},
         .shows = on<StartScene>},
        {.name = "settings music off",
         .reach = settings,
         .press = [](Game& g) { g.tap(g.find<SettingLayer>()->findByName("MusicOnBtn")); },
         .shows =
             [](Game& g) {
                 // The node keeps the name MusicOnBtn when the music is off; only its picture
                 // changes to MusicOffBtn.png.
                 auto* button =
                     dynamic_cast<engine::Sprite*>(g.find<SettingLayer>()->findByName("MusicOnBtn"));
                 // The effects must stay at full volume, as the two switches are independent. The
                 // store is read with a default of 1, so a setting that was never saved reads as
                 // on and fails.
                 return g.audio().musicVolume() == 0.0f && g.audio().effectsVolume() == 1.0f &&
                        g.data().getIsMusicOn() == 0 && g.store().getInt(GameData::kMusicKey, 1) == 0 &&
                        Game::picture(button) == "images/animate/images/setting/MusicOffBtn.png";
             }},
        {.name = "settings sound off",
         .reach = settings,
         .press = [](Game& g) { g.tap(g.find<SettingLayer>()->findByName("SoundOnBtn")); },
         .shows =
             [](Game& g) {
                 auto* button =
                     dynamic_cast<engine::Sprite*>(g.find<SettingLayer>()->findByName("SoundOnBtn"));
                 return g.audio().effectsVolume() == 0.0f && g.audio().musicVolume() == 1.0f &&
                        g.data().getIsSoundOn() == 0 && g.store().getInt(GameData::kSoundKey, 1) == 0 &&
                        Game::picture(button) == "images/animate/images/setting/SoundOffBtn.png";
             }},
        {.name = "settings language buttons",
         .reach = settings,
         .press = [](Game& g) { g.tap(g.find<SettingLayer>()->findByName("TW")); },
         .shows = [](Game& g) { return languageChosen(g, "TW"); },
         .then =
             [](Game& g, const std::string&) {
                 // Each press starts from the language chosen just before, so languageChosen also
                 // proves that the earlier button lost its mark.
                 for (const char* lang : {"CN", "EN", "KO", "JP"}) {
                     g.tap(g.find<SettingLayer>()->findByName(lang));
                     EXPECT_TRUE(languageChosen(g, lang)) << lang;
                 }
             }},
        {.name = "stage list back",
         .reach = [](Game& g) { g.driver.runScene(StageScene::createScene()); },
         .press = [](Game& g) { g.driver.tap(TopBar::kBack); },
         .sounds = {kStageBtn},
         .shows = [](Game& g) { return on<StartScene>(g) && !on<StageScene>(g); }},
        {.name = "quest grid back",
         .reach =
             [](Game& g) {
                 g.data().currentStage = 1;
                 g.driver.runScene(QuestScene::createScene());
             },
         .press = [](Game& g) { g.driver.tap(TopBar::kBack); },
         .sounds = {kStageBtn},
         .shows = [](Game& g) { return on<StageScene>(g) && !on<QuestScene>(g); }},
        // The back key (Escape, Android's back) closes the topmost dialog, else acts as the screen's
        // own back button.
        {.name = "back key on the pass question",
         .reach = [](Game& g) { passQuestion(g, 1); },
         .press = backKey,
         .shows = [](Game& g) { return onBoard(g, 1) && !on<MsgLayer>(g); }},
        {.name = "back key on the result",
         .reach = [](Game& g) { result(g, 1); },
         .press = backKey,
         .shows = [](Game& g) { return on<QuestScene>(g) && !on<GameScene>(g); }},
        {.name = "back key on the unlock notice",
         .reach =
             [](Game& g) {
                 // Quests 2 to 15 and the pass of quest 1 make 15 cleared in stage 1, at which the
                 // unlock notice opens over the result dialog. The back key must close the notice
                 // alone and leave the dialog.
                 for (int q = 2; q <= 15; ++q) g.data().setStageQuestClear(ContentFiles::kMode, 1, q);
                 result(g, 1);
                 ASSERT_NE(g.find<UnlockLayer>(), nullptr);
             },
         .press = backKey,
         .shows = [](Game& g) { return on<ResultLayer>(g) && !on<UnlockLayer>(g); }},
        {.name = "back key on the board's shop",
         .reach =
             [](Game& g) {
                 board(g, 1);
                 // The shop is opened from the coin box over the running board, so closing it must
                 // return to the same quest rather than leave the board.
                 g.driver.tap(kCoinBox);
                 g.driver.step(kSettle);
                 ASSERT_NE(g.find<ShopLayer>(), nullptr);
             },
         .press = backKey,
         .shows = [](Game& g) { return onBoard(g, 1) && !on<ShopLayer>(g); }},
        {.name = "back key on the update notice",
         .reach =
             [](Game& g) {
                 g.driver.host().setNewVersion(1);
                 start(g);
                 ASSERT_NE(g.find<UpdateLayer>(), nullptr);
             },
         .press = backKey,
         .shows = [](Game& g) { return on<StartScene>(g) && !on<UpdateLayer>(g); }},
        {.name = "back key on the settings",
         .reach = settings,
         .press = backKey,
         .shows = [](Game& g) { return on<StartScene>(g) && !on<SettingLayer>(g); }},
        {.name = "back key on the free coins",
         .reach =
             [](Game& g) {
                 start(g);
                 // The button is found by its picture, whose name ends in the language code, for
                 // instance share_BtnTW.png.
                 g.tap("images/MoreGameLayer/share_Btn" + g.data().languageCode + ".png");
                 g.driver.step(kSettle);
                 ASSERT_NE(g.find<FreeCoinLayer>(), nullptr);
             },
         .press = backKey,
         .shows = [](Game& g) { return on<MoreGameLayer>(g) && !on<FreeCoinLayer>(g); }},
        {.name = "back key on the title does nothing",
         .reach = start,
         .press = backKey,
         .shows = [](Game& g) { return on<StartScene>(g) && on<MoreGameLayer>(g); }},
        {.name = "back key on the stage list",
         .reach = [](Game& g) { g.driver.runScene(StageScene::createScene()); },
         .press = backKey,
         .sounds = {kStageBtn},
         .shows = [](Game& g) { return on<StartScene>(g) && !on<StageScene>(g); }},
        {.name = "back key on the achievements",
         .reach =
             [](Game& g) {
                 g.driver.runScene(StageScene::createScene());
                 g.tap(g.find<StageScene>()->achievementButton());
                 g.driver.step(kSettle);
                 ASSERT_NE(g.find<AchievementLayer>(), nullptr);
             },
         .press = backKey,
         .shows = [](Game& g) { return on<StageScene>(g) && !on<AchievementLayer>(g); }},
        {.name = "back key on the quest grid",
         .reach =
             [](Game& g) {
                 g.data().currentStage = 1;
                 g.driver.runScene(QuestScene::createScene());
             },
         .press = backKey,
         .sounds = {kStageBtn},
         .shows = [](Game& g) { return on<StageScene>(g) && !on<QuestScene>(g); }},
    };
    return all;
}

class ButtonsFlow : public testing::TestWithParam<std::string_view> {};

// Each case gets a new Game, so coins, cleared quests and settings do not carry over. The order
// matters: reach the screen, note the coins, empty the records, press, compare, and then take the
// further steps.
TEST_P(ButtonsFlow, EveryButtonDoesWhatItShould) {
    const std::string code(GetParam());
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(c.name) + " in " + code);
        Game g(code);
        c.reach(g);
        // Without its screen a case cannot be pressed, so the test ends for this language and the
        // remaining cases are not run. A fatal failure in the then of an earlier case is still set
        // and ends it here too.
        if (testing::Test::HasFatalFailure()) return;
        // Read after reach, which may have spent coins itself: a confirmed pass takes the 200 at
        // the start down to 5.
        const int coins = g.coins();
        // Reaching the screen made host calls, boxes and sounds of its own. They are dropped here
        // so that the lists below hold what the press caused.
        g.driver.host().clearCalls();
        g.driver.harness().platform().recordingMessageBoxes().clear();
        g.audio().clear();

        c.press(g);
        g.driver.step(2);
        EXPECT_EQ(actions(g), c.calls);
        EXPECT_EQ(g.boxes(),
                  c.message ? messageFor(*c.message, code, c.messageN) : std::vector<rewards::Box>{});
        EXPECT_EQ(g.audio().effects(), c.sounds);
        EXPECT_TRUE(c.shows(g)) << "not the screen that should follow";
        EXPECT_EQ(g.coins(), coins + c.coins);
        // Comes after the comparisons, since its steps add calls, boxes and coins of their own.
        if (c.then) c.then(g, code);
        // The errors are not emptied before the press, so one logged on the way to the screen
        // fails the case too.
        for (const std::string& e : g.driver.errors()) ADD_FAILURE() << e;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ButtonsFlow, testing::ValuesIn(kLanguageCodes),
                         [](const testing::TestParamInfo<std::string_view>& language) {
                             // The code becomes the last part of the test's name, so one language
                             // can be picked with a filter. GoogleTest accepts letters, digits and
                             // underscores there.
                             return std::string(language.param);
                         });

}  // namespace
