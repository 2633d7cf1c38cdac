// The board's helps as the player uses them: hint and pass through the confirmation dialog, asking
// friends through the host, the video ad.
#include <algorithm>

#include "game/data/ContentFiles.h"
#include "tests/scenes/QuizBoard.h"

using quiz::Fixture;
using quiz::kGreen;
using quiz::Quiz;

namespace {

// Each test runs on a small content folder written here, so the letters, the answer length and the
// filler tiles are known in advance.
struct Helps : ::testing::Test {
    Helps() {
        // The answers grow by one letter per quest: AB, ABA, ABAC and ABACD. The filler tiles all
        // carry C, so tapping C in quest 1 puts a wrong letter in a slot.
        fx.writeQuests("EN",
                       {{",,,A,B,,,,,", ",,,,,,,,,"},
                        {",,,A,B,A,,,,", ",,,,,,,,,"},
                        {",,,A,B,A,C,,,", ",,,,,,,,,"},
                        {",,,A,B,A,C,D,,", ",,,,,,,,,"}},
                       "C");
        // These languages get quest 1 alone, so a test that uses them must stay with the default
        // open().
        for (const char* code : {"DE", "HK", "JP", "KO", "CN"})
            fx.writeQuests(code, {{",,,A,B,,,,,", ",,,,,,,,,"}}, "C");
    }
    // The fixed seed makes each run deal the same board. Turning network off makes the host report
    // no connection, which the ask-friends test needs.
    Quiz make(const std::string& code = "EN", bool network = true) {
        return Quiz({.code = code, .fixtureFolder = fx.root(), .seed = 1, .network = network});
    }
    // The folder belongs to the test fixture and so outlives the Quiz objects that the test bodies
    // create from its path.
    Fixture fx;
};

}  // namespace

// The two cases stand on either side of the price: 30 coins pay exactly and leave 0, while 29 are
// refused and stay 29.
TEST_F(Helps, AHintCostsThirtyAndPlacesTheNextLetterInGreen) {
    struct Case {
        int coins;
        int after;
        bool placed;
    };
    for (const Case c : {Case{30, 0, true}, Case{29, 29, false}}) {
        SCOPED_TRACE(c.coins);
        Quiz quiz = make();
        quiz.setCoins(c.coins);
        quiz.open();
        quiz.tap(Quiz::kHint);
        ASSERT_NE(quiz.dialog<MsgLayer>(), nullptr);
        quiz.confirmYes();
        // The frame after the yes lets the dialog leave the tree and the coin label catch up with
        // the stored balance before both are read.
        quiz.harness->step();
        EXPECT_EQ(quiz.dialog<MsgLayer>(), nullptr);
        EXPECT_EQ(quiz.data().getUserCoin(), c.after);
        EXPECT_EQ(quiz.board()->coinLabel->string(), std::to_string(c.after));
        EXPECT_EQ(quiz.slot(0), c.placed ? "A" : "");
        if (c.placed) {
            EXPECT_EQ(quiz.slotColor(0), kGreen);
        }
        EXPECT_EQ(quiz.messages(), c.placed ? std::vector<std::string>{}
                                            : std::vector<std::string>{"Not enough coins | Message"});
        const auto effects = quiz.harness->audio().effects();
        // The sound is expected once in both cases, so a refused hint is heard as well as a paid
        // one.
        EXPECT_EQ(std::count(effects.begin(), effects.end(), "sound/Hint.wav"), 1);
    }
}

TEST_F(Helps, AGreenHintLetterTurnsWhiteWhenMovedByHand) {
    Quiz quiz = make();
    quiz.open();
    quiz.tap(Quiz::kHint);
    quiz.confirmYes();
    ASSERT_EQ(quiz.slotColor(0), kGreen);
    // Tapping a filled slot sends its letter back to the tiles. The empty slot must lose the green
    // at once, or the next letter placed by hand would inherit it.
    quiz.tapSlot(0);
    EXPECT_EQ(quiz.slotColor(0), engine::Color3B::kWhite);
    quiz.tapLetter("A");
    EXPECT_EQ(quiz.slot(0), "A");
    EXPECT_EQ(quiz.slotColor(0), engine::Color3B::kWhite);
}

