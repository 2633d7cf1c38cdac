// Putting a quest on the board: slots at their cells, marks drawn, tiles holding the answer plus
// fillers, the quest-number check, and the board's music.
#include <algorithm>

#include "engine/services/Random.h"
#include "game/data/ContentFiles.h"
#include "tests/scenes/QuizBoard.h"

using quiz::Fixture;
using quiz::Quiz;

namespace {

// An aggregate, so the case tables can list positions as plain pairs. The defaulted comparison is
// exact, with no tolerance for rounding.
struct Placed {
    float x;
    float y;
    bool operator==(const Placed&) const = default;
};

// Looks at the board's direct children only and returns the marks in child order, which callers
// rely on when they compare by index. A sprite may have no texture, so that is tested before its
// path is read.
std::vector<engine::Sprite*> markSprites(GameScene* board) {
    std::vector<engine::Sprite*> out;
    for (engine::Node* child : board->children()) {
        auto* s = dynamic_cast<engine::Sprite*>(child);
        if (s && s->texture() && s->texture()->path().find("SpecialMark/") != std::string::npos)
            out.push_back(s);
    }
    return out;
}

}  // namespace

TEST(QuestSetup, SlotsSitAtTheirCellsWithTheHalfCellShiftForOddLines) {
    Fixture fx;
    // Only the quests under test are given; writeQuests fills the remaining ones up to 30 with a
    // single Q.
    fx.writeQuests("EN", {
                             {",,,A,B,C,,,,", ",,,,,,,,,"},    // odd line: shift 35
                             {",,,D,_,E,F,,,", "G,,,,,,,,,"},  // four cells incl. a mark: no shift; G odd
                         });
    struct Case {
        int quest;
        std::vector<Placed> slots;
        std::vector<Placed> marks;
    };
    // Cells are 70 apart and cell 0 of an unshifted line is at x 45. Cell 3 is then at 45 + 210 =
    // 255, as for D; A is in the same cell of a line with three filled cells, so it moves by 35 to
    // 290. The second line lies 75 lower and is shifted on its own count: G alone in cell 0 gives
    // 45 + 35 = 80 at y 447. The mark takes up cell 4 at 325 but gets no slot number, so E is slot
    // 1.
    const Case cases[] = {
        {1, {{290, 522}, {360, 522}, {430, 522}}, {}},
        {2, {{255, 522}, {395, 522}, {465, 522}, {80, 447}}, {{325, 522}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
        quiz.open(1, c.quest);
        // Asserted rather than expected, since the loop below indexes the board's slots up to this
        // count.
        ASSERT_EQ(quiz.board()->answerLength, int(c.slots.size()));
        for (size_t m = 0; m < c.slots.size(); ++m) {
            EXPECT_EQ((Placed{quiz.slotPos(int(m)).x, quiz.slotPos(int(m)).y}), c.slots[m]) << "slot " << m;
            EXPECT_EQ(quiz.slotImage(int(m)), "images/GameScene/AnsBgOff.png");
            EXPECT_EQ(quiz.slot(int(m)), "");
        }
        const auto marks = markSprites(quiz.board());
        ASSERT_EQ(marks.size(), c.marks.size());
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ((Placed{marks[i]->positionX(), marks[i]->positionY()}), c.marks[i]);
            EXPECT_EQ(marks[i]->texture()->path(), "images/GameScene/SpecialMark/0.png");
        }
    }
}

// Slots and fillers add up to the 21 tiles in each case: 5 + 16, 20 + 1 and 0 + 21. The word table
// holds only "#", which occurs in no answer, so counting that sign counts exactly the fillers.
TEST(QuestSetup, TilesHoldEveryAnswerLetterAndTheRestAreFillers) {
    Fixture fx;
    fx.writeQuests("EN",
                   {
                       {",,H,E,L,L,O,,,", ",,,,,,,,,"},
                       {"A,B,C,D,E,F,G,H,I,J", "K,L,M,N,O,P,Q,R,S,T"},
                       {",,,@S,＆,@,,,,", ",,,,,,,,,"},  // marks only: no slot
                   },
                   "#");
    struct Case {
        int quest;
        int slots;
        int fillers;
    };
    for (const Case c : {Case{1, 5, 16}, Case{2, 20, 1}, Case{3, 0, 21}}) {
        SCOPED_TRACE(c.quest);
        Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
        quiz.open(1, c.quest);
        EXPECT_EQ(quiz.board()->answerLength, c.slots);
        auto tiles = quiz.tiles();
        EXPECT_EQ(std::count(tiles.begin(), tiles.end(), "#"), c.fillers);
        // Each letter found is blanked in the local copy of the tiles. For HELLO the first L uses
        // up one tile, and the second L must then find another. The assert has to come before the
        // blanking, as a missing letter leaves the iterator at the end.
        for (const std::string& letter : ContentFiles::answerLetters(quiz.board()->questDataFile, c.quest)) {
            auto at = std::find(tiles.begin(), tiles.end(), letter);
            ASSERT_NE(at, tiles.end()) << letter;
            at->clear();  // a repeated letter needs a tile of its own
        }
        // The third quest has three filled cells, "@S", "＆" and "@", and each becomes one mark
        // sprite even though the first is two characters long.
        EXPECT_EQ(markSprites(quiz.board()).size(), c.quest == 3 ? 3u : 0u);
    }
}

// The list below is the order without a shuffle: the twenty answer letters as written, then the
// one filler. The test asks only for some difference from it, not for a particular order, and runs
// with the default seed of 1.
TEST(QuestSetup, TheShuffleMovesTheAnswerOffItsFirstTiles) {
    Fixture fx;
    fx.writeQuests("EN", {{"A,B,C,D,E,F,G,H,I,J", "K,L,M,N,O,P,Q,R,S,T"}}, "#");
    Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
    quiz.open();
    const std::vector<std::string> unshuffled = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K",
                                                 "L", "M", "N", "O", "P", "Q", "R", "S", "T", "#"};
    EXPECT_NE(quiz.tiles(), unshuffled);
}

