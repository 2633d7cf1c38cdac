// Whether the tags of a pack let every achievement be earned, counted as the game counts them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ContentFolder.h"
#include "tools/content_check/TierCheck.h"

namespace {

using content_check::Report;

// A quest table of `n` quests, quest m tagged by `tags(m)` (a comma-separated list, may be empty).
template <class Tags>
std::string questTable(int n, Tags tags) {
    std::string text;
    // Quests count from 1 and each takes three lines: its number with its tags, the text `A`, and
    // a lone comma. Quest 3 tagged `songs` starts with "3,songs"; with no tags the number stands
    // without a trailing comma.
    for (int m = 1; m <= n; ++m) {
        const std::string t = tags(m);
        text += std::to_string(m) + (t.empty() ? "" : "," + t) + "\nA\n,\n";
    }
    return text;
}

// One line per stage. The tests pair these eight with 240 quests, so level1 to level8 get 30
// quests each.
constexpr const char* kEightStages = "S1\nS2\nS3\nS4\nS5\nS6\nS7\nS8\n";

// Just enough of every tag for each first tier, in 60 quests.
std::string enough(int m) {
    // Quests 1 to 50 give 50 songs and 51 to 60 give 10 groups. The ranges below count the same
    // way: 11 to 14 is four pell_m, the fewest that pass. Moving a bound changes the counts the
    // tests expect.
    std::string t = m <= 50 ? "songs" : "groups";
    if (m <= 9) t += ",veska_m";
    if (m > 10 && m <= 14) t += ",pell_m";
    if (m > 14 && m <= 19) t += ",quor_m";
    if (m > 20 && m <= 27) t += ",zuno_m";
    if (m > 30 && m <= 35) t += ",veska_s";
    if (m > 35 && m <= 40) t += ",quor_s";
    if (m > 40 && m <= 45) t += ",drin_s";
    // Integer division keeps 30 quests to a level: quest 30 gives 29 / 30 + 1 = 1, quest 31 gives
    // 2.
    return t + ",level" + std::to_string((m - 1) / 30 + 1);
}

TEST(TierCheckTest, EveryFirstTierReachableIsCleanAndReachIsCounted) {
    test::ContentFolder folder;
    folder.write("data/EN/StageDataNormal.csv", kEightStages);
    folder.write("data/EN/QuestDataNormal.csv", questTable(240, [](int m) {
                     return m <= 60 ? enough(m) : "songs,level" + std::to_string((m - 1) / 30 + 1);
                 }));
    Report report;
    const auto reach = content_check::checkAchievementTiers(folder.path(), report);
    EXPECT_EQ(report.errors(), 0);
    // Songs, groups, seven tags ending in _m or _s, and eight levels; the indices below depend on
    // this order.
    ASSERT_EQ(reach.size(), 17u);
    EXPECT_EQ(reach[0].tag, "songs");
    // 50 from enough() plus the 180 quests from 61 to 240.
    EXPECT_EQ(reach[0].quests, 230);
    EXPECT_EQ(reach[0].reachable, 4);   // 50, 100, 150, 200 of 20 tiers
    EXPECT_EQ(reach[1].reachable, 2);   // 10 groups: 5 and 10
    EXPECT_EQ(reach[16].reachable, 1);  // level8: 30 of 30
}

TEST(TierCheckTest, AnAchievementThatCannotBeEarnedIsRefusedPerLanguage) {
    struct Case {
        const char* name;
        std::string (*tags)(int);
        const char* said;
    };
    // Each row alters one quest but keeps its songs and level1, so a single count falls. Without
    // quest 12, pell_m drops from 4 to 3. In the second row the empty field ends the tags, so the
    // veska_m behind it is lost and 9 becomes 8.
    const Case kCases[] = {
        {"one pell member short", [](int m) { return m == 12 ? std::string("songs,level1") : enough(m); },
         "found 3 quests tagged pell_m, expected at least 4"},
        {"a tag after a gap counts for nothing",
         [](int m) { return m == 1 ? std::string("songs,level1,,veska_m") : enough(m); },
         "found 8 quests tagged veska_m, expected at least 9"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::ContentFolder folder;
        folder.write("data/EN/StageDataNormal.csv", kEightStages);
        folder.write("data/EN/QuestDataNormal.csv", questTable(240, [&](int m) {
                         return m <= 60 ? c.tags(m) : "level" + std::to_string((m - 1) / 30 + 1);
                     }));
        // The KO pack is complete, so the one error has to come from EN. Were the packs counted
        // together, KO's tags would hide the shortage.
        folder.write("data/KO/StageDataNormal.csv", kEightStages);
        folder.write("data/KO/QuestDataNormal.csv", questTable(240, [](int m) {
                         return m <= 60 ? enough(m) : "level" + std::to_string((m - 1) / 30 + 1);
                     }));
        Report report;
        (void)content_check::checkAchievementTiers(folder.path(), report);
        ASSERT_EQ(report.errors(), 1)
            << report.problems[0].message << " / " << report.problems.back().message;
        EXPECT_NE(report.problems[0].file.find("EN"), std::string::npos) << report.problems[0].file;
        EXPECT_NE(report.problems[0].message.find(c.said), std::string::npos) << report.problems[0].message;
    }
}

TEST(TierCheckTest, APackShorterThanTheLevelsIsOnlyWarned) {
    test::ContentFolder folder;
    // With one stage instead of eight, shortages that are errors above become warnings.
    folder.write("data/EN/StageDataNormal.csv", "Stage 1\n");
    folder.write("data/EN/QuestDataNormal.csv",
                 questTable(30, [](int) { return std::string("songs,level1"); }));
    Report report;
    (void)content_check::checkAchievementTiers(folder.path(), report);
    EXPECT_EQ(report.errors(), 0);
    // 17 achievements less level1, which has its 30 quests; songs has only 30 of the 50 it needs.
    EXPECT_EQ(report.warnings(), 16);  // every achievement but level1
    EXPECT_NE(report.problems[0].message.find("(in a pack of 1 stages)"), std::string::npos);
}

}  // namespace
