#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

// The seventeen fixed achievements. One definition, used by the achievements dialog and by the
// stage scene's badge, so both agree on which tier is shown and whether it can be claimed.
struct AchievementKind {
    std::string_view tag;         // quest-data tag counted by GameData::getAchievementData
    int tiers;                    // 1 or 20
    int step;                     // target of tier j is step * (j + 1)
    int reward;                   // coins per tier
    std::string_view buttonStem;  // "Btn_Reward", "Btn_Reward30" or "Btn_Reward60"
};

inline constexpr int kAchievementCount = 17;

// In counter order (songs, groups, veska_s, quor_s, drin_s, veska_m, pell_m, quor_m, zuno_m,
// level1..level8).
const std::array<AchievementKind, kAchievementCount>& achievementKinds();

// Target of tier `tier` (0-based) of achievement `index`; 0 outside the table.
int achievementTarget(int index, int tier);

// "isAchievement" + tag + target + "Get": 1 once the tier has been paid.
std::string achievementClaimKey(std::string_view tag, int target);

// The tier a row shows: the lowest unpaid one (claimable when its target is at most the counter),
// or the last tier, not claimable, once every tier is paid.
struct AchievementTier {
    int target = 0;
    bool claimable = false;
};
AchievementTier shownAchievementTier(int index, int counter, const engine::KeyValueStore& store);

// True when some achievement has a claimable tier (the stage scene's badge).
bool anyAchievementClaimable(const std::array<int, kAchievementCount>& counters,
                             const engine::KeyValueStore& store);
