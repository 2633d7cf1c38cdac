/*
 * Compares the letters of each quest's answer with the filler letters of the same language and
 * warns where an answer uses a letter outside that set. Each language folder is handled on its
 * own: its quest and word tables are read, the fillers are gathered into a set, and the answers
 * are then tested against it. A language gets at most one warning, which carries the count and the
 * first case.
 */
#include "tools/content_check/FillerCheck.h"

#include <optional>
#include <set>
#include <string>

#include "game/data/ContentFiles.h"
#include "game/data/HCSVFile.h"
#include "tools/content_check/FileSafety.h"
#include "tools/content_check/PictureCheck.h"

namespace content_check {

namespace fs = std::filesystem;
namespace cf = ContentFiles;

namespace {

// Through the safe open, inside the folders the language check allows; what it refuses it has
// reported already.
std::optional<HCSVFile> readInLanguage(const fs::path& file) {
    const fs::path language = file.parent_path();
    std::string why;
    return readContentTable(file, {language, language.parent_path().parent_path()}, why);
}

}  // namespace

int checkFillerCover(const fs::path& folder, Report& report) {
    int total = 0;
    for (const fs::path& language : languageFolders(folder)) {
        const std::optional<HCSVFile> quests = readInLanguage(language / cf::kQuestFile);
        const std::optional<HCSVFile> words =
            quests ? readInLanguage(language / cf::kWordFile) : std::nullopt;
        // Also covers a refused quest table, since `words` is then left empty.
        if (!words) continue;
        std::set<std::string> fillers;
        for (int i = 0; i < cf::fillerCount(*words); ++i) fillers.insert(cf::filler(*words, i));
        int uncovered = 0;
        int first = 0;
        std::string letter;
        for (int m = 1; m <= cf::questCount(*quests); ++m) {
            bool warned = false;
            for (int i = 0; i < cf::kAnswerCells && !warned; ++i) {
                const std::string cell = cf::answerCell(*quests, m, i);
                if (cell.empty() || cf::specialMarkIndex(cell) >= 0 || fillers.count(cell)) continue;
                // Ends the cell loop, so an answer with three uncovered letters still counts once.
                warned = true;
                // True only for the first uncovered answer, whose quest and letter the message
                // quotes.
                if (!uncovered++) {
                    first = m;
                    letter = cell;
                }
            }
        }
        if (uncovered > 0)
            report.problems.push_back(
                {Severity::Warning, (language / cf::kWordFile).string(), 1, 0,
                 "found " + std::to_string(uncovered) +
                     " answers with a letter never drawn as a filler (first: \"" + letter + "\" of quest " +
                     std::to_string(first) +
                     "), expected every answer letter among the fillers so that the answer's tiles do not "
                     "stand out"});
        total += uncovered;
    }
    return total;
}

}  // namespace content_check
