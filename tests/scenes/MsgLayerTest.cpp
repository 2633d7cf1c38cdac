// The confirmation dialog over the board: its question per mode and language, yes running the
// action before it closes, no charging nothing, taps on a button still sliding in.
#include <algorithm>

#include "game/data/ContentFiles.h"
#include "game/quiz/QuizLayout.h"
#include "game/ui/InfoPanel.h"
#include "tests/scenes/QuizBoard.h"

using quiz::Fixture;
using quiz::Quiz;

namespace {

// Each language gets one quest with the answer AB and filler tiles of C, enough to open a board,
// take a hint or pass it.
struct Confirm : ::testing::Test {
    Confirm() {
        for (const char* code : {"EN", "DE", "JP", "KO", "HK"})
            fx.writeQuests(code, {{",,,A,B,,,,,", ",,,,,,,,,"}}, "C");
    }
    Quiz make(const std::string& code = "EN") { return Quiz({.code = code, .fixtureFolder = fx.root()}); }
    Fixture fx;
};

// Looks for a label whose whole text equals the given one; a part of a longer text does not count.
bool showsText(Quiz& quiz, const std::string& text) {
    const auto labels = quiz.harness->labelTexts();
    return std::find(labels.begin(), labels.end(), text) != labels.end();
}

}  // namespace

// A language without a question still gets the full dialog, with an empty label at the same place
// and size. The DE rows hold that case.
TEST_F(Confirm, TheQuestionFollowsTheModeAndTheLanguage) {
    struct Case {
        const char* code;
        engine::Vec2 button;
        const char* question;
    };
    const Case cases[] = {
        {"EN", Quiz::kHint, "Use 30 coins to reveal a correct letters？"},
        {"EN", Quiz::kPass, "Use 200 coins to show full answer ?"},
        {"JP", Quiz::kHint, "正しい文字を表示！\nコスト：30 コイン"},
        {"JP", Quiz::kPass, "パズルをスキップ！\nコスト：200 コイン"},
        {"KO", Quiz::kHint, "일부 문자를 순서대로 보여줍니다！\n비용：30 금화"},
        {"KO", Quiz::kPass, "전체 답변보기!\n비용：200 금화"},
        {"HK", Quiz::kHint, "使用自動提示一個字, 將會花費30金幣"},
        {"DE", Quiz::kHint, ""},
        {"DE", Quiz::kPass, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        Quiz quiz = make(c.code);
        quiz.open();
        quiz.tap(c.button);
        auto* dialog = quiz.dialog<MsgLayer>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->localZOrder(), BoardLayout::kDialogZ);
        engine::Node* panel = quiz.harness->findByName("info_panel");
        ASSERT_NE(panel, nullptr);
        // The question is expected to be the panel's last child, so adding a node after it would
        // break this lookup. The cast gives null if that child is not a label.
        auto* label = dynamic_cast<engine::Label*>(panel->children().back());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), c.question);
        EXPECT_EQ(label->position(), InfoPanel::kQuestion);
        EXPECT_EQ(label->style().dimensions, InfoPanel::kQuestionBox);
    }
}

TEST_F(Confirm, NoClosesWithoutChargingAndTheBoardIsShieldedMeanwhile) {
    Quiz quiz = make();
    quiz.open();
    quiz.tap(Quiz::kPass);
    // The buttons slide in, so the dialog must come to rest before NoBtn is tapped.
    quiz.settle();
    quiz.tapLetter("A");  // the dialog's background takes the tap
    EXPECT_EQ(quiz.slot(0), "");
    quiz.tapNode("NoBtn");
    quiz.harness->step();
    EXPECT_EQ(quiz.dialog<MsgLayer>(), nullptr);
    EXPECT_EQ(quiz.data().getUserCoin(), 200);
    // The same tap that was swallowed before now reaches the board, which shows that the shield
    // went away with the dialog.
    quiz.tapLetter("A");
    EXPECT_EQ(quiz.slot(0), "A");
}

TEST_F(Confirm, YesRunsTheActionBeforeClosing) {
    Quiz quiz = make("DE");  // an empty question works all the same
    quiz.open();
    quiz.tap(Quiz::kPass);
    quiz.confirmYes();
    // The pass completed the answer: the result opened while the question was still there, and the
    // question is gone now.
    EXPECT_NE(quiz.dialog<ResultLayer>(), nullptr);
    EXPECT_EQ(quiz.dialog<MsgLayer>(), nullptr);
    // The pass takes all 200 coins and the first clear then pays 5.
    EXPECT_EQ(quiz.data().getUserCoin(), 5);
}

// The finger goes down on the button's centre after four frames and lifts at the same screen point
// eight frames later. By then the button has slid on, so the touch must neither close the dialog
// nor cost coins.
TEST_F(Confirm, ATapOnYesWhileItSlidesInDoesNothing) {
    Quiz quiz = make();
    quiz.open();
    quiz.tap(Quiz::kHint);
    quiz.harness->step(4);
    engine::Node* yes = quiz.harness->findByName("YesBtn");
    const engine::Vec2 at = test::centre(yes);
    quiz.harness->touchDown(at.x, at.y);
    quiz.harness->step(8);
    quiz.harness->touchUp(at.x, at.y);
    EXPECT_NE(quiz.dialog<MsgLayer>(), nullptr);
    EXPECT_EQ(quiz.data().getUserCoin(), 200);
}

TEST_F(Confirm, TheRatePromptOpensTheStorePageAndLeavesTheResult) {
    Quiz quiz;  // shipped content
    // With quests 1 and 2 already cleared, solving quest 3 brings up the rate prompt on top of the
    // result.
    quiz.data().setStageQuestClear(ContentFiles::kMode, 1, 1);
    quiz.data().setStageQuestClear(ContentFiles::kMode, 1, 2);
    quiz.open(1, 3);
    quiz.solve();
    ASSERT_NE(quiz.dialog<MsgLayer>(), nullptr);
    EXPECT_TRUE(showsText(quiz, "Please give us a praise if you have fun, thank you."));
    quiz.confirmYes();
    quiz.harness->step();
    EXPECT_EQ(quiz.hostCount("DownloadProjectLumo"), 1u);
    // Only the prompt may close. The result below it has to stay, since its next button is the way
    // to quest 4.
    EXPECT_EQ(quiz.dialog<MsgLayer>(), nullptr);
    ASSERT_NE(quiz.dialog<ResultLayer>(), nullptr);
    quiz.tapNode("Btn_next");  // the result's own buttons work again
    quiz.harness->step();
    EXPECT_EQ(quiz.data().currentQuest, 4);
}