// Both slots hold C, which is wrong for AB but leaves no free slot. The balance must end at the
// 200 coins the player started with, and the letters must stay as they were.
TEST_F(Helps, AHintOnAFullAnswerAreaIsRefunded) {
    Quiz quiz = make();
    quiz.open();
    quiz.tapLetter("C");
    quiz.tapLetter("C");
    quiz.tap(Quiz::kHint);
    quiz.confirmYes();
    EXPECT_EQ(quiz.messages(), std::vector<std::string>{"The answer area is full. | Message"});
    EXPECT_EQ(quiz.data().getUserCoin(), 200);
    EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"C", "C"}));
}

// The one free slot is slot 2, which needs an A, but both A tiles are used up. The hint therefore
// lifts the misplaced A out of slot 1 and sets it in slot 2, which turns A A _ into A _ A. The A
// in slot 0 is right and must not be touched.
TEST_F(Helps, AHintTakesTheLetterFromAWrongSlotWhenNoTileHasIt) {
    Quiz quiz = make();
    quiz.open(1, 2);  // ABA; the tiles hold A, B, A and fillers C
    quiz.tapLetter("A");
    quiz.tapLetter("A");  // right in slot 0, wrong in slot 1
    ASSERT_EQ(quiz.tileWith("A"), -1);
    quiz.tap(Quiz::kHint);
    quiz.confirmYes();
    EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"A", "", "A"}));
    EXPECT_EQ(quiz.slotColor(2), kGreen);
    // The slot that gave up its letter has to show the picture of an empty slot again.
    EXPECT_EQ(quiz.slotImage(1), "images/GameScene/AnsBgOff.png");
    EXPECT_EQ(quiz.data().getUserCoin(), 170);
}

// Counts the slots that hold their answer letter.
int rightLetters(Quiz& quiz, const std::vector<std::string>& answer) {
    int n = 0;
    // Each comparison adds 0 or 1. An empty slot reads as "" and therefore never counts as right.
    for (size_t m = 0; m < answer.size(); ++m) n += quiz.slot(int(m)) == answer[m];
    return n;
}

// The start A B _ A has two right letters. The first hint moves the A from slot 3 to slot 2,
// giving A B A _ and three right. The second puts C in slot 3 and completes the word. A hint that
// only shuffled letters would take the coins without raising the count.
TEST_F(Helps, EveryPaidHintBringsTheAnswerOneLetterCloser) {
    Quiz quiz = make();
    quiz.open(1, 3);  // ABAC; both A in slots, the second one misplaced: A B _ A
    for (const char* letter : {"A", "B", "C", "A"}) quiz.tapLetter(letter);
    quiz.tapSlot(2);
    ASSERT_EQ(quiz.slots(), (std::vector<std::string>{"A", "B", "", "A"}));
    const std::vector<std::string> answer{"A", "B", "A", "C"};
    int right = rightLetters(quiz, answer);
    for (int coins : {170, 140}) {
        SCOPED_TRACE(coins);
        quiz.tap(Quiz::kHint);
        quiz.confirmYes();
        EXPECT_EQ(rightLetters(quiz, answer), right + 1);
        right = rightLetters(quiz, answer);
        // The second hint also wins, which adds the first-clear reward of 5 coins. Taking it off
        // leaves the price alone: 200 - 30 - 30 + 5 = 145, less 5 is 140.
        EXPECT_EQ(quiz.data().getUserCoin() - (quiz.dialog<ResultLayer>() ? 5 : 0), coins);
    }
    EXPECT_NE(quiz.dialog<ResultLayer>(), nullptr);
}

TEST_F(Helps, ALetterPlacedByHandAfterHintsIsWhite) {
    Quiz quiz = make();
    quiz.open(1, 4);  // ABACD: A B _ A _
    for (const char* letter : {"A", "B", "C", "A"}) quiz.tapLetter(letter);
    quiz.tapSlot(2);
    // One hint has to move the A from slot 3 to slot 2, which frees one slot as it fills another.
    // Two hints therefore leave exactly one slot empty, whichever order they take.
    for (int i = 0; i < 2; ++i) {
        quiz.tap(Quiz::kHint);
        quiz.confirmYes();
    }
    const std::vector<std::string> slots = quiz.slots();
    // The free slot is looked up because it depends on which letters the hints chose. With no
    // empty slot, find returns the end and the index would be 5, which the next check rejects.
    const int free = int(std::find(slots.begin(), slots.end(), "") - slots.begin());
    ASSERT_LT(free, 5);
    quiz.tapLetter("C");
    EXPECT_EQ(quiz.slot(free), "C");
    EXPECT_EQ(quiz.slotColor(free), engine::Color3B::kWhite);
}

