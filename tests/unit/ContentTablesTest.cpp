// The content tables are parsed once per language and shared by every scene that reads them.
#include <gtest/gtest.h>

#include "game/data/ContentFiles.h"
#include "game/data/ContentTables.h"
#include "game/data/HCSVFile.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/HeadlessHarness.h"

namespace {

// content has to be declared before h: members are built in order, and the options for h read
// content.path().
struct ContentTablesTest : ::testing::Test {
    test::ContentFolder content;
    test::HeadlessHarness h{[this] {
        test::HarnessOptions o;
        o.fixtureFolder = content.path();
        o.useAssetRoot = false;
        return o;
    }()};
    // Parsed tables outlive a test, so they are dropped before and after each one; otherwise a
    // test could see rows from another's folder.
    ContentTablesTest() { ContentTables::reset(); }
    ~ContentTablesTest() override { ContentTables::reset(); }
};

}  // namespace

TEST_F(ContentTablesTest, ATableIsReadOncePerLanguage) {
    content.write("data/EN/StageDataNormal.csv", "1,a\n2,b\n");
    content.write("data/JP/StageDataNormal.csv", "1,x\n");
    EXPECT_EQ(ContentTables::of("EN").stageCount(), 2);
    // EN is still the current language, so the new third row must stay unseen until the language
    // has changed.
    content.write("data/EN/StageDataNormal.csv", "1,a\n2,b\n3,c\n");
    EXPECT_EQ(ContentTables::of("EN").table(ContentFiles::kStageFile).getRows(), 2) << "parsed again";
    EXPECT_EQ(ContentTables::of("JP").stageCount(), 1);
    // Back to English: the language changed twice, so its tables are read afresh.
    EXPECT_EQ(ContentTables::of("EN").stageCount(), 3);
    EXPECT_EQ(ContentTables::of("EN").table(ContentFiles::kStageFile).getData(2, 1), "c");
}

TEST_F(ContentTablesTest, TagsAreIndexedByGlobalQuestNumber) {
    content.write("data/EN/StageDataNormal.csv", "1\n");
    std::string quests;
    for (int m = 1; m <= 30; ++m) {
        std::string first = std::to_string(m);
        // The unknown tag is dropped while order and repeats are kept, so songs, level1, bogus,
        // songs becomes 0, 9, 0.
        if (m == 1) first += ",songs,level1,bogus,songs";
        if (m == 30) first += ",zuno_m,,groups\r";
        // The third line holds a comma because an empty one would add no row, and the quests would
        // no longer be three rows apart.
        quests += first + "\nA\n,\n";
    }
    content.write("data/EN/QuestDataNormal.csv", quests);
    ContentTables& tables = ContentTables::of("EN");
    EXPECT_EQ(tables.tagKinds(1), (std::vector<int8_t>{0, 9, 0}));
    EXPECT_EQ(tables.tagKinds(30), (std::vector<int8_t>{8}));  // an empty cell ends the tags
    EXPECT_TRUE(tables.tagKinds(2).empty());
    EXPECT_TRUE(tables.tagKinds(31).empty());
    EXPECT_TRUE(tables.tagKinds(0).empty());
}

// Prepared ahead (the loading overlay does it): read at once, parsed on another thread, the same
// cells when asked for; a file that cannot be read is opened (and reported) as usual when asked for.
TEST_F(ContentTablesTest, APreparedTableIsTheTableItsFileGives) {
    std::string quests;
    for (int m = 1; m <= 3000; ++m) quests += std::to_string(m) + ",songs\n\"A,B\",C\n,\n";
    content.write("data/EN/QuestDataNormal.csv", quests);
    content.write("data/EN/StageDataNormal.csv", "1,a\n");
    ContentTables& tables = ContentTables::of("EN");
    tables.prepare({ContentFiles::kQuestFile, ContentFiles::kStageFile, ContentFiles::kWordFile});
    content.write("data/EN/QuestDataNormal.csv", "changed\n");  // read already
    const HCSVFile& prepared = tables.table(ContentFiles::kQuestFile);
    HCSVFile opened(",");
    opened.appendText(quests);
    EXPECT_EQ(prepared.rows(), opened.rows());
    EXPECT_EQ(prepared.getData(3 * 2999 + 1, 0), "A,B");
    EXPECT_EQ(tables.stageCount(), 1);
    EXPECT_EQ(tables.table(ContentFiles::kWordFile).getRows(), 0);
    EXPECT_TRUE(h.logged("data/EN/WordData.csv")) << "the missing file is reported when it is asked for";
}

TEST(HCSVFileSharing, ACopySharesTheCellsAndGrowsApartWhenAppendedTo) {
    HCSVFile table(",");
    table.appendText("a,b\nc\n");
    HCSVFile copy = table;
    EXPECT_EQ(copy.getData(1, 0), "c");
    // Appending has to give the copy cells of its own; if they were still shared, the new row
    // would show up in table as well.
    copy.appendText("d,e\n");
    EXPECT_EQ(copy.getRows(), 3);
    EXPECT_EQ(table.getRows(), 2);
    EXPECT_EQ(table.getData(0, 1), "b");
    table.appendText("x\n");
    EXPECT_EQ(copy.getData(2, 1), "e");
    EXPECT_EQ(table.getData(2, 0), "x");
}