// The last argument makes the fixture write 99 as the number of quest 1. The content is otherwise
// valid, so the board can still be built after the report.
TEST(QuestSetup, AQuestNumberMismatchIsReportedOnceAndTheBoardIsBuilt) {
    Fixture fx;
    fx.writeQuests("EN", {{",,,A,B,C,,,,", ",,,,,,,,,"}}, "X,Y,Z", 1);
    Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
    quiz.open();
    // The extra frames would bring out a report repeated on each frame; the whole message list is
    // compared, so a second entry fails the test.
    quiz.harness->step(3);
    EXPECT_EQ(quiz.messages(), std::vector<std::string>{"取得關卡錯誤 | 錯誤"});
    EXPECT_EQ(quiz.board()->answerLength, 3);
    EXPECT_TRUE(quiz.harness->logged("關卡1"));
    for (const std::string& t : quiz.tiles()) EXPECT_FALSE(t.empty());
}

// The answer needs two of the 21 tiles. The other 19 have no word table to draw from and must also
// show A or B.
TEST(QuestSetup, AWordTableWithoutLettersFallsBackToTheAnswerLetters) {
    Fixture fx;
    fx.writeQuests("EN", {{",,,A,B,,,,,", ",,,,,,,,,"}}, "");
    Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
    quiz.open();
    for (const std::string& t : quiz.tiles()) EXPECT_TRUE(t == "A" || t == "B") << t;
}

// A second generator with the same seed predicts the draw that picks the music. This holds only
// while the board's choice matches the first strong draw of its seed, so another strong draw made
// before it would break the prediction.
TEST(QuestSetup, MusicFollowsTheParityOfTheStrongDraw) {
    std::map<int, std::string> seen;  // parity -> music
    // Tries seeds until both parities have turned up, 12 at most. A later seed with a parity
    // already seen overwrites that entry.
    for (long seed = 1; seed <= 12 && seen.size() < 2; ++seed) {
        engine::SystemRandom same(seed);
        const int parity = int(same.strong() % 2);
        Quiz quiz({.code = "EN", .fixtureFolder = "", .seed = seed});
        quiz.open();
        const auto& records = quiz.harness->audio().records();
        auto music = std::find_if(records.begin(), records.end(), [](const auto& r) {
            return r.call == engine::RecordingAudio::Call::PlayMusic;
        });
        ASSERT_NE(music, records.end());
        EXPECT_TRUE(music->loop);
        seen[parity] = music->path;
    }
    // Both parities must be present before the map is indexed, since operator[] would add an empty
    // entry for a missing one.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "music/GameScene1.mp3");
    EXPECT_EQ(seen[1], "music/GameScene2.mp3");
}

// Stage 2 has two cleared quests. The clear of quest 4 in stage 1 is there to show that other
// stages are left out of the count.
TEST(QuestSetup, TheCountersShowClearedQuestsOfTheStageAndTheCoins) {
    Quiz quiz;
    quiz.data().setStageQuestClear(ContentFiles::kMode, 2, 4);
    quiz.data().setStageQuestClear(ContentFiles::kMode, 2, 30);
    quiz.data().setStageQuestClear(ContentFiles::kMode, 1, 4);
    quiz.open(2, 1);
    EXPECT_EQ(quiz.board()->stageClearLabel->string(), "2");
    EXPECT_EQ(quiz.board()->coinLabel->string(), "200");
    quiz.data().setUserCoinDiff(15);
    EXPECT_EQ(quiz.board()->coinLabel->string(), "200");  // only the next frame shows it
    quiz.harness->step();
    EXPECT_EQ(quiz.board()->coinLabel->string(), "215");
}
