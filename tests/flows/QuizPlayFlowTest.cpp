// A whole quest played by taps in each language from the shipped content: a wrong letter taken
// back, a hint bought, the rest spelled, the result paid out, and on to the next quest.
#include <algorithm>

#include "tests/scenes/QuizBoard.h"

using quiz::Quiz;

TEST(QuizPlayFlow, AQuestPlayedByTapsInEveryLanguage) {
    for (const char* code : {"TW", "HK", "CN", "EN", "JP", "KO", "DE"}) {
        SCOPED_TRACE(code);
        Quiz quiz({.code = code, .fixtureFolder = ""});
        quiz.open(1, 1);
        ASSERT_NE(quiz.board(), nullptr);
        EXPECT_TRUE(quiz.harness->errors().empty()) << quiz.harness->errors().front();
        const auto answer = ContentFiles::answerLetters(quiz.board()->questDataFile, 1);
        ASSERT_GE(answer.size(), 2u);

        // A filler in slot 0, taken back.
        int filler = -1;
        for (int i = 0; i < GameScene::kTiles && filler < 0; ++i)
            if (std::find(answer.begin(), answer.end(), quiz.tile(i)) == answer.end()) filler = i;
        if (filler >= 0) {
            quiz.tapTile(filler);
            quiz.tapSlot(0);
            EXPECT_EQ(quiz.slot(0), "");
        }

        // The first letter by hint (confirmed), the rest by hand.
        quiz.tap(Quiz::kHint);
        quiz.confirmYes();
        EXPECT_EQ(quiz.slot(0), answer[0]);
        for (size_t m = 1; m < answer.size(); ++m) quiz.tapLetter(answer[m]);

        ASSERT_NE(quiz.dialog<ResultLayer>(), nullptr);
        EXPECT_EQ(quiz.data().getUserCoin(), 200 - 30 + 5);
        quiz.settle();
        quiz.tapNode("Btn_next");
        quiz.harness->step();
        ASSERT_NE(quiz.board(), nullptr);
        EXPECT_EQ(quiz.data().currentQuest, 2);
        EXPECT_EQ(quiz.board()->stageClearLabel->string(), "1");
        EXPECT_EQ(quiz.board()->coinLabel->string(), "175");
        EXPECT_TRUE(quiz.harness->errors().empty()) << quiz.harness->errors().front();
    }
}
