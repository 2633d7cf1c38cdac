/*
 * Pins the CSV dialect of HCSVFile through each way into it: split on one line, appendText on text
 * in memory and openFile on a file. One table of lines and expected fields, kGrammar, is run
 * through all three, so they cannot drift apart. Further tests cover what only whole texts or
 * files have, such as byte order marks, blank lines, appended files and missing files. File tests
 * read through a harness pointed at a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/data/HCSVFile.h"
#include "tests/support/HeadlessHarness.h"

namespace {

using Fields = std::vector<std::string>;

// Reads through getData, which leaves off a carriage return at the line's end, whereas rows()
// gives the raw fields. getCellCount is the bound because getColsFromRow leaves out trailing empty
// cells.
std::vector<Fields> rowsOf(const HCSVFile& table) {
    std::vector<Fields> rows;
    for (int r = 0; r < table.getRows(); ++r) {
        Fields row;
        for (int c = 0; c < table.getCellCount(r); ++c) row.push_back(table.getData(r, c));
        rows.push_back(row);
    }
    return rows;
}

// One line of a table and its raw fields, whichever reader parses it.
struct GrammarCase {
    const char* name;
    std::string line;
    Fields fields;
};
// A quote has meaning only at the start of a field. Inside a quoted field a doubled quote gives
// one quote, and text after the closing quote is appended as it is, so "ab"c"d reads as abc"d. A
// missing closing quote lets the field run to the end of the line.
const GrammarCase kGrammar[] = {
    {"empty line", "", {}},
    {"one plain field", "a", {"a"}},
    {"trailing separator", "a,b,", {"a", "b", ""}},
    {"one comma", ",", {"", ""}},
    {"two commas", ",,", {"", "", ""}},
    {"consecutive separators", "a,,b", {"a", "", "b"}},
    {"spaces kept", " a , b ", {" a ", " b "}},
    {"quote inside a plain field", "a\"b,c\"", {"a\"b", "c\""}},
    {"separator in quotes", "\"x,y\",z", {"x,y", "z"}},
    {"doubled quote", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
    {"text after closing quote", "\"ab\"cd,e", {"abcd", "e"}},
    {"text after closing quote keeps quotes", "\"ab\"c\"d,e", {"abc\"d", "e"}},
    {"unterminated quote", "\"open,never closed", {"open,never closed"}},
    {"unterminated with doubled quote", "\"a\"\"b", {"a\"b"}},
    {"empty quoted field", "\"\"", {""}},
    {"empty quoted then field", "\"\",x", {"", "x"}},
    {"quoted then trailing separator", "\"a\",", {"a", ""}},
    {"two quoted", "\"a\",\"b\"", {"a", "b"}},
    {"carriage return stays in the raw field", "a,b\r", {"a", "b\r"}},
    {"UTF-8 bytes unchanged", "한국,「歌」", {"한국", "「歌」"}},
};

// The rows a reader holds for one line of kGrammar: none for an empty line.
std::vector<Fields> rowsFor(const GrammarCase& c) {
    // The test is for no fields, not for empty ones: a line holding just "" still makes a row with
    // one empty cell.
    return c.fields.empty() ? std::vector<Fields>{} : std::vector<Fields>{c.fields};
}

TEST(CsvGrammar, LinesSplitIntoFields) {
    const HCSVFile csv(",");
    for (const GrammarCase& c : kGrammar) {
        SCOPED_TRACE(c.name);
        Fields fields;
        csv.split(fields, c.line);
        EXPECT_EQ(fields, c.fields);
    }
}

TEST(CsvGrammar, TextInMemoryReadsAsSplitDoes) {
    for (const GrammarCase& c : kGrammar) {
        SCOPED_TRACE(c.name);
        HCSVFile table(",");
        table.appendText(c.line + "\n");
        EXPECT_EQ(table.rows(), rowsFor(c));
        // The same line among others, and as the last line without its line feed.
        HCSVFile among(",");
        among.appendText("first\n" + c.line + "\nlast\n");
        // An empty line in the middle must vanish without a trace, leaving first and last as
        // neighbours.
        std::vector<Fields> expected{{"first"}};
        for (const Fields& row : rowsFor(c)) expected.push_back(row);
        expected.push_back({"last"});
        EXPECT_EQ(among.rows(), expected);
        HCSVFile unterminated(",");
        unterminated.appendText(c.line);
        EXPECT_EQ(unterminated.rows(), rowsFor(c));
    }
}

TEST(CsvGrammar, EveryCharacterOfTheSeparatorSplits) {
    const HCSVFile csv(",;");
    Fields fields;
    // The semicolon inside the quotes belongs to the field, though it is a separator elsewhere.
    csv.split(fields, "a;b,c;\"d;e\"");
    EXPECT_EQ(fields, (Fields{"a", "b", "c", "d;e"}));
}

TEST(CsvGrammar, StringSplitSkipsRunsOfDelimiters) {
    struct Case {
        const char* name;
        std::string text;
        Fields lines;
    };
    // Only empty pieces are skipped. A carriage return between two line feeds is a piece of its
    // own, so a blank CR LF line survives as one.
    const Case kCases[] = {
        {"blank lines", "\n\na\n\n\nb\n\n", {"a", "b"}},
        {"last line without line feed", "a\nb", {"a", "b"}},
        {"only line feeds", "\n\n", {}},
        {"CR LF keeps the CR", "a\r\n\r\nb\r\n", {"a\r", "\r", "b\r"}},
    };
    const HCSVFile csv(",");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fields lines;
        csv.StringSplit(c.text, lines, '\n');
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(CsvAdvance, PlainAndQuotedReturnTheEndingSeparator) {
    const HCSVFile csv(",");
    std::string field;
    // The result is the index of the separator that ended the field, or the text's length when
    // there was none: from 3, "cd" runs to 5. The field is replaced, not added to.
    EXPECT_EQ(csv.advplain("ab,cd", field, 0), 2u);
    EXPECT_EQ(field, "ab");
    EXPECT_EQ(csv.advplain("ab,cd", field, 3), 5u);
    EXPECT_EQ(field, "cd");
    // The start is the index after the opening quote. The x behind the closing quote joins the
    // field, and the comma that ends it is at 6.
    EXPECT_EQ(csv.advquoted("\"a,b\"x,y", field, 1), 6u);
    EXPECT_EQ(field, "a,bx");
    EXPECT_EQ(csv.advquoted("\"a,b", field, 1), 4u);
    EXPECT_EQ(field, "a,b");
}

class CsvFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("lumo-csv-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "data");
        test::HarnessOptions options;
        // The harness serves files from this folder alone, so a name that is absent here cannot be
        // found among the real assets.
        options.fixtureFolder = folder_.string();
        options.useAssetRoot = false;
        harness_ = std::make_unique<test::HeadlessHarness>(options);
    }
    void TearDown() override {
        // The harness goes before the folder it reads from.
        harness_.reset();
        std::filesystem::remove_all(folder_);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / "data" / name, std::ios::binary) << bytes;
    }
    static HCSVFile open(const std::string& name) {
        HCSVFile table(",");
        // openFile returns true for a missing file as well, so this does not prove that anything
        // was read; the row checks in the tests do.
        EXPECT_TRUE(table.openFile("data/" + name));
        return table;
    }

    std::filesystem::path folder_;
    std::unique_ptr<test::HeadlessHarness> harness_;
};

TEST_F(CsvFileTest, FilesReadAsSplitDoes) {
    for (const GrammarCase& c : kGrammar) {
        SCOPED_TRACE(c.name);
        write("line.csv", c.line + "\n");
        EXPECT_EQ(open("line.csv").rows(), rowsFor(c));
    }
}

TEST_F(CsvFileTest, ByteOrderMarkIsDropped) {
    write("plain.csv", "a,b\nc\n");
    write("bom.csv",
          "\xEF\xBB\xBF"
          "a,b\nc\n");
    // A mark left in place would become part of the first cell, and the two tables would differ.
    EXPECT_EQ(rowsOf(open("bom.csv")), rowsOf(open("plain.csv")));
    EXPECT_EQ(open("bom.csv").getData(0, 0), "a");
}

TEST_F(CsvFileTest, CrLfLinesReadWithoutTheirCarriageReturn) {
    write("crlf.csv", "1,songs,level1\r\n\r\nx,\r\n");
    const HCSVFile table = open("crlf.csv");
    // The middle line is not empty, since it holds a carriage return, so it counts as a row.
    ASSERT_EQ(table.getRows(), 3);
    EXPECT_EQ(table.getData(0, 2), "level1");
    EXPECT_EQ(table.getColsFromRow(0), 3);
    // A line of only a CR: one cell that reads as "".
    EXPECT_EQ(table.getCellCount(1), 1);
    EXPECT_EQ(table.getData(1, 0), "");
    EXPECT_EQ(table.getColsFromRow(1), 0);
    EXPECT_EQ(table.getData(2, 1), "");
}

TEST_F(CsvFileTest, BlankLinesAddNoRowsAndNulEndsTheText) {
    write("blank.csv", "\n\na\n\n\nb,c\n\n\n");
    EXPECT_EQ(rowsOf(open("blank.csv")), (std::vector<Fields>{{"a"}, {"b", "c"}}));
    // The length is passed because a plain literal would end at the NUL. Of the 8 bytes only those
    // before it are read, which leaves b as the last row and loses d.
    write("nul.csv", std::string("a\nb\0c\nd\n", 8));
    EXPECT_EQ(rowsOf(open("nul.csv")), (std::vector<Fields>{{"a"}, {"b"}}));
}

TEST_F(CsvFileTest, SecondFileIsAppended) {
    write("one.csv", "a\nb\n");
    write("two.csv", "c,d\n");
    HCSVFile table(",");
    table.openFile("data/one.csv");
    // Opening a second file does not clear the rows of the first; its rows follow them.
    table.openFile("data/two.csv");
    EXPECT_EQ(rowsOf(table), (std::vector<Fields>{{"a"}, {"b"}, {"c", "d"}}));
}

TEST_F(CsvFileTest, ReadsOutsideTheTableAreEmpty) {
    write("t.csv", "a,b,c,,,\n");
    const HCSVFile table = open("t.csv");
    EXPECT_EQ(table.getColsFromRow(0), 3);
    // Five commas make six cells, 0 to 5, so column 6 is the first outside the row.
    EXPECT_EQ(table.getCellCount(0), 6);
    const HCSVFile empty(",");
    struct Case {
        const char* name;
        const HCSVFile& table;
        int row, col;
    };
    const Case kCases[] = {
        {"no rows", empty, 0, 0},
        {"negative row", table, -1, 0},
        {"negative column", table, 0, -1},
        {"row past the end", table, 1, 0},
        {"column past the row", table, 0, 6},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.table.getData(c.row, c.col), "");
        // An empty cell also reads as "", so getData cannot show that a position is outside the
        // table; the missing value of cell() does.
        EXPECT_FALSE(c.table.cell(c.row, c.col).has_value());
    }
    EXPECT_EQ(table.getColsFromRow(-1), 0);
    EXPECT_EQ(table.getColsFromRow(1), 0);
}

TEST_F(CsvFileTest, MissingOrEmptyFileGivesNoRowsAndOneLogLine) {
    write("empty.csv", "");
    for (const std::string name : {"absent.csv", "empty.csv"}) {
        SCOPED_TRACE(name);
        // Lines from starting the harness or from the previous name would otherwise be counted
        // too.
        harness_->clearLog();
        HCSVFile table(",");
        EXPECT_TRUE(table.openFile("data/" + name));
        EXPECT_EQ(table.getRows(), 0);
        int naming = 0;
        for (const auto& line : harness_->logLines())
            naming += line.text.find("data/" + name) != std::string::npos;
        // One line names the file and there is one line in all, so nothing else may be logged.
        EXPECT_EQ(naming, 1);
        EXPECT_EQ(harness_->logLines().size(), 1u);
    }
}

TEST_F(CsvFileTest, MissingSecondFileKeepsTheFirstRows) {
    write("one.csv", "a\n");
    HCSVFile table(",");
    table.openFile("data/one.csv");
    // A failed open must leave the table as it was, not empty it.
    table.openFile("data/absent.csv");
    EXPECT_EQ(table.getRows(), 1);
}

}  // namespace
