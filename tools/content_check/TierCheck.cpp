#include "tools/content_check/TierCheck.h"

#include <optional>
#include <string>

#include "game/data/AchievementKinds.h"
#include "game/data/ContentFiles.h"
#include "game/data/HCSVFile.h"
#include "tools/content_check/FileSafety.h"
#include "tools/content_check/PictureCheck.h"

namespace content_check {

namespace fs = std::filesystem;
namespace cf = ContentFiles;

constexpr int kLevelAchievements = 8;  // level1 .. level8

std::vector<TierReach> checkAchievementTiers(const fs::path& folder, Report& report) {
    std::vector<TierReach> first;
    for (const fs::path& language : languageFolders(folder)) {
        const fs::path file = language / cf::kQuestFile;
        // Through the safe open, inside the folders the language check allows; what it refuses it
        // has reported already.
        const std::vector<fs::path> roots = {language, language.parent_path().parent_path()};
        std::string why;
        const std::optional<HCSVFile> read = readContentTable(file, roots, why);
        if (!read) continue;
        const HCSVFile& quests = *read;
        // A pack shorter than the level achievements cannot hold what they count: a draft, warned.
        const HCSVFile stages =
            readContentTable(language / cf::kStageFile, roots, why).value_or(HCSVFile{","});
        const bool full = cf::stageCount(stages) >= kLevelAchievements;
        std::vector<TierReach> reach;
        for (int i = 0; i < kAchievementCount; ++i) {
            const AchievementKind& kind = achievementKinds()[size_t(i)];
            reach.push_back({kind.tag, 0, kind.tiers, 0});
        }
        // Tags from column 1 up to the first empty cell, as the game reads them.
        for (int m = 1; m <= cf::questCount(quests); ++m)
            cf::forEachTag(quests, m, [&reach](std::string_view tag) {
                for (TierReach& r : reach)
                    if (tag == r.tag) ++r.quests;
            });
        for (size_t i = 0; i < reach.size(); ++i) {
            TierReach& r = reach[i];
            while (r.reachable < r.tiers && achievementTarget(int(i), r.reachable) <= r.quests) ++r.reachable;
            if (r.reachable == 0)
                report.problems.push_back(
                    {full ? Severity::Error : Severity::Warning, file.string(), 0, 0,
                     "found " + std::to_string(r.quests) + " quests tagged " + std::string(r.tag) +
                         ", expected at least " + std::to_string(achievementTarget(int(i), 0)) +
                         " so that its achievement can be earned" +
                         (full ? ""
                               : " (in a pack of " + std::to_string(cf::stageCount(stages)) + " stages)")});
        }
        if (first.empty()) first = reach;
    }
    return first;
}

}  // namespace content_check
