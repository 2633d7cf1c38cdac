#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "tools/content_check/ContentCheck.h"

// Whether the tagged quests of a pack let the achievements be earned.
namespace content_check {

struct TierReach {
    std::string_view tag;
    int quests = 0;     // quests carrying the tag
    int tiers = 0;      // tiers of the achievement
    int reachable = 0;  // tiers whose target is at most `quests`
};

// Counts the tags of every language folder under `folder` (as for check()) the way the game counts
// them, and refuses a language in which some achievement cannot earn its first tier (a warning in a
// pack of fewer than 8 stages, which cannot hold level8's quests). Returns the counts of the first
// language folder.
std::vector<TierReach> checkAchievementTiers(const std::filesystem::path& folder, Report& report);

}  // namespace content_check
