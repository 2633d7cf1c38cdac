// What a clear brings, as a table: no scene needed.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/data/ClearRules.h"

namespace {

struct Case {
    int stage;
    int totalCleared;
    int stages;
    std::set<int> announcedBefore;
    bool rate;
    bool ad;
    int unlock;
};

TEST(ClearRules, EachClearCountBringsItsMoments) {
    const std::vector<Case> cases = {
        {1, 1, 8, {}, false, false, 0},
        {1, 3, 8, {}, true, true, 0},   // the third clear in stage 1: rate question and an ad
        {2, 3, 8, {}, false, true, 0},  // the third clear elsewhere: only the ad
        {1, 6, 8, {}, false, true, 0},
        {1, 15, 8, {}, false, true, 2},   // fifteen clears open stage 2 (and it is a third clear)
        {1, 15, 8, {2}, false, true, 0},  // already announced
        {3, 30, 8, {}, false, true, 3},
        {8, 120, 8, {}, false, true, 0},  // stage 9 is beyond the table
        {2, 16, 8, {}, false, false, 0},
    };
    for (const Case& c : cases) {
        std::set<int> announced = c.announcedBefore, asked;
        const ClearRules::Outcome o = ClearRules::afterClear(c.stage, c.totalCleared, c.stages, [&](int n) {
            asked.insert(n);
            return !announced.insert(n).second;
        });
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << ", " << c.totalCleared << " clears");
        EXPECT_EQ(o.rateQuestion, c.rate);
        EXPECT_EQ(o.fullScreenAd, c.ad);
        EXPECT_EQ(o.unlockStage, c.unlock);
        // Only a fifteenth clear asks (and so marks) the stage it may open.
        EXPECT_EQ(asked.size(), c.totalCleared % 15 == 0 ? 1u : 0u);
    }
}

TEST(ClearRules, CoinsOnlyForAFirstClearAndStagesOpenEveryFifteen) {
    EXPECT_EQ(ClearRules::coinsFor(true), 5);
    EXPECT_EQ(ClearRules::coinsFor(false), 0);
    EXPECT_EQ(ClearRules::clearsToOpen(0), 0);
    EXPECT_EQ(ClearRules::clearsToOpen(1), 15);
    EXPECT_EQ(ClearRules::clearsToOpen(7), 105);
}

}  // namespace
