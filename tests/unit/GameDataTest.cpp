/*
 * Checks saved progress and the figures derived from it: coins, quest clears, stage unlocks, sound
 * switches and achievement counts. Fixture tests work on a new harness store and small CSV files
 * in a temporary folder; they change values through GameData and look at the raw keys, or plant
 * raw keys and read through GameData. GameData is one object for the whole process, so its run
 * state is reset around each fixture test. The last tests do without the fixture: one converts
 * decimal text, the other opens the same store file twice to show that progress outlives a
 * session.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/AchievementKinds.h"
#include "game/data/Base64.h"
#include "game/data/ContentFiles.h"
#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"
#include "tests/support/HeadlessHarness.h"

namespace {

namespace fs = std::filesystem;

// Process id and test name keep parallel runs and different tests apart. Call it only while a test
// is running, SetUp included: outside one, current_test_info() is null.
fs::path tempFolder(const std::string& stem) {
    return fs::temp_directory_path() / (stem + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// The form in which the coin balance is stored: its decimal text, encoded twice. Tests use it both
// to plant a balance and to check what was written.
std::string doubleBase64(const std::string& text) {
    return saveData(saveData(text));
}

// Gives each test its own folder and store. The GameData object itself is shared by all tests, so
// whatever resetRunState leaves alone would carry over to the next one.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = tempFolder("lumo-gamedata-");
        fs::create_directories(folder_ / "data" / "EN");
        test::HarnessOptions options;
        options.fixtureFolder = folder_.string();
        options.useAssetRoot = false;
        harness_ = std::make_unique<test::HeadlessHarness>(options);
        data().resetRunState();
        // Must follow the reset, which sets the language to "NONE"; the tests' files lie in
        // data/EN.
        data().languageCode = "EN";
    }
    void TearDown() override {
        // The order matters: run state goes while the harness still stands, then the harness with
        // its store, and last the folder they worked on.
        data().resetRunState();
        harness_.reset();
        fs::remove_all(folder_);
    }
    // Static, so lambdas without a capture, such as counts further down, can call it.
    static GameData& data() { return *GameData::getInstance(); }
    engine::KeyValueStore& store() { return harness_->store(); }
    // Writes to the EN folder only; a test that needs another language makes that folder itself.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / "data" / "EN" / name, std::ios::binary) << text;
    }

    fs::path folder_;
    std::unique_ptr<test::HeadlessHarness> harness_;
};

// The 200 is what a missing key reads as, so reading must leave the store untouched. The first
// change starts from it, 200 + 30 = 230, and only then does the key appear and the changed flag
// rise.
TEST_F(GameDataTest, FreshStoreHas200CoinsWithoutWritingTheKey) {
    EXPECT_EQ(data().getUserCoin(), 200);
    EXPECT_FALSE(store().contains("iUserCoin"));
    EXPECT_FALSE(data().isCoinChanged);

    data().setUserCoinDiff(30);
    EXPECT_EQ(data().getUserCoin(), 230);
    EXPECT_EQ(store().getString("iUserCoin", ""), doubleBase64("230"));
    EXPECT_TRUE(data().isCoinChanged);
}

TEST_F(GameDataTest, CoinBalanceStaysBetweenZeroAndIntMax) {
    struct Case {
        const char* name;
        int start;
        int diff;
        int expected;
    };
    // The result is held within 0 and INT_MAX. For instance INT_MAX - 10 plus 100 would overflow
    // an int, so the sum has to be bounded before it is stored as one.
    const Case kCases[] = {
        {"charge above the balance", 200, -500, 0},
        {"charge of everything", 30, -30, 0},
        {"lowest diff", 200, INT_MIN, 0},
        {"credit past the top saturates", INT_MAX - 10, 100, INT_MAX},
        {"largest credit on a large balance", INT_MAX, INT_MAX, INT_MAX},
        {"ordinary credit", 945, 945, 1890},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Planted behind GameData's back, so the balance has to be taken from the store and not
        // from a remembered value.
        store().setString("iUserCoin", doubleBase64(std::to_string(c.start)));
        data().setUserCoinDiff(c.diff);
        EXPECT_EQ(data().getUserCoin(), c.expected);
        EXPECT_EQ(store().getString("iUserCoin", ""), doubleBase64(std::to_string(c.expected)));
    }
}

TEST_F(GameDataTest, DamagedCoinValueReadsZeroAndTheNextChangeRepairsIt) {
    struct Case {
        const char* name;
        std::string stored;
        int reads;
    };
    // Two kinds of damage read differently: text that decodes but holds no number gives 0, while a
    // value that decodes to nothing gives the 200 of a missing key. A number with text after it
    // keeps its leading digits.
    const Case kCases[] = {
        {"decodes to text without a number", doubleBase64("abc"), 0},
        {"single Base64 only", saveData("230"), 0},
        {"decodes to nothing", "%%%%", 200},
        {"number with trailing text", doubleBase64("77xyz"), 77},
        {"negative", doubleBase64("-500"), 0},
        {"below the int range", doubleBase64("-99999999999"), 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        store().setString("iUserCoin", c.stored);
        EXPECT_EQ(data().getUserCoin(), c.reads);
        data().setUserCoinDiff(5);
        // The change builds on the value as read, not as stored: a stored -500 reads 0, so adding
        // 5 gives 5. The rewritten key is then well formed again.
        EXPECT_EQ(data().getUserCoin(), c.reads + 5);
        EXPECT_EQ(store().getString("iUserCoin", ""), doubleBase64(std::to_string(c.reads + 5)));
    }
}

// A clear key is the mode, the stage, a literal "00" and the quest without padding. Stage 1 quest
// 10 gives Normal10010 and stage 10 quest 1 gives Normal10001, so swapped numbers stay apart.
// These keys hold players' saved progress; a change of format would lose it.
TEST_F(GameDataTest, QuestClearAndUnlockKeys) {
    data().setStageQuestClear(ContentFiles::kMode, 1, 10);
    EXPECT_EQ(store().getInt("Normal10010", 0), 1);
    EXPECT_EQ(data().getIsStageQuestClear(ContentFiles::kMode, 1, 10), 1);
    EXPECT_EQ(data().getIsStageQuestClear(ContentFiles::kMode, 10, 1), 0);
    data().setStageQuestClear(ContentFiles::kMode, 10, 1);
    EXPECT_EQ(store().getInt("Normal10001", 0), 1);
    data().setStageQuestClear(ContentFiles::kMode, 2, 5);
    EXPECT_EQ(store().getInt("Normal2005", 0), 1);
    EXPECT_EQ(GameData::questClearKey(ContentFiles::kMode, 1, 12), "Normal10012");
    EXPECT_EQ(GameData::stageUnlockKey(ContentFiles::kMode, 3), "isStageNormal3Unlock");

    // The query also writes: the first call for a stage answers 0 and stores 1, so the second
    // answers 1. Stage 4 still gets its own first 0. A caller that asks twice can't tell a newly
    // opened stage any more.
    EXPECT_EQ(data().isStageUnlock(ContentFiles::kMode, 3), 0);
    EXPECT_EQ(store().getInt("isStageNormal3Unlock", 0), 1);
    EXPECT_EQ(data().isStageUnlock(ContentFiles::kMode, 3), 1);
    EXPECT_EQ(data().isStageUnlock(ContentFiles::kMode, 4), 0);
}

TEST_F(GameDataTest, ClearedCountsTakeOnlyStoredOnesAndAPaidMarkComesWithItsCoins) {
    for (int q : {1, 2, 30}) data().setStageQuestClear(ContentFiles::kMode, 1, q);
    data().setStageQuestClear(ContentFiles::kMode, 2, 7);
    store().setInt("Normal1005", 7);  // tampered: not a clear
    store().setInt("Normal1006", INT_MAX);
    store().setInt("Normal1007", INT_MIN);
    for (int q : {5, 6, 7}) EXPECT_EQ(data().getIsStageQuestClear("Normal", 1, q), 0) << q;
    EXPECT_EQ(data().clearedInStage(1), 3);
    EXPECT_EQ(data().clearedInStage(2), 1);
    // Sums stages 1 up to the given number: 3 + 1 = 4 for two stages, 3 for one.
    EXPECT_EQ(data().clearedInStages(2), 4);
    EXPECT_EQ(data().clearedInStages(1), 3);

    // One call both stores the mark and adds the coins, here 200 + 50 = 250.
    data().markPaidAndAddCoins("isLikeRewarded", 50);
    EXPECT_EQ(store().getInt("isLikeRewarded", 0), 1);
    EXPECT_EQ(data().getUserCoin(), 250);
    EXPECT_TRUE(data().isCoinChanged);
    const std::vector<engine::LogLine> lines = harness_->logLines();
    auto says = [](const char* text) {
        return [text](const engine::LogLine& l) { return l.text.find(text) != std::string::npos; };
    };
    const auto paid = std::find_if(lines.begin(), lines.end(), says("isLikeRewarded paid, stored"));
    ASSERT_NE(paid, lines.end()) << "the mark is reported once written";
    // The search starts at the mark's line, so a coin line logged before it would not be found:
    // the log must report the mark first.
    EXPECT_NE(std::find_if(paid, lines.end(), says("coins 250 stored")), lines.end());
}

TEST_F(GameDataTest, MusicAndSoundSwitches) {
    EXPECT_EQ(data().getIsMusicOn(), 1);
    EXPECT_EQ(data().getIsSoundOn(), 1);
    // The setter changes the field and the stored key together; a key that was never written reads
    // as on.
    data().setIsMusicOn(0);
    EXPECT_EQ(data().isMusicOn, 0);
    EXPECT_EQ(store().getInt("isMusicOn", 1), 0);
    EXPECT_EQ(data().getIsSoundOn(), 1);  // the pairs are independent
    data().setIsSoundOn(0);
    EXPECT_EQ(store().getInt("isSoundOn", 1), 0);
    data().isMusicOn = 1;  // the field follows the store on the next read
    EXPECT_EQ(data().getIsMusicOn(), 0);
    EXPECT_EQ(data().isMusicOn, 0);
    data().setIsMusicOn(1);
    EXPECT_EQ(data().getIsMusicOn(), 1);
}

TEST_F(GameDataTest, AchievementDataCountsTagsOfClearedQuestsOnly) {
    std::string quests;
    // Each quest takes three rows, and its tags follow the number in the first. Quests are
    // numbered through the file with 30 to a stage, so 60 fill two stages and number 31 is stage
    // 2, quest 1.
    for (int m = 1; m <= 60; ++m) {
        std::string first = std::to_string(m);
        if (m == 1) first += ",songs,level1";
        if (m == 2) first += ",groups,groups,level2";  // a tag twice counts twice
        if (m == 3) first += ",unknown,,songs";        // an empty cell ends the tags
        if (m == 4) first += ",songs,songs";           // not cleared
        if (m == 31) first += ",veska_m,level8\r";     // CR LF line end
        quests += first + "\nA,B\n,\n";
    }
    write("QuestDataNormal.csv", quests);
    write("StageDataNormal.csv", "1\n2\n");
    // These are quests 1, 2, 3 and 31 of the file.
    for (const auto& [s, q] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}})
        data().setStageQuestClear(ContentFiles::kMode, s, q);
    store().setInt("Normal1004", 2);  // only exactly 1 is a clear

    int c[17];
    // The call adds to what the counters hold. Starting at 5 shows that: a call that set them from
    // zero would give 1 for songs instead of 6.
    for (int k = 0; k < 17; ++k) c[k] = 5;
    data().getAchievementData(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12],
                              c[13], c[14], c[15], c[16]);
    int expected[17];
    for (int k = 0; k < 17; ++k) expected[k] = 5;
    // From quest 1 alone: in quest 3 the tag stands behind an empty cell, and quest 4 is not
    // cleared. The tag "unknown" belongs to no counter.
    expected[0] += 1;   // songs
    expected[1] += 2;   // groups
    expected[5] += 1;   // veska_m
    expected[9] += 1;   // level1
    expected[10] += 1;  // level2
    expected[16] += 1;  // level8
    for (int k = 0; k < 17; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(c[k], expected[k]);
    }
    ASSERT_NE(data().questDataFile, nullptr);
    EXPECT_EQ(data().stageDataFile->getRows(), 2);
}

// Counted in full once, the counters then follow each clear: the same figures as a recount, a quest
// cleared again adds nothing, and a new language counts afresh.
TEST_F(GameDataTest, AchievementCountersFollowEachClear) {
    std::string quests;
    for (int m = 1; m <= 60; ++m)
        quests += std::to_string(m) + (m % 2 ? ",songs,level1" : ",groups") + "\nA\n,\n";
    write("QuestDataNormal.csv", quests);
    write("StageDataNormal.csv", "1\n2\n");
    auto counts = [] {
        // Zeroed for each call, because the figures are added to the array passed in.
        std::array<int, kAchievementCount> c{};
        data().getAchievementData(c);
        return c;
    };
    data().setStageQuestClear(ContentFiles::kMode, 1, 1);
    // The first call does the full count; clears made after it have to be followed one by one.
    EXPECT_EQ(counts()[0], 1);
    struct Clear {
        int stage, quest;
    };
    // The last two must not count. Stage 3 quest 1 would be quest 61, past the end of the file.
    // Stage 1 quest 31 must not spill over into quest 31, which is stage 2's first and tagged
    // songs: the songs figure would then be 3.
    for (const Clear c : {Clear{1, 2}, Clear{1, 3}, Clear{1, 3}, Clear{2, 30}, Clear{3, 1}, Clear{1, 31}})
        data().setStageQuestClear(ContentFiles::kMode, c.stage, c.quest);
    const std::array<int, kAchievementCount> followed = counts();
    EXPECT_EQ(followed[0], 2);  // quests 1 and 3; 3 cleared twice counts once
    EXPECT_EQ(followed[1], 2);  // quests 2 and 60
    EXPECT_EQ(followed[9], 2);  // level1 on the odd quests
    data().resetRunState();     // forget the counters: a full recount gives the same figures
    // The reset also dropped the language, and without it the recount would not find the EN files.
    data().languageCode = "EN";
    EXPECT_EQ(counts(), followed);

    fs::create_directories(folder_ / "data/DE");
    std::ofstream(folder_ / "data/DE/StageDataNormal.csv") << "1\n";
    // The file ends on quest 2's first row: its answer lines are missing, its tags still count.
    std::ofstream(folder_ / "data/DE/QuestDataNormal.csv") << "1,level8\nA\n,\n2,veska_m\n";
    // Clear keys carry no language, so quests 1 and 2 of stage 1 are still cleared here. With the
    // German tags they give one level8 and one veska_m, and no songs are left over from EN.
    data().languageCode = "DE";
    const std::array<int, kAchievementCount> de = counts();
    EXPECT_EQ(de[16], 1);
    EXPECT_EQ(de[5], 1);
    EXPECT_EQ(de[0], 0);
}

// Past 100 stages the sum over every stage comes from the counts kept with the achievement counters;
// it stays the store's sum through clears, a clear marked by a payment and a claim paid.
TEST_F(GameDataTest, ClearsOverALongStageFileFollowTheStore) {
    std::string stages, quests;
    for (int s = 1; s <= 120; ++s) stages += std::to_string(s) + "\n";
    for (int m = 1; m <= 120 * 30; ++m) quests += std::to_string(m) + ",songs\nA\n,\n";
    write("StageDataNormal.csv", stages);
    write("QuestDataNormal.csv", quests);
    // Steps of 7 from 1 to 120 mark 18 stages, one quest in each. s % 30 + 1 stays within 1 to 30:
    // stage 8 gets quest 9, stage 120 gets quest 1.
    for (int s = 1; s <= 120; s += 7)
        store().setInt(GameData::questClearKey(ContentFiles::kMode, s, s % 30 + 1), 1);
    store().setInt(GameData::questClearKey(ContentFiles::kMode, 3, 4), 9);  // tampered: no clear
    // The reference figure, added up stage by stage, to compare with the sum over all 120 at once.
    auto storeSum = [&] {
        int n = 0;
        for (int s = 1; s <= 120; ++s) n += data().clearedInStage(s);
        return n;
    };
    std::array<int, kAchievementCount> counts{};
    // Called for its side effect; the figures themselves are not looked at.
    data().getAchievementData(counts);  // the counts are kept from here on
    EXPECT_EQ(data().clearedInStages(120), storeSum());
    data().setStageQuestClear(ContentFiles::kMode, 110, 5);
    data().setStageQuestClear(ContentFiles::kMode, 110, 5);  // again: no second count
    EXPECT_EQ(data().clearedInStages(120), storeSum());
    // The paid mark is itself a quest's clear key, so it has to raise the kept counts just as
    // setStageQuestClear does.
    data().markPaidAndAddCoins(GameData::questClearKey(ContentFiles::kMode, 111, 6), 5);
    EXPECT_EQ(data().clearedInStages(120), storeSum());
    // This mark is no clear key, so the sum must stay as it was.
    data().markPaidAndAddCoins("isAchievementsongs50Get", 100);
    EXPECT_EQ(data().clearedInStages(120), storeSum());
    // 120 / 7 + 1 = 18 planted clears, plus stage 110 quest 5 and stage 111 quest 6, makes 20. The
    // tampered 9 in stage 3 adds nothing.
    EXPECT_EQ(data().clearedInStages(120), 120 / 7 + 1 + 2);
}

TEST_F(GameDataTest, NetworkStateComesFromTheHost) {
    EXPECT_FALSE(data().isNetWork());  // no host method: the default
    bool online = true;
    // The lambda holds online by reference, so the change below shows that the host is asked again
    // on each call and no answer is kept.
    harness_->bridge().registerBool(AppActivityClassName, "isNetwork", [&] { return online; });
    EXPECT_TRUE(data().isNetWork());
    online = false;
    EXPECT_FALSE(data().isNetWork());
}

TEST_F(GameDataTest, ResetRunStatePutsRunFieldsBack) {
    GameData& d = data();
    // The fields set here all get a value other than their default, so one that the reset forgot
    // would show.
    d.isLogoShown = 1;
    d.isUpdateChecked = 1;
    d.isCoinChanged = true;
    d.languageCode = "JP";
    d.isMusicOn = 0;
    d.isSoundOn = 0;
    d.currentStage = 4;
    d.currentQuest = 17;
    d.achievementCount = 3;
    d.resetRunState();
    EXPECT_EQ(d.isLogoShown, 0);
    EXPECT_EQ(d.isUpdateChecked, 0);
    EXPECT_FALSE(d.isCoinChanged);
    EXPECT_EQ(d.languageCode, "NONE");
    EXPECT_EQ(d.isMusicOn, 1);
    EXPECT_EQ(d.isSoundOn, 1);
    EXPECT_EQ(d.currentStage, 1);
    EXPECT_EQ(d.currentQuest, 1);
    EXPECT_EQ(d.achievementCount, 17);
    EXPECT_EQ(d.questDataFile, nullptr);
}

TEST(Conversions, DecimalTextBothWays) {
    EXPECT_EQ(Convert2String(0), "0");
    EXPECT_EQ(Convert2String(-42), "-42");
    EXPECT_EQ(Convert2String(INT_MAX), "2147483647");
    struct Case {
        const char* text;
        int value;
    };
    // Leading white space is skipped, a sign must stand directly before the digits, and reading
    // stops at the first other character: "1.9" gives 1 and "- 3" gives 0. Numbers outside the int
    // range end at its nearest limit.
    const Case kCases[] = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+", 0},
        {"12", 12},
        {"  \t\n12", 12},
        {"+7", 7},
        {"-35", -35},
        {"12abc", 12},
        {"3 4", 3},
        {"1.9", 1},
        {"- 3", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // No case expects 123, so a conversion that left the target alone when it found no number
        // would fail.
        int value = 123;
        convertFromString(value, c.text);
        EXPECT_EQ(value, c.value);
    }
}

// Progress lives in the store's file: a Director over a store reopened on the same file sees it.
TEST(GameDataPersistence, WritesSurviveReopeningTheStore) {
    const fs::path folder = tempFolder("lumo-reopen-");
    fs::create_directories(folder);
    const std::string file = (folder / "progress.db").string();
    // One run of the game: everything is built anew and torn down on return, so two sessions share
    // just the file and the GameData object. A failed ASSERT leaves this lambda only; the test
    // itself goes on.
    auto session = [&](const std::function<void(GameData&)>& body) {
        engine::HeadlessPlatform platform;
        engine::Files files;
        auto store = engine::SqliteKeyValueStore::open(file);
        ASSERT_NE(store, nullptr);
        engine::NativeHostBridge bridge;
        engine::FixedClock clock(0);
        engine::FixedLocale locale("en");
        engine::SystemRandom random(1);
        // Services takes plain pointers. The objects are declared before the director, so they are
        // destroyed after it.
        engine::Services services{store.get(), &files, &bridge, &random, &clock, &locale};
        engine::Director director(platform, services);
        // The object remembers the session before; the reset makes the second session start from
        // defaults, so what it reads back has to come from the file.
        GameData::getInstance()->resetRunState();
        body(*GameData::getInstance());
    };
    session([](GameData& d) {
        // This query is what stores the unlock that the second session reads as 1.
        EXPECT_EQ(d.isStageUnlock(ContentFiles::kMode, 2), 0);
        d.setUserCoinDiff(30);
        d.setStageQuestClear(ContentFiles::kMode, 1, 7);
        d.setIsMusicOn(0);
        d.setIsSoundOn(0);
    });
    session([](GameData& d) {
        EXPECT_EQ(d.isStageUnlock(ContentFiles::kMode, 2), 1);
        EXPECT_EQ(d.getUserCoin(), 230);
        EXPECT_EQ(d.getIsStageQuestClear(ContentFiles::kMode, 1, 7), 1);
        EXPECT_EQ(d.getIsMusicOn(), 0);
        EXPECT_EQ(d.getIsSoundOn(), 0);
    });
    fs::remove_all(folder);
}

}  // namespace
