// Answers whose letters the fillers never offer stand out on the board: the checker warns.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ContentFolder.h"
#include "tools/content_check/FillerCheck.h"

namespace {

TEST(FillerCheckTest, AnswerLettersMissingFromTheFillersAreWarnedPerLanguage) {
    struct Case {
        const char* name;
        const char* fillers;
        int warned;
        const char* said;
    };
    // quest 1: CAB with a star mark, quest 2: 蘇妮 (marks are never fillers)
    const Case kCases[] = {
        {"every letter offered", "A,B,C,蘇,妮,Z", 0, ""},
        {"one letter missing", "A,C,蘇,妮", 1, "\"B\" of quest 1"},
        {"letters of two answers missing", "A,B", 2, "\"C\" of quest 1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::ContentFolder folder;
        folder.write("data/TW/StageDataNormal.csv", "Stage 1\n");
        folder.write("data/TW/QuestDataNormal.csv",
                     "1,songs\nC,@S,A,B,,,,,,\n,,,,,,,,,\n2,songs\n,,,,蘇,妮\n,,,,,,,,,\n");
        folder.write("data/TW/WordData.csv", std::string(c.fillers) + "\n");
        content_check::Report report;
        EXPECT_EQ(content_check::checkFillerCover(folder.path(), report), c.warned);
        ASSERT_EQ(report.warnings(), c.warned ? 1 : 0);
        EXPECT_EQ(report.errors(), 0);
        if (c.warned) {
            EXPECT_NE(report.problems[0].message.find(c.said), std::string::npos)
                << report.problems[0].message;
        }
    }
}

}  // namespace
