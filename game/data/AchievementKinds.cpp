/*
 * Holds the achievement table and derives from it each tier's target, its paid flag and the tier
 * to show. Nothing is cached: the shown tier is worked out from the counter and the store on every
 * call, so a payment shows at the next one.
 */
#include "game/data/AchievementKinds.h"

#include "engine/services/KeyValueStore.h"

const std::array<AchievementKind, kAchievementCount>& achievementKinds() {
    // The order is part of the contract, since counters are matched to rows by index.
    static const std::array<AchievementKind, kAchievementCount> kinds{{
        {"songs", 20, 50, 100, "Btn_Reward"},
        {"groups", 20, 5, 30, "Btn_Reward30"},
        {"veska_s", 20, 5, 30, "Btn_Reward30"},
        {"quor_s", 20, 5, 30, "Btn_Reward30"},
        {"drin_s", 20, 5, 30, "Btn_Reward30"},
        {"veska_m", 1, 9, 100, "Btn_Reward"},
        {"pell_m", 1, 4, 60, "Btn_Reward60"},
        {"quor_m", 1, 5, 60, "Btn_Reward60"},
        {"zuno_m", 1, 7, 60, "Btn_Reward60"},
        {"level1", 1, 30, 60, "Btn_Reward60"},
        {"level2", 1, 30, 60, "Btn_Reward60"},
        {"level3", 1, 30, 60, "Btn_Reward60"},
        {"level4", 1, 30, 60, "Btn_Reward60"},
        {"level5", 1, 30, 60, "Btn_Reward60"},
        {"level6", 1, 30, 60, "Btn_Reward60"},
        {"level7", 1, 30, 60, "Btn_Reward60"},
        {"level8", 1, 30, 60, "Btn_Reward60"},
    }};
    return kinds;
}

int achievementTarget(int index, int tier) {
    if (index < 0 || index >= kAchievementCount) return 0;
    const AchievementKind& kind = achievementKinds()[static_cast<size_t>(index)];
    if (tier < 0 || tier >= kind.tiers) return 0;
    // For "groups", with step 5, tier 3 gives 5 * 4 = 20.
    return kind.step * (tier + 1);
}

// For "groups" and 20 the key is "isAchievementgroups20Get". Changing a tag or step changes the
// keys, so tiers already paid would show as unpaid.
std::string achievementClaimKey(std::string_view tag, int target) {
    std::string key = "isAchievement";
    key += tag;
    key += std::to_string(target);
    key += "Get";
    return key;
}

AchievementTier shownAchievementTier(int index, int counter, const engine::KeyValueStore& store) {
    AchievementTier shown;
    if (index < 0 || index >= kAchievementCount) return shown;
    const AchievementKind& kind = achievementKinds()[static_cast<size_t>(index)];
    for (int tier = 0; tier < kind.tiers; ++tier) {
        shown.target = achievementTarget(index, tier);
        // Only a stored 1 counts as paid. With "groups" at 12 and target 5 paid, the row shows 10,
        // claimable; once 10 is paid it shows 15, not claimable.
        if (store.getInt(achievementClaimKey(kind.tag, shown.target), 0) == 1) continue;
        shown.claimable = counter >= shown.target;
        return shown;
    }
    // The loop has left target at the last tier's value.
    shown.claimable = false;
    return shown;
}

bool anyAchievementClaimable(const std::array<int, kAchievementCount>& counters,
                             const engine::KeyValueStore& store) {
    for (int i = 0; i < kAchievementCount; ++i) {
        if (shownAchievementTier(i, counters[static_cast<size_t>(i)], store).claimable) return true;
    }
    return false;
}
