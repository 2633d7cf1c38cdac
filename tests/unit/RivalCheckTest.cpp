// A rival answer that fills the slots and that the tiles spell lets a player solve a quest without
// reading its picture the intended way: the checker refuses it and names it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/support/ContentFolder.h"
#include "tools/content_check/RivalCheck.h"

namespace {

namespace fs = std::filesystem;

// Joins the problems one per line. The tests stream it into failed error counts, so a wrong number
// shows up with the messages behind it.
std::string problemsText(const content_check::Report& report) {
    std::string text;
    for (const auto& p : report.problems) text += content_check::format(p) + "\n";
    return text;
}

// Puts a comma before each cell but the first, so the row has no trailing comma and a caller can
// append its own. repeated("X", 19) + ",O" is a row of 20 cells with one O.
std::string repeated(const std::string& cell, int n) {
    std::string row;
    for (int i = 0; i < n; ++i) row += (i ? "," : "") + cell;
    return row;
}

// Each expected value is worked out by hand as if the 18 fillers were independent draws from the
// list, and must agree with rivalShare to within 0.02.
TEST(RivalCheckTest, SharesFollowTheGameFillerRule) {
    // CAT leaves 18 fillers; a rival short of one O is spelled when some filler is an O.
    const std::vector<std::string> answer = {"C", "A", "T"};
    struct Case {
        const char* name;
        std::vector<std::string> fillers;
        std::vector<std::string> rival;
        double expected;
    };
    // One O in 200 gives a chance of 1 - 0.995^18, about 0.086, that at least one of the 18
    // fillers is an O.
    std::vector<std::string> rare(199, "X");
    rare.push_back("O");
    // One O in 20 gives about 0.603 for a rival short of one O. OOT needs two, since only its T
    // comes from the answer, so the chances of no O and of exactly one are both taken off, which
    // leaves about 0.226.
    std::vector<std::string> common(19, "X");
    common.push_back("O");
    const Case kCases[] = {
        {"an anagram of the answer", {"X"}, {"A", "C", "T"}, 1.0},
        {"a letter no filler offers", {"X", "Y"}, {"C", "O", "T"}, 0.0},
        {"every filler the missing letter", {"O"}, {"C", "O", "T"}, 1.0},
        {"one filler in 200", rare, {"C", "O", "T"}, 1 - std::pow(199.0 / 200, 18)},
        {"one filler in 20", common, {"C", "O", "T"}, 1 - std::pow(19.0 / 20, 18)},
        {"two of a rare letter",
         common,
         {"O", "O", "T"},
         1 - std::pow(0.95, 18) - 18 * 0.05 * std::pow(0.95, 17)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(content_check::rivalShare(answer, c.fillers, c.rival, 4000, 7), c.expected, 0.02);
    }
    // Spaces do not count as letters. In the next check the punctuation mark is dropped too, and
    // each multi-byte character counts as one letter.
    EXPECT_EQ(content_check::rivalLetters("TEDDY BEAR"), content_check::rivalLetters("TEDDYBEAR"));
    EXPECT_EQ(content_check::rivalLetters("月、光").size(), 2u);
}

// Writes a small content folder for each case, with quest 1 answered by CAT and quest 2 by DOG,
// and rivals listed for quest 1 alone. The fillers decide the verdict for COT: one O in 200 (about
// 0.086) passes and one in 20 (about 0.603) is refused.
TEST(RivalCheckTest, ASpellableRivalOfTheSlotCountIsRefusedAndNamed) {
    struct Case {
        const char* name;
        const char* rivals;  // the cells after "1,p1,EN,"
        std::string fillers;
        int refused;
        const char* said;  // in the one error, or the weakest rival when none
    };
    // In the anagram case DOG has the right length but cannot be spelled from C, A, T and X, so
    // ACT alone is refused. In the last case COAT could be spelled with the filler O, yet its four
    // letters do not fit three slots.
    const Case kCases[] = {
        {"a rival the fillers cannot spell", "COT", "X,Y", 0, "COT"},
        {"a rare extra letter stays under the limit", "COT", repeated("X", 199) + ",O", 0, "COT"},
        {"a common extra letter", "COT", repeated("X", 19) + ",O", 1,
         "the rival \"COT\" fills the 3 slots of CAT"},
        {"an anagram", "DOG,ACT", "X", 1, "quest 1 (p1) EN: the rival \"ACT\""},
        {"a rival of another slot count is never checked", "COAT,DOG", "O", 0, "DOG"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::ContentFolder folder;
        folder.write("data/EN/StageDataNormal.csv", "Stage 1,p1,p2\n");
        // Each quest takes three rows here, and the second holds the answer with one letter per
        // cell.
        folder.write("data/EN/QuestDataNormal.csv",
                     "1,songs\n,,,C,A,T\n,,,,,,,,,\n2,songs\n,,,,D,O,G\n,,,,,,,,,\n");
        folder.write("data/EN/WordData.csv", c.fillers + "\n");
        folder.write("data/PicRivalsData.csv", std::string("1,p1,EN,") + c.rivals + "\n");
        content_check::Report report;
        const auto languages = content_check::checkRivals(folder.path(), {}, report);
        ASSERT_EQ(languages.size(), 1u);
        EXPECT_EQ(languages[0].refused, c.refused);
        // Must stop the test on a mismatch, because the branch below reads problems[0].
        ASSERT_EQ(report.errors(), c.refused) << problemsText(report);
        if (c.refused) {
            EXPECT_NE(report.problems[0].message.find(c.said), std::string::npos)
                << report.problems[0].message;
            EXPECT_EQ(report.problems[0].row, 1);
        } else {
            // A single entry also shows that COAT was left out, not merely ranked behind DOG.
            ASSERT_EQ(languages[0].weakest.size(), 1u);
            EXPECT_EQ(languages[0].weakest[0].rival, c.said);
        }
    }
}

// Each row has one cell at fault, and the reported column, counted from 1, must point at it:
// quest, picture, language, then the rivals.
TEST(RivalCheckTest, RowsThatDoNotNameAQuestOfTheTablesAreRefused) {
    struct Case {
        const char* row;
        int column;
        const char* said;
    };
    const Case kCases[] = {
        {"1,p1,XX,COT", 3, "found the language \"XX\""},
        {"3,p3,EN,COT", 1, "expected a quest number from 1 to 2"},
        {"2,p1,EN,COT", 2, "expected the picture p2 of quest 2"},
        {"1,p1,EN,CAT", 4, "expected a rival other than the answer CAT"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.row);
        test::ContentFolder folder;
        folder.write("data/EN/StageDataNormal.csv", "Stage 1,p1,p2\n");
        folder.write("data/EN/QuestDataNormal.csv",
                     "1,songs\n,,,C,A,T\n,,,,,,,,,\n2,songs\n,,,,D,O,G\n,,,,,,,,,\n");
        folder.write("data/EN/WordData.csv", "X\n");
        folder.write("data/PicRivalsData.csv", std::string(c.row) + "\n");
        content_check::Report report;
        (void)content_check::checkRivals(folder.path(), {}, report);
        // The row for quest 3 also names an unknown picture, so a single error shows that a bad
        // quest number is not followed by a second complaint about the same row.
        ASSERT_EQ(report.errors(), 1) << problemsText(report);
        EXPECT_EQ(report.problems[0].column, c.column);
        EXPECT_NE(report.problems[0].message.find(c.said), std::string::npos) << report.problems[0].message;
    }
}

// Runs the same checker over the generated content pack, and skips when the data folder has not
// been built.
TEST(ShippedContent, NoRivalIsSpelledOnMoreThanATenthOfBoards) {
    const fs::path data = fs::path(LUMO_ASSET_ROOT) / "data";
    if (!fs::is_directory(data))
        GTEST_SKIP() << "content pack not generated yet in " << data << " (build the assets target)";
    content_check::Report report;
    const auto languages = content_check::checkRivals(data, LUMO_ASSET_ROOT, report);
    EXPECT_EQ(languages.size(), 7u);
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        // Without this, a language whose rivals all have the wrong slot count would pass with
        // nothing refused.
        EXPECT_GT(l.sameSlots, 0) << "every language lists rivals that fill the slots";
        EXPECT_EQ(l.refused, 0);
    }
    EXPECT_EQ(report.errors(), 0) << problemsText(report);
}

}  // namespace
