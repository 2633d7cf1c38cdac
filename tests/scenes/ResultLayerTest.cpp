// The result dialog after a solved quest, from the shipped content: reward, description lines, the
// ad, rate and unlock notices at their totals, and where back and next lead.
#include <algorithm>

#include "game/data/ContentFiles.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/UnlockLayer.h"
#include "tests/scenes/QuizBoard.h"

using quiz::Fixture;
using quiz::Quiz;

namespace {

// Marks `count` quests cleared, skipping (stage, quest) `keep`.
void clearQuests(Quiz& quiz, int count, int keepStage, int keepQuest) {
    // Has no upper stage limit and ends only when the count is used up, filling stages in order.
    // With a count of 29 and (2, 30) to keep, it clears quests 1 to 29 of stage 1 and never
    // reaches the kept one.
    for (int s = 1; count > 0; ++s)
        for (int k = 1; k <= 30 && count > 0; ++k) {
            if (s == keepStage && k == keepQuest) continue;
            quiz.data().setStageQuestClear(ContentFiles::kMode, s, k);
            --count;
        }
}

// Looks only at the first child of the running scene, which must be the scene's main layer; a
// layer added after it is not considered. A missing or empty scene gives false.
template <class T>
bool onScene(Quiz& quiz) {
    engine::Scene* scene = quiz.harness->runningScene();
    return scene && !scene->children().empty() && dynamic_cast<T*>(scene->children().front());
}

}  // namespace

// The same quest is solved once uncleared and once already cleared. The earlier clear is stored
// before the board opens.
TEST(ResultLayer, FiveCoinsAndTheCoinDecorationOnlyOnAFirstClear) {
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        Quiz quiz;
        if (before) quiz.data().setStageQuestClear(ContentFiles::kMode, 1, 5);
        quiz.open(1, 5);
        quiz.solve();
        ASSERT_NE(quiz.dialog<ResultLayer>(), nullptr);
        EXPECT_EQ(quiz.data().getUserCoin(), before ? 200 : 205);
        // The decoration must exist in both cases, as it is looked up by name and read without a
        // null check; a repeat clear hides it instead of leaving it out.
        EXPECT_EQ(quiz.harness->findByName("coin_add5")->isVisible(), !before);
        // The balance changes at once in GameData, but the board's label shows it only after a
        // frame.
        quiz.harness->step();
        EXPECT_EQ(quiz.board()->coinLabel->string(), before ? "200" : "205");
        const auto effects = quiz.harness->audio().effects();
        EXPECT_NE(std::find(effects.begin(), effects.end(), "sound/ResultLayer.wav"), effects.end());
        EXPECT_TRUE(quiz.harness->audio().isMusicPaused());
    }
}

// The fixture writes "A,B,0,C" as the second description line of every quest. The label must read
// "A,B", so neither the zero nor the C after it is shown.
TEST(ResultLayer, TheSecondDescriptionLineStopsAtTheFirstZero) {
    Fixture fx;
    fx.writeQuests("EN", {{",,,A,B,,,,,", ",,,,,,,,,"}}, "C");
    Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
    quiz.open();
    quiz.solve();
    const auto labels = quiz.harness->labelTexts();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Line of quest 1"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "A,B"), labels.end());
}

