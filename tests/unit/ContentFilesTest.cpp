/*
 * Pins the arithmetic that turns a stage and a quest into rows and columns of the content tables,
 * then reads small tables through the same functions. A stage and its quest first become one
 * global quest number, and each table's row follows from that: three rows a quest in the quest
 * file, two in the description file, one in the others. No file is opened here, since the text
 * goes straight into HCSVFile through appendText.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/ContentFiles.h"
#include "game/data/HCSVFile.h"

namespace {

namespace cf = ContentFiles;

TEST(ContentFiles, PathsAndRowsOfQuestOneOfStageTwo) {
    EXPECT_EQ(cf::path("TW", cf::kQuestFile), "data/TW/QuestDataNormal.csv");
    EXPECT_EQ(cf::path("EN", cf::kCategoryFile), "data/EN/GuessWhatData.csv");
    // Thirty quests a stage, counted from 1: (2 - 1) * 30 + 1 = 31.
    const int m = cf::globalQuest(2, 1);
    EXPECT_EQ(m, 31);
    EXPECT_EQ(cf::stageRow(2), 1);
    EXPECT_EQ(cf::stagePictureColumn(1), 1);
    // Thirty quests of three rows come before quest 31, so its head row is 30 * 3 = 90. Its 20
    // answer cells fill the two rows below, ten a row: cell 9 ends row 91, cell 10 starts row 92,
    // and cell 13 sits in column 3.
    EXPECT_EQ(cf::questRow(m), 90);
    EXPECT_EQ(cf::answerRow(m, 0), 91);
    EXPECT_EQ(cf::answerRow(m, 9), 91);
    EXPECT_EQ(cf::answerRow(m, 10), 92);
    EXPECT_EQ(cf::answerColumn(13), 3);
    EXPECT_EQ(cf::descriptionRow(m), 60);
    EXPECT_EQ(cf::descriptionListRow(m), 61);
    EXPECT_EQ(cf::perQuestRow(m), 30);
    EXPECT_EQ(cf::globalQuest(8, 30), 240);
}

TEST(ContentFiles, SpecialMarksAreWholeCellsInTheirOrder) {
    const char* kInOrder[] = {"_", "、", "・", "＆", "：", "．", "－", "@S", "。",
                              "…", "，", "？", "！", "／", "@",  "～", "@T", "@M"};
    for (int k = 0; k < 18; ++k) {
        SCOPED_TRACE(kInOrder[k]);
        EXPECT_EQ(cf::specialMarkIndex(kInOrder[k]), k);
        EXPECT_FALSE(cf::isLetterCell(kInOrder[k]));
    }
    // Near misses: a wrong case, an added space, a half-width form or a doubled mark is no mark.
    // Anything else that is not empty counts as a letter, even "__".
    for (const char* cell : {"", "A", "@X", "@s", "__", " _", "_ ", "@S ", "-", "&", ":", "、、"}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(cf::specialMarkIndex(cell), -1);
        EXPECT_EQ(cf::isLetterCell(cell), *cell != '\0');
    }
}

TEST(ContentFiles, AnswerCellsOfAQuestAreClassified) {
    HCSVFile table(",");
    // Quest 1: one answer line with a mark and a CR LF end; quest 2: both lines.
    table.appendText(
        "1,songs\r\n"
        "A,@S,B,,C,,,,,D\r\n"
        ",,,,,,,,,\r\n"
        "2\n"
        "X,Y,Z,W,V,U,T,S,R,Q\n"
        "P,・,O\n");
    const auto cells = cf::answerCells(table, 1);
    EXPECT_EQ(cells[0].kind, cf::CellKind::Letter);
    EXPECT_EQ(cells[1].kind, cf::CellKind::Mark);
    EXPECT_EQ(cells[1].mark, 7);
    EXPECT_EQ(cells[3].kind, cf::CellKind::Empty);
    EXPECT_EQ(cells[9].text, "D");  // without the carriage return
    for (int i = 10; i < 20; ++i) EXPECT_EQ(cells[size_t(i)].kind, cf::CellKind::Empty) << i;
    EXPECT_EQ(cf::answerLetters(table, 1), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(cf::answerLetters(table, 2),
              (std::vector<std::string>{"X", "Y", "Z", "W", "V", "U", "T", "S", "R", "Q", "P", "O"}));
    EXPECT_EQ(cf::answerCell(table, 2, 11), "・");
    // Cells run from 0 to 19, so 20 is past the quest, and quest 3 is past the table. Both give
    // empty text instead of failing.
    EXPECT_EQ(cf::answerCell(table, 2, 20), "");
    EXPECT_EQ(cf::answerCell(table, 3, 0), "");
    EXPECT_TRUE(cf::answerLetters(table, 3).empty());
}

TEST(ContentFiles, EachFileIsReadAtItsOwnCells) {
    auto table = [](const char* text) {
        HCSVFile t(",");
        t.appendText(text);
        return t;
    };
    // Stage 2's quest 1 is global quest 31: row 1, column 1 of the stage file; row 30 of the others.
    std::string perQuest;
    // Quest m lands in row m - 1, so "cell31" is in row 30.
    for (int m = 1; m <= 31; ++m) perQuest += std::to_string(m) + ",cell" + std::to_string(m) + "\n";
    const HCSVFile stages = table("s1,a,b\ns2,c,d\n");
    const HCSVFile quests = table("1,songs\nA\n,\n 2x,groups\nB\n,\nnone\n");
    const HCSVFile words = table("K,L,M\nN\n");
    const HCSVFile lines = table("1,Line one\nA,B,0,C\n2,Line two\n0,X,,Y\n");
    const HCSVFile links = table(perQuest.c_str());

    EXPECT_EQ(cf::pictureId(stages, 2, 1), "c");
    EXPECT_EQ(cf::pictureId(stages, 3, 1), "");
    EXPECT_EQ(cf::picturePath(cf::pictureId(stages, 1, 2)), "images/QuestPic/b.png");
    EXPECT_EQ(cf::category(links, 31), "cell31");
    EXPECT_EQ(cf::pictureLink(links, 1), "cell1");
    EXPECT_EQ(cf::questNumber(quests, 1), 1);
    EXPECT_EQ(cf::questNumber(quests, 2), 2);  // leading space and trailing text, as a stream reads it
    EXPECT_EQ(cf::questNumber(quests, 3), 0);  // no number
    // Only the first row counts: K, L and M, not the N below.
    EXPECT_EQ(cf::fillerCount(words), 3);
    EXPECT_EQ(cf::filler(words, 2), "M");
    EXPECT_EQ(cf::descriptionLine(lines, 2), "Line two");
    EXPECT_EQ(cf::descriptionList(lines, 1), "A,B");  // stops at "0"
    EXPECT_EQ(cf::descriptionList(lines, 2), "0,X");  // column 0 stands as it is; stops at ""
}

}  // namespace
