/*
 * Runs the content checker on content built for the purpose and asserts what it reports: file,
 * row, column, severity and wording. The fixture writes a small clean content folder into the
 * temporary folder; a test damages it, then calls content_check::check for the structured report
 * or content_check::run for the exit status and the printed text. Rows and columns count from 1,
 * and column 0 stands for a whole row. Tests with a table of damages rebuild the folder for each
 * case, so a case sees only its own damage. The last two tests work with the built asset root
 * instead, one of them laying a generated pack over it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/LargePack.h"
#include "tests/support/NoisePicture.h"
#include "tools/content_check/ContentCheck.h"
#include "tools/content_check/FillerCheck.h"
#include "tools/content_check/PictureCheck.h"
#include "tools/content_check/TierCheck.h"

namespace {

namespace fs = std::filesystem;
using content_check::Problem;
using content_check::Severity;

// The lines come without their newlines, which writeLines puts back, so reading and rewriting a
// table changes only the edited line. A file that can't be opened gives an empty list.
std::vector<std::string> readLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Replaces the whole file. Binary mode keeps the newlines from being translated. The layout test
// uses it too, with a whole JSON document as one line.
void writeLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : lines) out << line << "\n";
}

// Puts one formatted problem on a line, for failure messages and for the layout test's text
// search; empty when nothing was reported.
std::string problemsText(const content_check::Report& report) {
    std::string text;
    for (const Problem& p : report.problems) text += content_check::format(p) + "\n";
    return text;
}

// One stage of clean content in <root>/data/EN, with its 30 pictures.
class ContentCheckTest : public ::testing::Test {
public:
    // The process id and test name in the path keep tests that run at the same time out of each
    // other's files. Some tests call TearDown and SetUp again for each case. The path is then the
    // same, so the old folder must go first, or leftovers of the last case would mix in.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("lumo-content-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        en_ = root_ / "data" / "EN";
        fs::create_directories(en_);
        fs::create_directories(root_ / "images" / "QuestPic");
        fs::create_directories(root_ / "images" / "StageScene");
        // Seed 100 lies outside the quest pictures' seeds 1 to 30, so this picture resembles none
        // of them.
        test::writeNoisePicture(root_ / "images" / "StageScene" / "StageBtn1.png", 100);
        // The stage's name takes column 1, so the picture of quest q stands in column q + 1: p7 is
        // in column 8.
        std::string stage = "Stage 1";
        std::vector<std::string> quests, descriptions, categories, links, shows;
        for (int q = 1; q <= 30; ++q) {
            const std::string m = std::to_string(q);
            stage += ",p" + m;
            // The quest number as seed makes the thirty pictures unlike each other, since the
            // command counts two quests with one picture as an error.
            test::writeNoisePicture(root_ / "images" / "QuestPic" / ("p" + m + ".png"), unsigned(q));
            shows.push_back(m + ",p" + m + ",A thing and its name");
            // The second answer row is left empty, so clean content also proves that an answer may
            // fit in one row.
            quests.insert(quests.end(), {m + ",songs,level1", "A,@S,B,,,,,,,", ",,,,,,,,,"});
            descriptions.insert(descriptions.end(), {m + ",Line " + m, "Entry,0"});
            // The categories take turns: quest 1 is a group, 2 a song, 3 an artist, 4 a group
            // again.
            categories.push_back(m + (q % 3 == 0 ? ",artist" : q % 3 == 1 ? ",group" : ",song"));
            links.push_back(m + ",https://example.invalid/" + m);
        }
        writeLines(en_ / "StageDataNormal.csv", {stage});
        writeLines(en_ / "QuestDataNormal.csv", quests);
        writeLines(en_ / "QuestDesDataNormal.csv", descriptions);
        writeLines(en_ / "WordData.csv", {"A,B,C"});
        writeLines(en_ / "GuessWhatData.csv", categories);
        writeLines(en_ / "PicRULData.csv", links);
        // This table lies beside the language folders, not in one, and isn't among the six files
        // that a check of EN counts.
        writeLines(root_ / "data" / "PicShowsData.csv", shows);
    }
    // remove_all doesn't follow symbolic links, so the links some tests make to /dev/zero or
    // /etc/passwd go without touching their targets.
    void TearDown() override { fs::remove_all(root_); }

    // `line` counts from 1, as the reports do, and at() throws if the table has no such line. The
    // helpers and paths are public because the damage lambdas reach them through a
    // ContentCheckTest reference, which a derived test class couldn't do with protected members.
    void replaceLine(const char* file, int line, const std::string& text) {
        auto lines = readLines(en_ / file);
        lines.at(size_t(line - 1)) = text;
        writeLines(en_ / file, lines);
    }
    // The lines below move up by one. The line must exist, as erase doesn't check its position.
    void deleteLine(const char* file, int line) {
        auto lines = readLines(en_ / file);
        lines.erase(lines.begin() + (line - 1));
        writeLines(en_ / file, lines);
    }

    // The temporary asset root, with data and images in it; en_ is its one language folder,
    // data/EN.
    fs::path root_;
    fs::path en_;
};

// The same content is checked by both kinds of path. The fixture has no images/animate folder, and
// its lack of layouts must not be reported in either.
TEST_F(ContentCheckTest, CleanContentPassesAsLanguageFolderAndAsAssetRoot) {
    const auto single = content_check::check(en_);
    EXPECT_TRUE(single.problems.empty()) << problemsText(single);
    EXPECT_EQ(single.files, 6);
    // As an asset root the six other languages are missing: warnings only.
    const auto all = content_check::check(root_);
    EXPECT_EQ(all.errors(), 0) << problemsText(all);
    EXPECT_EQ(all.warnings(), 6);
}

TEST_F(ContentCheckTest, DamageIsReportedAtItsFileRowAndColumn) {
    struct Case {
        const char* name;
        std::function<void(ContentCheckTest&)> damage;
        const char* file;
        // Column 0 means that no single cell is to blame, as with a missing row or a wrong count
        // of letters.
        int row, column;
        Severity severity;
    };
    const Case kCases[] = {
        {"missing row", [](ContentCheckTest& t) { t.deleteLine("GuessWhatData.csv", 5); },
         "GuessWhatData.csv", 30, 0, Severity::Error},
        {"wrong quest number",
         [](ContentCheckTest& t) { t.replaceLine("QuestDataNormal.csv", 4, "7,songs"); },
         "QuestDataNormal.csv", 4, 1, Severity::Error},
        {"21 letters",
         [](ContentCheckTest& t) {
             // Ten letters here, A to J, and eleven in the next line, K to U, make 21. The count
             // covers both rows and is reported at the first of them.
             t.replaceLine("QuestDataNormal.csv", 8, "A,B,C,D,E,F,G,H,I,J");
             t.replaceLine("QuestDataNormal.csv", 9, "K,L,M,N,O,P,Q,R,S,T,U");
         },
         "QuestDataNormal.csv", 8, 0, Severity::Error},
        {"letter past column 10",
         [](ContentCheckTest& t) { t.replaceLine("QuestDataNormal.csv", 9, ",,,,,,,,,,X"); },
         "QuestDataNormal.csv", 9, 11, Severity::Error},
        {"unknown mark", [](ContentCheckTest& t) { t.replaceLine("QuestDataNormal.csv", 11, "A,@X,B"); },
         "QuestDataNormal.csv", 11, 2, Severity::Error},
        {"answer without letters",
         [](ContentCheckTest& t) { t.replaceLine("QuestDataNormal.csv", 14, "@S,_"); }, "QuestDataNormal.csv",
         14, 0, Severity::Error},
        {"unknown tag",
         [](ContentCheckTest& t) { t.replaceLine("QuestDataNormal.csv", 1, "1,songs,sparkle"); },
         "QuestDataNormal.csv", 1, 3, Severity::Warning},
        {"bad category", [](ContentCheckTest& t) { t.replaceLine("GuessWhatData.csv", 2, "2,band"); },
         "GuessWhatData.csv", 2, 2, Severity::Error},
        {"missing description", [](ContentCheckTest& t) { t.replaceLine("QuestDesDataNormal.csv", 3, "2,"); },
         "QuestDesDataNormal.csv", 3, 2, Severity::Error},
        {"no fillers", [](ContentCheckTest& t) { t.replaceLine("WordData.csv", 1, ",A"); }, "WordData.csv", 1,
         1, Severity::Error},
        {"missing picture",
         [](ContentCheckTest& t) { fs::remove(t.root_ / "images" / "QuestPic" / "p7.png"); },
         "StageDataNormal.csv", 1, 8, Severity::Error},
        {"missing stage picture",
         [](ContentCheckTest& t) { fs::remove(t.root_ / "images" / "StageScene" / "StageBtn1.png"); },
         "StageDataNormal.csv", 1, 1, Severity::Error},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // gtest calls SetUp once for the whole test, so the loop itself has to clear and rebuild
        // the folder between cases.
        TearDown();
        SetUp();
        c.damage(*this);
        const auto report = content_check::check(en_);
        // A 21-letter answer also has its 11th cell past column 10; the count comes last.
        ASSERT_EQ(report.problems.size(), std::string(c.name) == "21 letters" ? 2u : 1u)
            << problemsText(report);
        const Problem& p = report.problems.back();
        EXPECT_EQ(fs::path(p.file).filename(), c.file);
        EXPECT_EQ(p.row, c.row);
        EXPECT_EQ(p.column, c.column);
        EXPECT_EQ(p.severity, c.severity) << content_check::format(p);
    }
}

// Each case puts something else in a table's place. Opening a FIFO can wait for a writer and
// reading /dev/zero doesn't end, so the checker has to judge the file before it reads. Exactly one
// problem is expected: a refused table must not be reported again for the rows it lacks.
TEST_F(ContentCheckTest, FilesThatAreNotPlainFilesInsideTheFolderAreRefusedNotRead) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const fs::path& at, const fs::path& root)> make;
        const char* says;
    };
    const Case kCases[] = {
        {"a directory", "QuestDataNormal.csv",
         [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
         "is a directory, expected a regular file"},
        {"a FIFO", "WordData.csv",
         [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); },
         "is a FIFO, expected a regular file"},
        {"a link to a device", "GuessWhatData.csv",
         [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); }, "is a device"},
        {"a link out of the folder", "PicRULData.csv",
         [](const fs::path& at, const fs::path& root) {
             // The target is an ordinary, readable file beside root_, so only its place outside
             // the content folder can be the reason for refusing it.
             writeLines(root.parent_path() / "elsewhere.csv", {"1,x"});
             fs::create_symlink(root.parent_path() / "elsewhere.csv", at);
         },
         "leads outside its folder"},
        {"too large", "QuestDesDataNormal.csv",
         [](const fs::path& at, const fs::path&) {
             // resize_file needs an existing file, so an empty one is made first.
             std::ofstream(at, std::ios::binary).close();
             fs::resize_file(at, 20 * 1024 * 1024);  // sparse: costs no disk
         },
         "bytes, expected at most"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The clean table goes first, because a directory, FIFO or link can't be made where a file
        // already stands.
        fs::remove(en_ / c.file);
        c.make(en_ / c.file, root_);
        const auto report = content_check::check(en_);
        ASSERT_EQ(report.problems.size(), 1u) << problemsText(report);
        EXPECT_EQ(fs::path(report.problems[0].file).filename(), c.file);
        EXPECT_NE(report.problems[0].message.find(c.says), std::string::npos) << problemsText(report);
        // This file lies outside root_, so TearDown doesn't remove it.
        fs::remove(root_.parent_path() / "elsewhere.csv");
    }
}

// The whole command, as `./lumo content check` runs it: every file it reads (the tables, the shows
// table, the pictures it compares, the tables the tier and filler checks read again) goes through
// the one safe open, so a hostile file is reported as file: what it is, and never printed, waited
// on or read without end.
TEST_F(ContentCheckTest, TheCommandOpensEveryFileSafely) {
    struct Case {
        const char* name;
        fs::path file;  // relative to the asset root
        std::function<void(const fs::path& at)> make;
        const char* says;
    };
    const Case kCases[] = {
        {"shows linked to /etc/passwd", "data/PicShowsData.csv",
         [](const fs::path& at) { fs::create_symlink("/etc/passwd", at); }, "leads outside its folder"},
        {"a FIFO as the quest table", "data/EN/QuestDataNormal.csv",
         [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); },
         "is a FIFO, expected a regular file"},
        {"/dev/zero as the fillers", "data/EN/WordData.csv",
         [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         "is a device, expected a regular file"},
        {"a 64 GiB picture", "images/QuestPic/p3.png",
         [](const fs::path& at) {
             std::ofstream(at).close();
             // 64 << 30 is 68719476736, too large for a 32-bit int, so the cast has to come before
             // the shift.
             fs::resize_file(at, uint64_t(64) << 30);  // sparse
         },
         "is 68719476736 bytes, expected at most 16777216"},
        {"a picture claiming 65535 x 65535", "images/QuestPic/p4.png",
         [](const fs::path& at) {
             // Only the start of a PNG is written, with no pixel data after it, so the reported
             // size can come only from what the header claims.
             const unsigned char header[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,
                                             0,    13,  'I',  'H',  'D',  'R',  0,    0,    0xFF, 0xFF,
                                             0,    0,   0xFF, 0xFF, 8,    6,    0,    0,    0};
             std::ofstream(at, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
         },
         "is 65535 x 65535 pixels, expected at most 8192 a side"},
        {"a picture linked out of the root", "images/QuestPic/p5.png",
         [](const fs::path& at) { fs::create_symlink("/etc/passwd", at); }, "leads outside its folder"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        fs::remove(root_ / c.file);
        c.make(root_ / c.file);
        // run takes writable strings as main does, so the arguments live in named variables that
        // last until it returns.
        std::string a0 = "lumo_content_check", a1 = en_.string(), a2 = "--assets", a3 = root_.string();
        char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data()};
        std::ostringstream out, err;
        EXPECT_EQ(content_check::run(4, argv, out, err), 1);
        // A problem of a whole file is printed without row and column, so the severity follows the
        // path directly.
        const std::string expected = (root_ / c.file).string() + ": error: ";
        const std::string text = out.str();
        const size_t at = text.find(expected);
        ASSERT_NE(at, std::string::npos) << text;
        // The search starts at the matched path, so a message printed earlier for another file
        // can't satisfy it.
        EXPECT_NE(text.find(c.says, at), std::string::npos) << text;
        // "root:" is how the root account's entry in /etc/passwd starts; finding it would mean
        // that the linked file's text had reached the output.
        EXPECT_EQ(text.find("root:"), std::string::npos) << "a file outside was printed:\n" << text;
    }
}

TEST_F(ContentCheckTest, InvalidUtf8AndOverlongCellsAreReportedWhereTheyAre) {
    replaceLine("QuestDesDataNormal.csv", 5, "3,Line \xC3\x28 broken");
    // 5 MiB, that is 5242880 bytes. The file still passes the size limit that refuses a 20 MiB
    // table, so the cell is what gets reported.
    replaceLine("QuestDesDataNormal.csv", 9, "5," + std::string(10 * 1024 * 1024 / 2, 'x'));
    const auto report = content_check::check(en_);
    // The cut keeps a failure message short even if a report quotes the huge cell.
    ASSERT_EQ(report.problems.size(), 2u) << problemsText(report).substr(0, 2000);
    EXPECT_EQ(report.problems[0].row, 5);
    EXPECT_EQ(report.problems[0].column, 2);
    EXPECT_NE(report.problems[0].message.find("invalid UTF-8 (byte 0xC3)"), std::string::npos);
    EXPECT_EQ(report.problems[1].row, 9);
    EXPECT_EQ(report.problems[1].column, 2);
    EXPECT_NE(report.problems[1].message.find("cell of 5242880 bytes"), std::string::npos);
}

// First a full set of sound layouts has to pass, then eight of them are broken, each in its own
// way, and the report must hold one problem for each. Although only EN is checked, the layouts of
// all seven languages are covered.
TEST_F(ContentCheckTest, LayoutsParseHoldTheNodesTheGameNeedsAndTheirPictures) {
    const fs::path animate = root_ / "images" / "animate";
    fs::create_directories(animate);
    test::writeNoisePicture(root_ / "images" / "panel.png", 1);
    auto layout = [](const std::string& children) {
        return R"({"format": "lumo-layout", "root": {"name": "r", "children": [)" + children + "]}}";
    };
    // One layout with the nodes of all the screens together, so the same text can serve for every
    // file. Its one picture is panel.png, made above; image paths start at the asset root.
    const std::string fine = layout(R"({"name": "YesBtn", "kind": "sprite", "image": "images/panel.png"},
        {"name": "infoUnlock_panel"}, {"name": "Btn_back"}, {"name": "Btn_next"}, {"name": "coin_add5"},
        {"name": "NoBtn"}, {"name": "info_panel"}, {"name": "Btn_play"}, {"name": "invite_btn"}, {"name": "FbBtn2"},
        {"name": "Btn_guest2"}, {"name": "setting_btn"}, {"name": "Btn_esc"}, {"name": "MusicOnBtn"},
        {"name": "SoundOnBtn"}, {"name": "TW"}, {"name": "CN"}, {"name": "EN"}, {"name": "KO"}, {"name": "JP"},
        {"name": "achievement_icon"})");
    // Five screens in seven languages are 35 files; the two written after the loop have no
    // language and bring the set to 37.
    for (const char* pattern : {"index_", "Result_", "info_", "infoUnlock_", "Setting"})
        for (const char* code : {"TW", "HK", "CN", "EN", "JP", "KO", "DE"})
            writeLines(animate / (std::string(pattern) + code + ".csb"), {fine});
    writeLines(animate / "LoadinfPage2.csb", {fine});
    writeLines(animate / "achievement_icon.csb", {fine});
    const auto clean = content_check::check(en_);
    EXPECT_TRUE(clean.problems.empty()) << problemsText(clean);

    // Balanced, valid JSON, 20000 levels deep, so depth alone is wrong with it. The checker must
    // stop at its limit of 200 instead of following the nesting down, which could exhaust the
    // stack of a recursive reader.
    std::string deep = R"({"format": "lumo-layout", "root": )";
    for (int i = 0; i < 20000; ++i) deep += R"({"children": [)";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    deep += "}";
    // Btn_back and coin_add5 are kept, so Btn_next is the only node missing.
    writeLines(animate / "Result_EN.csb", {layout(R"({"name": "Btn_back"}, {"name": "coin_add5"})")});
    writeLines(animate / "info_DE.csb", {"{ not json"});
    writeLines(animate / "index_KO.csb", {deep});
    fs::remove(animate / "SettingJP.csb");
    writeLines(
        animate / "infoUnlock_TW.csb",
        {layout(
            R"({"name": "YesBtn", "kind": "sprite", "image": "images/gone.png"}, {"name": "infoUnlock_panel"})")});
    // Inside the folder, but a path the game refuses to look up.
    writeLines(
        animate / "infoUnlock_HK.csb",
        {layout(
            R"({"name": "YesBtn", "kind": "sprite", "image": "images/../images/panel.png"}, {"name": "infoUnlock_panel"})")});
    // Over the game's limits for a layout: it would load as an empty node.
    std::string many;
    // These 1000 nodes, info_panel and the root make 1002, just over the limit of 1000. The needed
    // node is there, so only the count is wrong. The comma after each entry is valid because
    // info_panel follows the last one.
    for (int i = 0; i < 1000; ++i) many += R"({"name": "n"},)";
    writeLines(animate / "info_JP.csb", {layout(many + R"({"name": "info_panel"})")});
    // 2 << 20 is 2097152 bytes, twice the limit of 1048576 for a layout.
    std::ofstream(animate / "Result_KO.csb").close();
    fs::resize_file(animate / "Result_KO.csb", 2 << 20);  // sparse
    const auto report = content_check::check(en_);
    const std::string text = problemsText(report);
    // Eight broken files and eight problems: a layout refused for its size, depth or syntax must
    // not also be reported for missing nodes.
    EXPECT_EQ(report.problems.size(), 8u) << text;
    for (const char* expected :
         {"Result_EN.csb: error: no node named \"Btn_next\"", "info_DE.csb: error: invalid JSON",
          "index_KO.csb: error: nested deeper than 200 levels", "SettingJP.csb: error: missing layout",
          "infoUnlock_TW.csb: error: root.children[0].image: \"images/gone.png\" is not in the asset root",
          "infoUnlock_HK.csb: error: root.children[0].image: \"images/../images/panel.png\" is refused by "
          "the game",
          "info_JP.csb: error: more than 1000 nodes",
          "Result_KO.csb: error: is 2097152 bytes, expected at most 1048576"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(ContentCheckTest, ExitStatusIsOneOnlyForErrors) {
    // `args` is taken by value, and argv points into its strings, which live until run has
    // returned.
    auto status = [&](std::vector<std::string> args) {
        std::vector<char*> argv = {const_cast<char*>("lumo_content_check")};
        for (std::string& a : args) argv.push_back(a.data());
        std::ostringstream out, err;
        return content_check::run(int(argv.size()), argv.data(), out, err);
    };
    EXPECT_EQ(status({en_.string()}), 0);
    // The unknown tag gives a warning, and the next line shows that warnings leave the status at
    // 0.
    replaceLine("QuestDataNormal.csv", 1, "1,sparkle");
    EXPECT_EQ(status({en_.string(), "--assets", root_.string()}), 0);  // a warning alone
    replaceLine("QuestDataNormal.csv", 1, "x,songs");
    EXPECT_EQ(status({en_.string()}), 1);
    // The header is mended first, so that the copied picture is the error that sets the status to
    // 1.
    replaceLine("QuestDataNormal.csv", 1, "1,songs");
    fs::copy_file(root_ / "images" / "QuestPic" / "p1.png", root_ / "images" / "QuestPic" / "p2.png",
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(status({en_.string()}), 1);  // two quests with one picture
    // A folder that doesn't exist, or no folder at all, gives 2, which sets a check that couldn't
    // be made apart from content with errors.
    EXPECT_EQ(status({(root_ / "nowhere").string()}), 2);
    EXPECT_EQ(status({}), 2);
}

// The summary is tested twice, from a report and in the command's error stream, where it's printed
// even when the status is 0.
TEST_F(ContentCheckTest, SaysWhetherTheQuestPicturesHaveThumbnails) {
    struct Case {
        const char* name;
        bool (*made)(int quest);
        const char* summary;
    };
    const Case cases[] = {
        {"none", [](int) { return false; },
         "thumbnails: none of the 30 quest pictures has one in images/QuestThumb/; the quest grid scales "
         "the pictures themselves where there is none"},
        {"all but one", [](int q) { return q != 9; },
         "thumbnails: 29 of 30 quest pictures have one in images/QuestThumb/ (not p9); the quest grid "
         "scales the pictures themselves where there is none"},
        {"all", [](int) { return true; }, "thumbnails: all 30 quest pictures have one in images/QuestThumb/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path thumbnails = root_ / "images" / "QuestThumb";
        // Only the thumbnails differ between the cases, so this folder alone is emptied and the
        // rest of the content stays. In the first case it exists but holds nothing.
        fs::remove_all(thumbnails);
        fs::create_directories(thumbnails);
        for (int q = 1; q <= 30; ++q)
            if (c.made(q))
                test::writeNoisePicture(thumbnails / ("p" + std::to_string(q) + ".png"), unsigned(q));
        const auto report = content_check::check(root_);
        EXPECT_EQ(report.errors(), 0) << problemsText(report);  // thumbnails are optional
        EXPECT_EQ(content_check::thumbnailSummary(report), c.summary);
        std::vector<char*> argv = {const_cast<char*>("lumo_content_check"), const_cast<char*>(en_.c_str())};
        std::ostringstream out, err;
        EXPECT_EQ(content_check::run(int(argv.size()), argv.data(), out, err), 0);
        EXPECT_NE(err.str().find(std::string(c.summary) + "\n"), std::string::npos) << err.str();
    }
}

// A pack made by tools/gen_large_pack.py, checked as `./lumo content check PACK --assets ROOT` checks
// it: accepted with the stage pictures it drew, refused at the stage's row without one.
TEST(LargePack, PassesTheCheckerWithItsStagePicturesAndIsRefusedWithoutOne) {
    // The generated folder is removed with `pack`, so `pack` has to outlive both checks.
    test::LargePack pack(100);
    ASSERT_TRUE(pack.ok());
    const fs::path root(pack.path());
    // The second argument names the asset root, where pictures that the pack itself lacks can be
    // found.
    const auto accepted = content_check::check(root, LUMO_ASSET_ROOT);
    EXPECT_EQ(accepted.errors(), 0) << problemsText(accepted).substr(0, 2000);
    // The table has a row for each stage, so taking the button of stage 57 away must give an error
    // at row 57.
    fs::remove(root / "images" / "StageScene" / "StageBtn57.png");
    const auto refused = content_check::check(root, LUMO_ASSET_ROOT);
    ASSERT_EQ(refused.errors(), 1) << problemsText(refused).substr(0, 2000);
    // Errors are counted, not problems, so warnings may be there too; the error is expected to
    // come last.
    const Problem& p = refused.problems.back();
    EXPECT_EQ(fs::path(p.file).filename(), "StageDataNormal.csv");
    EXPECT_EQ(p.row, 57);
    EXPECT_NE(p.message.find("images/StageScene/StageBtn57.png"), std::string::npos) << p.message;
}

TEST(ShippedContent, PackPassesTheChecker) {
    const fs::path data = fs::path(LUMO_ASSET_ROOT) / "data";
    // The pack is made by a build step, so a tree without it skips the test instead of failing it.
    if (!fs::is_directory(data))
        GTEST_SKIP() << "content pack not generated yet in " << data << " (build the assets target)";
    // The later checks are handed this same report, so its errors are asserted only after they
    // have run.
    auto report = content_check::check(data, LUMO_ASSET_ROOT);
    EXPECT_EQ(report.files, 42 + 37);  // six tables in seven languages, then the layouts
    EXPECT_EQ(content_check::thumbnailSummary(report),
              "thumbnails: all 240 quest pictures have one in images/QuestThumb/");
    // The languages share their pictures, so 240 counts each once and not once for each of the
    // seven languages.
    const auto pictures = content_check::checkPictures(data, LUMO_ASSET_ROOT, report);
    EXPECT_EQ(pictures.pictures, 240);
    for (const auto& tier : content_check::checkAchievementTiers(data, report))
        EXPECT_GE(tier.reachable, 1) << tier.tag;
    EXPECT_EQ(content_check::checkFillerCover(data, report), 0) << problemsText(report);
    EXPECT_EQ(report.errors(), 0) << problemsText(report);
    // Warnings don't fail the shipped pack, but they're printed so that they show in the test log.
    if (report.warnings() > 0) std::cout << report.warnings() << " warnings:\n" << problemsText(report);
}

}  // namespace
