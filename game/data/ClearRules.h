#pragma once

#include <functional>

// What clearing a quest brings, as one table: the result dialog asks it and acts on the answer in
// its own order (coins, rate question, full-screen ad, unlock notice).
namespace ClearRules {

inline constexpr int kFirstClearCoins = 5;
inline constexpr int kAdEveryClears = 3;    // a full-screen ad on every third clear
inline constexpr int kRateAtClears = 3;     // the rate question, once stage 1 has seen three clears
inline constexpr int kClearsPerStage = 15;  // each fifteen clears open the next stage

// Coins the clear pays, with the clear in one transaction.
[[nodiscard]] constexpr int coinsFor(bool firstClear) {
    return firstClear ? kFirstClearCoins : 0;
}

struct Outcome {
    bool rateQuestion = false;  // the confirmation dialog in its rate mode
    bool fullScreenAd = false;
    int unlockStage = 0;  // the stage whose unlock notice shows, 0 for none
};

// `totalCleared`: clears of every stage, this one
// included; `stages`: rows of the stage table; `announced(n)`: whether stage n's unlock was shown
// (asked for the stage each fifteenth clear may open, and marks it as shown).
[[nodiscard]] Outcome afterClear(int stage, int totalCleared, int stages,
                                 const std::function<bool(int)>& announced);

// The stage-list rule: stage `index` (0-based) is open once the player has this many clears.
[[nodiscard]] constexpr int clearsToOpen(int index) {
    return index * kClearsPerStage;
}

}  // namespace ClearRules
