/*
 * Checks the quiz content of one or more language folders and prints each problem with its file,
 * row and column. run() reads the arguments, calls check() and hands the same Report on to the
 * picture, tier, filler and rival checks, so it prints and counts only after they have finished.
 * check() works out the pack and asset roots from the folder given and runs one LanguageChecker
 * per language folder. The checker loads its six tables first, because the number of rows in the
 * stage table decides how many rows most of the others must have.
 */
#include "tools/content_check/ContentCheck.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/services/Files.h"
#include "game/data/AchievementKinds.h"
#include "game/data/ContentFiles.h"
#include "game/data/HCSVFile.h"
#include "game/data/Language.h"
#include "tools/content_check/FileSafety.h"
#include "tools/content_check/FillerCheck.h"
#include "tools/content_check/LayoutCheck.h"
#include "tools/content_check/PictureCheck.h"
#include "tools/content_check/RivalCheck.h"
#include "tools/content_check/TierCheck.h"

namespace content_check {
namespace {

namespace fs = std::filesystem;
namespace cf = ContentFiles;

// The order matters: LanguageChecker loads file k into tables_[k], and each check picks its table
// by a fixed index from 0 for stages to 5 for picture links.
constexpr std::array<const char*, 6> kFiles = {cf::kStageFile, cf::kQuestFile,    cf::kDescriptionFile,
                                               cf::kWordFile,  cf::kCategoryFile, cf::kPictureLinkFile};
constexpr std::array<std::string_view, 3> kCategories = {"artist", "group", "song"};
// Problem 51 of a file is replaced by a closing note and later ones are dropped, so one misaligned
// table cannot flood the output.
constexpr int kMaxProblemsPerFile = 50;

// One file of a language folder with the file line of each table row.
struct Table {
    std::string display;
    HCSVFile csv{","};
    // Holds one entry per row of `csv`, in the same order. load() fills both from the same text,
    // and they must keep agreeing on what counts as a row.
    std::vector<int> lines;
    bool present = false;
    // Counts the problems raised for this file, including those no longer shown.
    int reported = 0;