// The last letter here comes from a hint and not from a tap, so the check for a complete answer
// has to run after a hint too.
TEST_F(Helps, AHintThatCompletesTheAnswerWins) {
    Quiz quiz = make();
    quiz.open();
    quiz.tapLetter("C");
    quiz.tapLetter("B");
    quiz.tapSlot(0);  // B stays right in slot 1, slot 0 free
    quiz.tap(Quiz::kHint);
    quiz.confirmYes();
    EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"A", "B"}));
    EXPECT_NE(quiz.dialog<ResultLayer>(), nullptr);
}

// A pass needs its full price: 200 coins are enough and 199 are not. Both slots start wrong, so
// the pass must replace letters as well as fill gaps.
TEST_F(Helps, APassCostsTwoHundredAndFillsTheAnswerInGreen) {
    struct Case {
        int coins;
        bool passes;
    };
    for (const Case c : {Case{200, true}, Case{199, false}}) {
        SCOPED_TRACE(c.coins);
        Quiz quiz = make();
        quiz.setCoins(c.coins);
        quiz.open();
        quiz.tapLetter("B");
        quiz.tapLetter("C");  // wrong letters in both slots
        quiz.tap(Quiz::kPass);
        quiz.confirmYes();
        quiz.harness->step();
        // A refused pass must change neither the letters nor the coins. The checks below the
        // branch describe a win, so this case leaves the loop body early.
        if (!c.passes) {
            EXPECT_EQ(quiz.messages(), std::vector<std::string>{"Not enough coins | Message"});
            EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"B", "C"}));
            EXPECT_EQ(quiz.data().getUserCoin(), 199);
            continue;
        }
        EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(quiz.slotColor(0), kGreen);
        EXPECT_EQ(quiz.slotColor(1), kGreen);
        EXPECT_NE(quiz.dialog<ResultLayer>(), nullptr);
        // The quest is stored as cleared, just as if the player had solved it by hand.
        EXPECT_EQ(quiz.data().getIsStageQuestClear(ContentFiles::kMode, 1, 1), 1);
        EXPECT_EQ(quiz.data().getUserCoin(), 5);  // the first-clear reward after the charge
        EXPECT_EQ(quiz.dialog<MsgLayer>(), nullptr);
    }
}

TEST_F(Helps, CoinAndFullAreaRefusalsShowNothingInALanguageWithoutARow) {
    Quiz quiz = make("DE");
    quiz.setCoins(10);
    quiz.open();
    quiz.tap(Quiz::kHint);
    quiz.confirmYes();
    quiz.tapLetter("C");
    quiz.tapLetter("C");
    // This overwrites the balance, so the final 100 speaks for the second hint alone: 30 coins are
    // taken and then given back.
    quiz.setCoins(100);
    quiz.tap(Quiz::kHint);
    quiz.confirmYes();  // full area: refunded, silently
    quiz.harness->step();
    EXPECT_TRUE(quiz.messages().empty());
    EXPECT_EQ(quiz.data().getUserCoin(), 100);
}

