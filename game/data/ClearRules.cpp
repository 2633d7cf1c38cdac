#include "game/data/ClearRules.h"

namespace ClearRules {

Outcome afterClear(int stage, int totalCleared, int stages, const std::function<bool(int)>& announced) {
    Outcome o;
    o.rateQuestion = stage == 1 && totalCleared == kRateAtClears;
    o.fullScreenAd = totalCleared % kAdEveryClears == 0;
    if (totalCleared % kClearsPerStage == 0) {
        const int next = totalCleared / kClearsPerStage + 1;
        // Asked before the table check, so a stage beyond the table is marked too, as it always was.
        if (next > 1 && !announced(next) && next <= stages) o.unlockStage = next;
    }
    return o;
}

}  // namespace ClearRules