    [[nodiscard]] int rows() const { return csv.getRows(); }
    // 1-based line of a row; rows past the end count on from the last line.
    [[nodiscard]] int line(int row) const {
        if (row < static_cast<int>(lines.size())) return lines[static_cast<size_t>(row)];
        const int last = lines.empty() ? 0 : lines.back();
        return last + 1 + (row - static_cast<int>(lines.size()));
    }
};

std::string inQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a Hangul syllable of three
// bytes counts as one. A letter followed by a combining accent counts as two.
size_t codePoints(std::string_view text) {
    size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Checks one language folder. Loading appends to the tables, so an instance serves for a single
// run(). The paths are copied, but the report is only referred to and must outlive the checker.
class LanguageChecker {
public:
    // `packRoot` is the folder above data/, laid over the asset root when the game runs the pack.
    LanguageChecker(const fs::path& folder, const fs::path& packRoot, const fs::path& assetRoot,
                    Report& report)
        : folder_(folder), packRoot_(packRoot), assetRoot_(assetRoot), report_(report) {}

    void run() {
        // All six files are loaded before the stage table is looked at, so missing files are
        // reported even when the checks below cannot run.
        for (size_t k = 0; k < kFiles.size(); ++k) load(kFiles[k], tables_[k]);
        Table& stage = tables_[0];
        if (!stage.present) return;
        // Must be set before the other checks, which multiply it to get the row counts they
        // expect.
        stages_ = cf::stageCount(stage.csv);
        if (stages_ == 0) {
            add(Severity::Error, stage, -1, -1, "found no rows, expected one row per stage");
            return;
        }
        checkStages();
        checkQuests();
        checkDescriptions();
        checkWords();
        checkCategories();
        checkPictureLinks();
    }

private:
    void load(const char* name, Table& table) {
        const fs::path file = folder_ / name;
        table.display = file.string();
        // Counted before reading, so a missing file is included in the total of files checked.
        ++report_.files;
        std::string why;
        std::optional<std::string> read = readContentFile(file, {folder_, assetRoot_}, why);
        if (!read) {
            // Compares with the exact text that readContentFile() puts in `why`; if that wording
            // changes, the longer message here is no longer used.
            add(Severity::Error, table, -1, -1,
                why == "missing file" ? "missing file, expected it in every language folder" : why);
            return;
        }
        // Set only after a successful read. The checks skip a table that is not present, so an
        // unreadable file is not reported again for its rows.
        table.present = true;
        // Owns the characters that `text` looks into, so it has to live until appendText() below
        // is done.
        const std::string bytes = std::move(*read);
        std::string_view text = bytes;
        // Everything from the first NUL on is ignored, so rows after it are treated as absent.
        if (const size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
        // The byte order mark is taken off so that it does not become part of the first cell,
        // where it would spoil comparisons with that cell.
        const bool bom = text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
        if (bom) text.remove_prefix(3);
        checkTextCells(std::string(text), table.display, report_);
        // The reader's rows are the non-empty lines between line feeds.
        int line = 1;
        // Records the file line of each non-empty line. For "a\n\nb\n" the result is {1, 3}: the
        // blank line advances the line number but adds no row.
        for (size_t p = 0; p < text.size();) {
            if (text[p] == '\n') {
                ++line;
                ++p;
                continue;
            }
            table.lines.push_back(line);
            const size_t lf = text.find('\n', p);
            p = lf == std::string_view::npos ? text.size() : lf;
        }
        table.csv.appendText(text);
    }

    // Takes row and column as 0-based indexes and stores them 1-based, with the row turned into
    // its file line. A value of -1 means the problem has no row or no column and is stored as 0,
    // which format() leaves out.
    void add(Severity severity, Table& table, int row, int col, std::string message) {
        // Counts first, then compares: problems 1 to 50 are stored, the 51st adds the note and the
        // rest return silently. The note is itself an error, whatever the severity of the problems
        // it stands for.
        if (++table.reported > kMaxProblemsPerFile) {
            if (table.reported == kMaxProblemsPerFile + 1)
                report_.problems.push_back(
                    {Severity::Error, table.display, 0, 0, "further problems in this file not shown"});
            return;
        }
        report_.problems.push_back({severity, table.display, row < 0 ? 0 : table.line(row),
                                    col < 0 ? 0 : col + 1, std::move(message)});
    }

    // Rows beyond or short of `expected`, reported at the first row where they differ.
    bool checkRowCount(Table& table, int perStage, const char* what) {
        // Returns false only when the table is absent. A wrong count still returns true, so
        // callers go on to check the rows that exist and must limit their own loops.
        if (!table.present) return false;
        const int expected = perStage * stages_;
        if (table.rows() != expected) {
            // The smaller count is the index of the first differing row: for 268 rows where 270
            // are expected it is 268, just past the end, and for 272 it is 270, the first surplus
            // row.
            add(Severity::Error, table, std::min(table.rows(), expected), -1,
                "found " + std::to_string(table.rows()) + " rows, expected " + std::to_string(expected) +
                    " (" + std::to_string(perStage) + " " + what + " per stage, " + std::to_string(stages_) +
                    " stages)");
        }
        return true;
    }

    void checkStages() {
        Table& t = tables_[0];
        const fs::path pictures = assetRoot_ / "images" / "QuestPic";
        std::error_code error;
        // Without the picture folder there is one error for the folder instead of one per quest.
        // Empty and unsafe identifiers are still reported for each cell.
        const bool havePictures = fs::is_directory(pictures, error);
        if (!havePictures)
            add(Severity::Error, t, -1, -1,
                "picture folder " + pictures.string() +
                    " not found, expected the asset root (--assets ROOT)");
        for (int s = 1; s <= stages_; ++s) {
            const int row = cf::stageRow(s);
            checkStagePicture(t, s);
            for (int q = 1; q <= cf::kQuestsPerStage; ++q) {
                const int col = cf::stagePictureColumn(q);
                const std::string id = t.csv.getData(row, col);
                // The order of these tests matters: an identifier is looked up on disk only once
                // it is known to be non-empty and to stay inside the picture folder.
                if (id.empty()) {
                    add(Severity::Error, t, row, col,
                        "found no picture identifier, expected one for quest " + std::to_string(q));
                } else if (!engine::Files::isSafeRelativePath(cf::picturePath(id))) {
                    // The game reads pictures through its file service, which refuses these paths.
                    add(Severity::Error, t, row, col,
                        "found " + inQuotes(id) +
                            ", expected a picture name inside images/QuestPic/ (no \"..\", not absolute)");
                } else if (havePictures && !fs::is_regular_file(assetRoot_ / cf::picturePath(id), error)) {
                    add(Severity::Error, t, row, col,
                        "found " + inQuotes(id) + ", expected the picture " + cf::picturePath(id) +
                            " to exist");
                } else if (havePictures) {
                    // Only identifiers whose picture exists are collected, and a thumbnail is
                    // recorded only for those. thumbnailSummary() relies on the thumbnails being a
                    // subset of the pictures.
                    report_.pictures.insert(id);
                    if (fs::is_regular_file(assetRoot_ / cf::thumbnailPath(id), error))
                        report_.thumbnails.insert(id);
                }
            }
            for (int col = cf::kQuestsPerStage + 1; col < t.csv.getCellCount(row); ++col)
                if (!t.csv.getData(row, col).empty())
                    add(Severity::Warning, t, row, col,
                        "found " + inQuotes(t.csv.getData(row, col)) +
                            ", expected nothing after the 30 pictures (never read)");
        }
    }

    // The stage list draws stage s's row with this picture, found in the pack or under it.
    void checkStagePicture(Table& t, int s) {
        const std::string picture = "images/StageScene/StageBtn" + std::to_string(s) + ".png";
        std::error_code error;
        // Returns at the first root that holds the file, so one copy in either place is enough.
        for (const fs::path& root : {packRoot_, assetRoot_})
            if (!root.empty() && fs::is_regular_file(root / picture, error)) return;
        add(Severity::Error, t, cf::stageRow(s), 0,
            "found no picture " + picture + " for stage " + std::to_string(s) +
                ", expected it in the pack or the asset root (the stage list shows it for this row)");
    }

    void checkQuests() {
        Table& t = tables_[1];
        if (!checkRowCount(t, cf::kQuestRows * cf::kQuestsPerStage, "rows of 3 per quest, i.e. rows")) return;
        // Limits the loop to quests that are both in the file and within the stage count; surplus
        // rows are already covered by the row count error.
        const int quests = std::min(cf::questCount(t.csv), stages_ * cf::kQuestsPerStage);
        for (int m = 1; m <= quests; ++m) {
            const int first = cf::questRow(m);
            // Compared as text, so "01" does not pass for quest 1. Numbers run on across stages
            // and do not restart with each one.
            const std::string number = t.csv.getData(first, cf::kQuestNumberColumn);
            if (number != std::to_string(m))
                add(Severity::Error, t, first, cf::kQuestNumberColumn,
                    "found " + inQuotes(number) + ", expected the quest number " + std::to_string(m));
            checkTags(t, first);
            checkAnswer(t, m);
        }
    }

    void checkTags(Table& t, int row) {
        const int n = t.csv.getColsFromRow(row);
        for (int col = cf::kFirstTagColumn; col < n; ++col) {
            const std::string tag = t.csv.getData(row, col);
            const auto& kinds = achievementKinds();
            const bool known = std::any_of(kinds.begin(), kinds.end(),
                                           [&](const AchievementKind& k) { return k.tag == tag; });
            if (!known)
                add(Severity::Warning, t, row, col,
                    "found the tag " + inQuotes(tag) +
                        ", expected one of the 17 achievement tags (songs ... level8); it counts for "
                        "nothing");
        }
        // Here n is the index of the first empty cell, so the search for stray tags starts one
        // past it. With cells 0 and 1 filled, cell 2 empty and cell 3 filled, n is 2 and cell 3 is
        // reported.
        for (int col = n + 1; col < t.csv.getCellCount(row); ++col)
            if (!t.csv.getData(row, col).empty())
                add(Severity::Warning, t, row, col,
                    "found the tag " + inQuotes(t.csv.getData(row, col)) +
                        " after an empty cell, expected no gap (never read)");
    }

    // Adds up the letters over all answer lines of quest m, checking each cell on the way, then
    // judges the total. Cells "A", "@S" and "BC" give two letters and one warning, for "BC".
    void checkAnswer(Table& t, int m) {
        int letters = 0;
        for (int line = 0; line < cf::kAnswerLines; ++line) {
            const int row = cf::answerLineRow(m, line);
            for (int col = 0; col < t.csv.getCellCount(row); ++col) {
                const std::string cell = t.csv.getData(row, col);
                if (cell.empty()) continue;
                // Does not skip the cell: one past column 10 is still checked below and counts as
                // a letter unless it is a mark.
                if (col >= cf::kAnswerColumns)
                    add(Severity::Error, t, row, col,
                        "found " + inQuotes(cell) + ", expected answer cells only in columns 1 to 10");
                if (cf::specialMarkIndex(cell) >= 0) continue;
                ++letters;
                // Tested before the length, so an unknown mark such as "@X" is an error and not
                // merely a warning about two characters. The cell is not empty here, so cell[0]
                // exists.
                if (cell[0] == '@')
                    add(Severity::Error, t, row, col,
                        "found " + inQuotes(cell) + ", expected a mark (@S, @T, @M, @) or one character");
                else if (codePoints(cell) != 1)
                    add(Severity::Warning, t, row, col,
                        "found " + inQuotes(cell) + " (" + std::to_string(codePoints(cell)) +
                            " characters), expected one character per answer cell");
            }
        }
        // Problems with the answer as a whole are placed on its first row, without a column.
        const int answerRow = cf::answerLineRow(m, 0);
        if (letters == 0)
            add(Severity::Error, t, answerRow, -1,
                "found no letter in the answer of quest " + std::to_string(m) + ", expected 1 to 20");
        else if (letters > cf::kAnswerCells)
            add(Severity::Error, t, answerRow, -1,
                "found " + std::to_string(letters) + " letters in the answer of quest " + std::to_string(m) +
                    ", expected at most 20");
    }

    void checkDescriptions() {
        Table& t = tables_[2];
        if (!checkRowCount(t, cf::kDescriptionRows * cf::kQuestsPerStage, "rows of 2 per quest, i.e. rows"))
            return;
        // The division drops a last quest that has only one of its two rows, so 181 rows give 90
        // quests to check. The odd row shows up in the row count error.
        const int quests = std::min(t.rows() / cf::kDescriptionRows, stages_ * cf::kQuestsPerStage);
        for (int m = 1; m <= quests; ++m) {
            if (t.csv.getData(cf::descriptionRow(m), cf::kDescriptionLineColumn).empty())
                add(Severity::Error, t, cf::descriptionRow(m), cf::kDescriptionLineColumn,
                    "found no description line, expected the text of quest " + std::to_string(m));
            if (t.csv.getData(cf::descriptionListRow(m), cf::kFirstEntryColumn).empty())
                add(Severity::Warning, t, cf::descriptionListRow(m), cf::kFirstEntryColumn,
                    "found an empty entry list, expected at least one entry for quest " + std::to_string(m));
        }
    }

    void checkWords() {
        Table& t = tables_[3];
        // This table has no fixed number of rows per stage, so there is no checkRowCount() call
        // and `present` is tested here.
        if (t.present && cf::filler(t.csv, 0).empty())
            add(Severity::Error, t, cf::kFillerRow, 0,
                "found no filler characters, expected them in row 1 from column 1");
    }

    void checkCategories() {
        Table& t = tables_[4];
        if (!checkRowCount(t, cf::kQuestsPerStage, "rows")) return;
        // Goes over all rows in the file, so surplus rows have their category checked too. The
        // match is exact, including case.
        for (int r = 0; r < t.rows(); ++r) {
            const std::string category = t.csv.getData(r, cf::kPerQuestColumn);
            if (std::find(kCategories.begin(), kCategories.end(), category) == kCategories.end())
                add(Severity::Error, t, r, cf::kPerQuestColumn,
                    "found " + inQuotes(category) + ", expected artist, group or song");
        }
    }

    void checkPictureLinks() {
        Table& t = tables_[5];
        if (!checkRowCount(t, cf::kQuestsPerStage, "rows")) return;
        for (int r = 0; r < t.rows(); ++r)
            if (t.csv.getData(r, cf::kPerQuestColumn).empty())
                add(Severity::Warning, t, r, cf::kPerQuestColumn,
                    "found no picture link, expected one for asking friends");
    }

    fs::path folder_;
    fs::path packRoot_;
    fs::path assetRoot_;
    Report& report_;
    std::array<Table, kFiles.size()> tables_;
    // Stays 0 until run() has read the stage table.
    int stages_ = 0;
};

// One of the six files is enough, so an incomplete folder is still checked and its missing files
// get reported.
bool isLanguageFolder(const fs::path& folder) {
    std::error_code error;
    return std::any_of(kFiles.begin(), kFiles.end(),
                       [&](const char* f) { return fs::is_regular_file(folder / f, error); });
}

}  // namespace

// Counts afresh on each call, so problems added by later checks are included.
int Report::errors() const {
    return static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                          [](const Problem& p) { return p.severity == Severity::Error; }));
}

int Report::warnings() const {
    return static_cast<int>(problems.size()) - errors();
}

// Builds lines such as "a.csv:4:2: error: ...". A column is written only together with a row, and
// a row of 0 leaves out both.
std::string format(const Problem& p) {
    std::string line = p.file;
    if (p.row > 0) {
        line += ":" + std::to_string(p.row);
        if (p.column > 0) line += ":" + std::to_string(p.column);
    }
    line += p.severity == Severity::Error ? ": error: " : ": warning: ";
    line += p.message;
    return line;
}

// Accepts three kinds of folder: a single language folder, a folder of them, or a root that holds
// data/. The asset root is taken by value so that an empty one can be filled in from the pack root
// without changing the caller's.
Report check(const fs::path& folder, fs::path assetRoot) {
    Report report;
    std::error_code error;
    if (isLanguageFolder(folder)) {
        // For pack/data/EN the pack is two levels up. This branch checks just the one folder and
        // does not ask for the other languages.
        const fs::path packRoot = folder.parent_path().parent_path();
        if (assetRoot.empty()) assetRoot = packRoot;
        LanguageChecker(folder, packRoot, assetRoot, report).run();
        checkLayouts(assetRoot, report);
        return report;
    }
    fs::path languages = folder;
    fs::path packRoot = folder.parent_path();
    // A data/ folder inside means the given folder is itself the pack root; otherwise its parent
    // is.
    if (fs::is_directory(folder / "data", error)) {
        languages = folder / "data";
        packRoot = folder;
    }
    if (assetRoot.empty()) assetRoot = packRoot;
    std::vector<fs::path> found;
    // If the folder cannot be read, the iterator made with an error code is at its end at once,
    // and the empty result is reported below.
    for (const auto& entry : fs::directory_iterator(languages, error))
        if (entry.is_directory(error) && isLanguageFolder(entry.path())) found.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the output the same from run to run.
    std::sort(found.begin(), found.end());
    if (found.empty()) {
        report.problems.push_back(
            {Severity::Error, languages.string(), 0, 0,
             "found no content files, expected a language folder or a folder of language folders"});
        return report;
    }
    for (const std::string_view code : kLanguageCodes)
        if (!fs::is_directory(languages / std::string(code), error))
            report.problems.push_back(
                {Severity::Warning, (languages / std::string(code)).string(), 0, 0,
                 "missing language folder, expected one for each of TW HK CN EN JP KO DE"});
    // A folder whose name is not a language code gets a warning but is checked like the others.
    for (const fs::path& language : found) {
        if (!isLanguageCode(language.filename().string()))
            report.problems.push_back(
                {Severity::Warning, language.string(), 0, 0,
                 "found a folder that is not a language code, expected TW HK CN EN JP KO or DE"});
        LanguageChecker(language, packRoot, assetRoot, report).run();
    }
    // Runs once after the languages, as it depends on the asset root and not on any one of them.
    checkLayouts(assetRoot, report);
    return report;
}

std::string thumbnailSummary(const Report& report) {
    const size_t all = report.pictures.size();
    const size_t have = report.thumbnails.size();
    const std::string folder = " in images/QuestThumb/";
    // Has to come before the next test, which would also hold for 0 of 0 pictures. The caller
    // prints nothing for an empty summary.
    if (all == 0) return {};
    if (have == all) return "thumbnails: all " + std::to_string(all) + " quest pictures have one" + folder;
    const std::string grid = "; the quest grid scales the pictures themselves where there is none";
    if (have == 0)
        return "thumbnails: none of the " + std::to_string(all) + " quest pictures has one" + folder + grid;
    std::string first;
    for (const std::string& id : report.pictures)
        if (!report.thumbnails.count(id)) {
            first = id;
            break;
        }
    // At least one picture lacks a thumbnail here, so the subtraction cannot wrap. With 87 of 90,
    // one is named and "2 more" follow.
    const size_t more = all - have - 1;
    return "thumbnails: " + std::to_string(have) + " of " + std::to_string(all) + " quest pictures have one" +
           folder + " (not " + first + (more > 0 ? " and " + std::to_string(more) + " more" : "") + ")" +
           grid;
}

// Writes the problems to `out` and the summaries and usage errors to `err`, so the list of
// problems can be piped on its own.
int run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const char* usage =
        "usage: lumo_content_check DIR [--assets ROOT]\n"
        "Checks quiz content: DIR is one language folder (data/EN), a folder of language folders (data)\n"
        "or an asset root holding data/. ROOT holds images/QuestPic/ (default: inferred from DIR).\n"
        "Each problem is one line, file:row:column: error|warning: what was found, expected what.\n"
        "Rows are 1-based line numbers of the file, columns 1-based cell numbers.\n"
        "Errors: row counts, quest numbers, answers (no letter, over 20 letters, cells past column 10,\n"
        "unknown @ marks), categories, missing descriptions, fillers and pictures, a stage without its\n"
        "picture images/StageScene/StageBtn<n>.png (in the pack, the folder above data/, or ROOT), a quest "
        "without a\n"
        "shows line in data/PicShowsData.csv, two quest pictures the same or nearly the same by a\n"
        "perceptual hash (the distance is reported), an achievement whose first tier no quest count\n"
        "reaches, a rival answer in data/PicRivalsData.csv that fills the slots and that the tiles\n"
        "spell on more than 10% of boards. Warnings: answer letters never drawn as fillers, unknown\n"
        "tags, tags after a gap, answer cells of more than one character, empty lists and links. A line\n"
        "says how many of the quest pictures have a thumbnail in images/QuestThumb/ (made by the asset\n"
        "build; optional).\n"
        "Exit status 1 when there is an error, 0 otherwise (warnings alone give 0), 2 on bad usage.\n";
    fs::path folder;
    fs::path assetRoot;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out << usage;
            return 0;
        }
        // When --assets comes last without a value, it falls through to the usage error, as do
        // unknown options and a second folder.
        if (arg == "--assets" && i + 1 < argc) {
            assetRoot = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
            folder = arg;
        } else {
            err << usage;
            return 2;
        }
    }
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) {
        err << (folder.empty() ? std::string("no folder given\n") : folder.string() + ": not a folder\n")
            << usage;
        return 2;
    }
    // The report is filled here and by the calls below, so printing must wait until the last of
    // them. check() works on its own copy of assetRoot; the later checks get it as given, empty if
    // --assets was not used.
    Report report = check(folder, assetRoot);
    const PictureSummary pictures = checkPictures(folder, assetRoot, report);
    const std::vector<TierReach> tiers = checkAchievementTiers(folder, report);
    (void)checkFillerCover(folder, report);
    const std::vector<RivalLanguage> rivals = checkRivals(folder, assetRoot, report);
    for (const Problem& p : report.problems) out << format(p) << "\n";
    // A negative distance means there is no closest pair to print.
    if (pictures.closestDistance >= 0)
        err << pictures.pictures << " quest pictures: the closest two, " << pictures.closestA << " and "
            << pictures.closestB << ", differ by " << pictures.closestDistance
            << " of 256 bits of their perceptual hash (" << kNearlySameBits << " or fewer is refused)\n";
    if (const std::string thumbnails = thumbnailSummary(report); !thumbnails.empty())
        err << thumbnails << "\n";
    if (!tiers.empty()) {
        err << "achievement tiers the tagged quests reach:";
        for (const TierReach& t : tiers) err << " " << t.tag << " " << t.reachable << "/" << t.tiers;
        err << "\n";
    }
    printRivals(rivals, err);
    err << report.files << " files checked: " << report.errors() << " errors, " << report.warnings()
        << " warnings\n";
    return report.errors() > 0 ? 1 : 0;
}

}  // namespace content_check
