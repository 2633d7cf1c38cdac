#include <gtest/gtest.h>

#include <climits>

#include "engine/layout/Timeline.h"
#include "engine/scene/ScrollView.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/TextureCache.h"
#include "game/data/AchievementKinds.h"
#include "game/navigation/LoadingLayer.h"
#include "game/navigation/NavigationLayout.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/rewards/AchievementLayer.h"
#include "game/rewards/ShopLayer.h"
#include "game/ui/TopBar.h"
#include "tests/scenes/NavigationFixture.h"

namespace {

constexpr const char* kStageSound = "sound/StageBtn.wav";

StageScene* openStages(nav::Game& game, const std::string& code = "EN") {
    game.language(code);
    game.open(StageScene::createScene());
    auto* stages = game.find<StageScene>();
    EXPECT_NE(stages, nullptr);
    return stages;
}

TEST(StageScene, FifteenClearsOpenTheSecondStage) {
    struct Case {
        const char* name;
        int cleared;
        bool open;
    };
    for (const Case& c : {Case{"14 cleared", 14, false}, Case{"15 cleared", 15, true}}) {
        SCOPED_TRACE(c.name);
        nav::Game game;
        game.clearQuests(1, 1, c.cleared);
        openStages(game);
        EXPECT_TRUE(game.showsLabel("Level 1"));
        EXPECT_TRUE(game.showsLabel(std::to_string(c.cleared) + "/30"));
        EXPECT_EQ(game.showsLabel("Answer 1 Questions to unlock."), !c.open);
        EXPECT_EQ(game.showsLabel("0/30"), c.open);  // stage 2's count shows only when open
        EXPECT_TRUE(game.showsLabel("Answer 15 Questions to unlock.") ==
                    c.open);  // stage 3 asks 30 - cleared
    }
}

TEST(StageScene, NothingClearedLeavesOnlyStageOneOpenWithAnEmptyBar) {
    nav::Game game;
    StageScene* stages = openStages(game);
    EXPECT_EQ(stages->totalClearedCount(), 0);
    EXPECT_TRUE(game.showsLabel("0/30"));
    EXPECT_TRUE(game.showsLabel("Answer 15 Questions to unlock."));
    engine::Node* bar = nullptr;
    for (engine::Node* n : stages->stageScrollView()->container()->children()) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        if (s && s->texture() && s->texture()->path() == "images/StageScene/ClearBar.png") bar = s;
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->scaleX(), 0.0f);
}

TEST(StageScene, ATapOnAnOpenStageChoosesItThroughTheLoadingOverlay) {
    nav::Game game;
    game.clearQuests(1, 1, 15);
    StageScene* stages = openStages(game);
    game.tap(stages->stageButton(1));  // the overlay comes in the same frame, through an action
    EXPECT_EQ(GameData::getInstance()->currentStage, 2);
    EXPECT_EQ(game.effectsPlayed(kStageSound), 1u);
    auto* loading = game.find<LoadingLayer>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->targetScene(), 2);
    EXPECT_EQ(loading->localZOrder(), StageListLayout::kDialogZ);
    for (int i = 0; i < 30 && !game.find<QuestScene>(); ++i) {
        game.harness.director().textureCache().waitForWorker();
        game.harness.step();
    }
    EXPECT_NE(game.find<QuestScene>(), nullptr);
}

TEST(StageScene, LockedStagesAndDragsAreNoTaps) {
    nav::Game game;
    game.clearQuests(1, 1, 14);
    StageScene* stages = openStages(game);

    game.tap(stages->stageButton(1));  // locked
    game.harness.step(3);
    EXPECT_EQ(game.find<LoadingLayer>(), nullptr);
    EXPECT_TRUE(game.harness.audio().effects().empty());
    EXPECT_EQ(GameData::getInstance()->currentStage, 1);

    game.drag(stages->stageButton(0), 40);  // open, but the column scrolls with the finger
    game.harness.step(3);
    EXPECT_EQ(game.find<LoadingLayer>(), nullptr);
    EXPECT_TRUE(game.harness.audio().effects().empty());
}

// The badge: "songs" at 100 with its 50 and 100 tiers; a fixture of four stages whose first 100
// quests carry the songs tag and are cleared.
TEST(StageScene, TheBadgeShowsWhileASongsTierCanBeCollected) {
    struct Case {
        const char* name;
        bool paid100;
        bool badge;
    };
    for (const Case& c :
         {Case{"50 and 100 collected", true, false}, Case{"only 50 collected", false, true}}) {
        SCOPED_TRACE(c.name);
        nav::Fixture content;
        content.table("data/EN/StageDataNormal.csv", 4, 31, [](int r, int q) {
            return q == 0 ? std::to_string(r + 1) : std::string("p") + std::to_string(q);
        });
        content.table("data/EN/QuestDataNormal.csv", 360, 2, [](int r, int col) -> std::string {
            if (r % 3) return "";
            return col == 0 ? std::to_string(r / 3 + 1) : "songs";
        });
        nav::Game game(nav::options(content.path()));
        for (int m = 1; m <= 100; ++m) game.clearQuests((m - 1) / 30 + 1, (m - 1) % 30 + 1, (m - 1) % 30 + 1);
        game.harness.store().setInt(achievementClaimKey("songs", 50), 1);
        if (c.paid100) game.harness.store().setInt(achievementClaimKey("songs", 100), 1);
        game.harness.store().flush();

        StageScene* stages = openStages(game);
        game.harness.advance(1.0f);
        EXPECT_EQ(stages->isBadgeOn(), c.badge);
        engine::Node* badge = game.harness.findByName("badge");
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->isVisible(), c.badge);

        // The icon opens the achievements whether the badge is on or off.
        game.tap(stages->achievementButton());
        game.harness.step();
        EXPECT_EQ(game.effectsPlayed(kStageSound), 1u);
        auto* dialog = game.find<AchievementLayer>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->localZOrder(), StageListLayout::kDialogZ);
    }
}