// The total that counts is clearedBefore plus the quest solved here. In these cases the ad comes
// at 3, 6, 15 and 30 but not at 2. The rate prompt comes at 3 in stage 1 but not at 3 in stage 2,
// and the unlock notice at 15 for stage 2 and at 30 for stage 3.
TEST(ResultLayer, TotalsRaiseTheAdTheRatePromptAndTheUnlockNotice) {
    struct Case {
        const char* name;
        int stage;
        int clearedBefore;  // other quests
        bool ad;
        bool rate;
        int unlockStage;  // 0: none
    };
    const Case cases[] = {
        {"total 2", 1, 1, false, false, 0},           {"total 3 in stage 1", 1, 2, true, true, 0},
        {"total 3 in stage 2", 2, 2, true, false, 0}, {"total 6", 1, 5, true, false, 0},
        {"total 15", 1, 14, true, false, 2},          {"total 30", 2, 29, true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quiz quiz;
        // Quest 30 of the played stage stays uncleared, so solving it adds exactly one to the
        // total.
        clearQuests(quiz, c.clearedBefore, c.stage, 30);
        quiz.open(c.stage, 30);
        quiz.solve();
        auto* result = quiz.dialog<ResultLayer>();
        ASSERT_NE(result, nullptr);
        // Half a second passes before the host calls and dialogs are read, so that anything raised
        // with a short delay is seen too.
        quiz.harness->advance(0.5f);
        EXPECT_EQ(quiz.hostCount("displayInterstitial"), c.ad ? 1u : 0u);
        auto* rate = quiz.dialog<MsgLayer>();
        EXPECT_EQ(rate != nullptr, c.rate);
        if (rate) {
            // The prompt has to hang under the result dialog; the search alone would accept a
            // MsgLayer anywhere.
            EXPECT_EQ(rate->parent(), result);
        }
        auto* notice = quiz.dialog<UnlockLayer>();
        ASSERT_EQ(notice != nullptr, c.unlockStage != 0);
        if (notice) {
            EXPECT_EQ(notice->parent(), result);
            const auto labels = quiz.harness->labelTexts();
            const std::string text = "Level " + std::to_string(c.unlockStage) + " unlocked";
            EXPECT_NE(std::find(labels.begin(), labels.end(), text), labels.end());
        }
    }
}

// 14 clears plus this one reach 15, where the stage 2 notice is due. Closing it must leave the
// result dialog in place.
TEST(ResultLayer, TheUnlockNoticeComesOnceEver) {
    Quiz quiz;
    clearQuests(quiz, 14, 1, 30);
    quiz.open(1, 30);
    quiz.solve();
    ASSERT_NE(quiz.dialog<UnlockLayer>(), nullptr);
    quiz.settle();
    quiz.tapNode("YesBtn");  // the notice's OK
    quiz.harness->step();
    EXPECT_EQ(quiz.dialog<UnlockLayer>(), nullptr);
    EXPECT_NE(quiz.dialog<ResultLayer>(), nullptr);

    // Reopened on the same Quiz, so the clears and whatever was remembered about the notice carry
    // over. The total is 15 again, which shows that reaching that number is not enough to raise
    // the notice a second time.
    quiz.open(1, 30);  // the same quest again: the total stays 15
    quiz.solve();
    ASSERT_NE(quiz.dialog<ResultLayer>(), nullptr);
    EXPECT_EQ(quiz.dialog<UnlockLayer>(), nullptr);
}

// Both cases start from quest 30, the end of the stage. With quest 7 open the search has to wrap
// round to the beginning; with nothing open it gives up and the current quest stays 30.
TEST(ResultLayer, NextPlaysTheNextUnclearedQuestOrReturnsToTheStageList) {
    struct Case {
        const char* name;
        int open;  // the one uncleared quest besides 30, 0 for none
        bool toBoard;
    };
    for (const Case c : {Case{"quest 7 open", 7, true}, Case{"all cleared", 0, false}}) {
        SCOPED_TRACE(c.name);
        Quiz quiz;
        for (int k = 1; k < 30; ++k)
            if (k != c.open) quiz.data().setStageQuestClear(ContentFiles::kMode, 1, k);
        quiz.open(1, 30);
        quiz.solve();
        // The buttons slide in, so the dialog must come to rest before one of them is tapped.
        quiz.settle();
        if (quiz.dialog<UnlockLayer>()) {  // a full stage makes 30: the stage 3 notice lies on top
            quiz.tapNode("YesBtn");
            quiz.harness->step();
        }
        // No other dialog may lie over the result when next is tapped. With quest 7 open the total
        // is 28 + 1 = 29, which raises no notice in the first place.
        ASSERT_EQ(quiz.dialog<UnlockLayer>(), nullptr);
        ASSERT_EQ(quiz.dialog<MsgLayer>(), nullptr);
        quiz.tapNode("Btn_next");
        quiz.harness->step();
        ASSERT_EQ(quiz.dialog<ResultLayer>(), nullptr);
        EXPECT_FALSE(quiz.harness->audio().isMusicPaused());
        if (c.toBoard) {
            EXPECT_TRUE(onScene<GameScene>(quiz));
            EXPECT_EQ(quiz.data().currentQuest, 7);
        } else {
            EXPECT_TRUE(onScene<StageScene>(quiz));
            EXPECT_EQ(quiz.data().currentQuest, 30);
        }
    }
}

// Leaving by back must also resume the music, which the result dialog had paused.
TEST(ResultLayer, BackReturnsToTheQuestList) {
    Quiz quiz;
    quiz.open(1, 2);
    quiz.solve();
    quiz.settle();
    quiz.tapNode("Btn_back");
    quiz.harness->step();
    EXPECT_TRUE(onScene<QuestScene>(quiz));
    EXPECT_FALSE(quiz.harness->audio().isMusicPaused());
}

TEST(ResultLayer, ATapOnAButtonStillSlidingInIsIgnored) {
    Quiz quiz;
    quiz.open(1, 2);
    quiz.solve();
    quiz.harness->step(6);  // Btn_next is on its way in from the right
    engine::Node* next = quiz.harness->findByName("Btn_next");
    // The centre is taken once, in the middle of the slide. The button moves on during the ten
    // frames the finger is held, so the touch begins on it but is lifted at a place it has left.
    const engine::Vec2 at = test::centre(next);
    quiz.harness->touchDown(at.x, at.y);
    quiz.harness->step(10);
    quiz.harness->touchUp(at.x, at.y);
    quiz.harness->step();
    EXPECT_NE(quiz.dialog<ResultLayer>(), nullptr);
    EXPECT_TRUE(onScene<GameScene>(quiz));
    EXPECT_EQ(quiz.data().currentQuest, 2);

    // The same button is tried again at rest, to show that the ignored touch did not leave it
    // dead. Quest 3 follows because it is the next uncleared one after 2.
    quiz.settle();
    quiz.tapNode("Btn_next");  // at rest it works
    quiz.harness->step();
    EXPECT_EQ(quiz.data().currentQuest, 3);
}