// Each language goes through both refusals on one board, so the message list must hold the two
// texts in the order they happened.
TEST_F(Helps, RefusalsShowTheTextOfTheLanguageAndNothingWhereItHasNone) {
    struct Case {
        const char* code;
        std::vector<std::string> shown;  // too few coins, then a full answer area
    };
    const Case cases[] = {
        {"JP", {"コインが足りない | メッセージ", "応答領域がいっぱいです | メッセージ"}},
        {"KO", {"코인이 부족해요 | 데이터", "대답 영역이 가득 | 데이터"}},
        {"CN", {"金币不足 | 讯息", "答案区已经满了 | 讯息"}},
        {"HK", {"金幣不足 | 訊息", "答案區已經滿了 | 訊息"}},
        {"DE", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Quiz quiz = make(c.code);
        quiz.setCoins(29);
        quiz.open();
        quiz.tap(Quiz::kHint);
        quiz.confirmYes();
        // With 200 coins the price is covered, so the second refusal can come only from the full
        // answer area.
        quiz.setCoins(200);
        quiz.tapLetter("C");
        quiz.tapLetter("C");
        quiz.tap(Quiz::kHint);
        quiz.confirmYes();
        quiz.harness->step();
        EXPECT_EQ(quiz.messages(), c.shown);
        EXPECT_EQ(quiz.data().getUserCoin(), 200);
    }
}

// The expected title and body vary separately: KO shares its body text with EN but has its own
// title, and HK shows no message at all.
TEST_F(Helps, AskingFriendsOfflineShowsTheNetworkMessageWhereTheLanguageHasOne) {
    struct Case {
        const char* code;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"EN", {"Make sure Wi-Fi or cellular data is turned on,then try again. | Message"}},
        {"DE", {"Make sure Wi-Fi or cellular data is turned on,then try again. | Message"}},
        {"KO", {"Make sure Wi-Fi or cellular data is turned on,then try again. | 데이터"}},
        {"JP", {"ネットワーク接続を確認してから、もう一度やり直してください。 | メッセージ"}},
        {"CN", {"请重新确认网路状态并稍后再试 | 讯息"}},
        {"HK", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Quiz quiz = make(c.code, /*network=*/false);
        quiz.open();
        quiz.tap(Quiz::kAsk);
        // Ten frames give a login or a poll started by mistake time to show up before the checks
        // that neither exists.
        quiz.harness->step(10);
        EXPECT_EQ(quiz.messages(), c.shown);
        EXPECT_EQ(quiz.hostCount("FBLogin"), 0u);
        EXPECT_FALSE(quiz.board()->isScheduled("updateForFBPost"));
    }
}

// The tap starts the login and a poll on the board named updateForFBPost. The poll waits for the
// login to complete, posts once and then removes itself.
TEST_F(Helps, AskingFriendsOnlineLogsInThenPostsThePictureLink) {
    Quiz quiz = make();
    quiz.open();
    quiz.tap(Quiz::kAsk);
    EXPECT_EQ(quiz.hostCount("FBLogin"), 1u);
    quiz.harness->advance(0.5f);
    EXPECT_EQ(quiz.hostCount("FBPostWithDialog"), 0u);  // the login has not completed
    quiz.hostApp->completePending();
    quiz.harness->advance(0.2f);
    ASSERT_EQ(quiz.hostCount("FBPostWithDialog"), 1u);
    // The local copy of the call list keeps the iterator found below valid. The count checked just
    // before guarantees that the search finds an entry.
    const auto calls = quiz.hostApp->calls();
    auto post =
        std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.name == "FBPostWithDialog"; });
    EXPECT_EQ(post->argument, "https://pic.example/1.png");
    EXPECT_FALSE(quiz.board()->isScheduled("updateForFBPost"));
    // Another half second would reveal a poll that was still running, because it would post a
    // second time.
    quiz.harness->advance(0.5f);
    EXPECT_EQ(quiz.hostCount("FBPostWithDialog"), 1u);
}

// Back is tapped while the login is still open, and the login completes only afterwards. A poll
// that outlived the board would then post for a quest the player has left.
TEST_F(Helps, LeavingTheBoardStopsTheLoginPoll) {
    Quiz quiz = make();
    quiz.open();
    quiz.tap(Quiz::kAsk);
    quiz.tap(Quiz::kBack);
    quiz.harness->step();
    quiz.hostApp->completePending();
    quiz.harness->advance(0.5f);
    EXPECT_EQ(quiz.hostCount("FBPostWithDialog"), 0u);
}

// The test ends at the request: it checks that the host is asked once and that the button sounds
// once, and expects no coins from the tap.
TEST_F(Helps, TheVideoButtonAsksTheHostForAnAd) {
    Quiz quiz = make();
    quiz.open();
    quiz.tap(Quiz::kVideo);
    EXPECT_EQ(quiz.hostCount("showUnityAds"), 1u);
    const auto effects = quiz.harness->audio().effects();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "sound/StageBtn.wav"), 1);
}