TEST(StageScene, GermanShowsCountsWithoutLabelsOrLockTexts) {
    nav::Game game;
    game.clearQuests(1, 1, 3);
    openStages(game, "DE");
    EXPECT_TRUE(game.showsLabel("3/30"));
    // Only numbers: the coins and the cleared counts; no stage name, no lock text in any language.
    for (const std::string& text : game.harness.labelTexts(true))
        EXPECT_EQ(text.find_first_not_of("0123456789/"), std::string::npos) << text;
}

TEST(StageScene, TheCoinsOpenTheShopAndBackReturnsToTheStartScene) {
    nav::Game game;
    openStages(game);
    game.harness.tap(TopBar::kCoinBox);
    game.harness.step();
    auto* shop = game.find<ShopLayer>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->localZOrder(), StageListLayout::kDialogZ);
    shop->removeFromParent();
    game.harness.audio().clear();
    game.harness.tap(TopBar::kBack);
    game.harness.step(2);
    EXPECT_NE(game.find<StartScene>(), nullptr);
    EXPECT_EQ(game.effectsPlayed(kStageSound), 1u);
}

// The list holds 100 stage buttons; a longer stage file shows its first 100 and says so. So long a list
// makes its rows as they scroll into view.
TEST(StageScene, AStageFileOfMoreThanAHundredRowsShowsTheFirstHundred) {
    nav::Fixture content;
    content.table("data/EN/StageDataNormal.csv", 120, 31,
                  [](int r, int q) { return q == 0 ? std::to_string(r + 1) : "p" + std::to_string(q); });
    nav::Game game(nav::options(content.path()));
    StageScene* stages = openStages(game);
    EXPECT_EQ(stages->stageCount(), StageScene::kMaxStages);
    engine::ScrollView* list = stages->stageScrollView();
    // kColumnPerStage a stage and kColumnExtra more would leave the last seven rows above the list.
    EXPECT_FLOAT_EQ(list->container()->contentSize().height, 100 * StageListLayout::kRowPitch);
    EXPECT_TRUE(game.harness.logged("120 stages"));
    EXPECT_NE(stages->stageButton(0), nullptr);
    EXPECT_NE(stages->stageButton(7), nullptr);  // half a view below the visible rows
    EXPECT_EQ(stages->stageButton(50), nullptr);
    list->setContentOffset(list->maxContainerOffset());  // the end of the list
    game.harness.step();
    EXPECT_NE(stages->stageButton(99), nullptr);
    EXPECT_EQ(stages->stageButton(50), nullptr) << "only rows near the view are made";
    EXPECT_TRUE(game.showsLabel("Level 100"));
    EXPECT_GE(stages->stageButton(99)->position().y, 0) << "the last row is inside the list";
    game.harness.step(5);
}

TEST(StageScene, AStillListPresentsNothingAfterItsFirstFrames) {
    nav::Game game;
    openStages(game);
    game.harness.step(3);
    const engine::FrameStats& stats = game.harness.director().frameStats();
    const uint64_t drawn = stats.framesDrawn;
    game.harness.step(30);
    EXPECT_EQ(stats.framesDrawn, drawn);
    EXPECT_EQ(stats.lastDrawCalls, 0u);
}

TEST(StageScene, ATamperedStoreShowsNoClearsForOddValuesAndNoNegativeCoins) {
    nav::Game game;
    engine::KeyValueStore& store = game.harness.store();
    // Values no game writes: huge and negative clear marks summed would overflow; a negative balance.
    for (int q = 1; q <= 30; ++q)
        store.setInt(GameData::questClearKey("Normal", 1, q), q % 2 ? INT_MAX : INT_MIN);
    store.setString(GameData::kCoinKey, "TFRVd01BPT0=");  // "-500", twice in Base64
    StageScene* stages = openStages(game);
    EXPECT_EQ(stages->totalClearedCount(), 0);
    EXPECT_TRUE(game.showsLabel("0/30"));
    EXPECT_EQ(stages->coins()->string(), "0");
}

TEST(StageScene, CoinsChangedElsewhereShowOnTheNextFrame) {
    nav::Game game;
    StageScene* stages = openStages(game);
    EXPECT_EQ(stages->coins()->string(), "200");
    GameData::getInstance()->setUserCoinDiff(55);
    game.harness.step();
    EXPECT_EQ(stages->coins()->string(), "255");
    EXPECT_FALSE(GameData::getInstance()->isCoinChanged);
}

}  // namespace
