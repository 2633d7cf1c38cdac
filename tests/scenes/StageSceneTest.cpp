/*
 * Plays the stage list on the headless harness: clears, claims and coins are put in place,
 * openStages() builds the scene, and the tests then read its labels, badge and scroll position or
 * tap through to the quest grid, the achievements, the shop and the start scene. Opening a stage
 * passes through a loading overlay, so those tests wait for the texture worker and step frames up
 * to a limit. Stage buttons are indexed from 0, while currentStage and the labels count from 1.
 */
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
#include "tests/support/LargePack.h"

namespace {

// Stage taps, the achievement icon and the back button share this effect, so a count of 1 means a
// single tap was taken, and an empty effect list means none was.
constexpr const char* kStageSound = "sound/StageBtn.wav";

// Sets the language before the scene is created, so its texts and pictures are built for that
// code. The check is an EXPECT because gtest's ASSERT macros can't be used in a function that
// returns a value.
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
        // A locked stage shows how many clears are still needed. With 14 cleared, stage 2 asks for
        // 15 - 14 = 1 and stage 3 for 30 - 14 = 16; with 15 cleared, stage 2 is open and stage 3
        // asks for 15.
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
    // This text belongs to stage 2 here: it needs 15 clears and has none of them yet.
    EXPECT_TRUE(game.showsLabel("Answer 15 Questions to unlock."));
    engine::Node* bar = nullptr;
    // The bar is found by its picture among the direct children of the scrolled container; labels
    // and other nodes fail the cast and are passed over.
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
    // Button 1 is the second row, which is stage 2. The choice is stored at the tap, before the
    // quest scene exists.
    EXPECT_EQ(GameData::getInstance()->currentStage, 2);
    EXPECT_EQ(game.effectsPlayed(kStageSound), 1u);
    auto* loading = game.find<LoadingLayer>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->targetScene(), 2);
    EXPECT_EQ(loading->localZOrder(), StageListLayout::kDialogZ);
    // Waiting for the worker before each step keeps the result independent of how fast textures
    // load on the machine. The limit of 30 frames turns an overlay that never finishes into a
    // failure instead of a hang.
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
    // The locked tap must leave the chosen stage alone as well as stay silent.
    EXPECT_EQ(GameData::getInstance()->currentStage, 1);

    // Uses an open stage on purpose: a locked one would ignore the touch anyway and prove nothing
    // about drags.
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
        // Four rows of 31 cells: the stage number, then one picture name for each of its 30
        // quests.
        content.table("data/EN/StageDataNormal.csv", 4, 31, [](int r, int q) {
            return q == 0 ? std::to_string(r + 1) : std::string("p") + std::to_string(q);
        });
        // A quest takes three rows, so 360 rows make 120 quests, 30 for each of the four stages.
        // Only the first row of a quest is filled, with its number and the songs tag; row 3, for
        // example, starts quest 2. The two answer rows stay blank.
        content.table("data/EN/QuestDataNormal.csv", 360, 2, [](int r, int col) -> std::string {
            if (r % 3) return "";
            return col == 0 ? std::to_string(r / 3 + 1) : "songs";
        });
        nav::Game game(nav::options(content.path()));
        // Turns a running number into stage and quest: 30 gives stage 1 quest 30, 31 gives stage 2
        // quest 1, and 100 gives stage 4 quest 10. Each call clears a single quest.
        for (int m = 1; m <= 100; ++m) game.clearQuests((m - 1) / 30 + 1, (m - 1) % 30 + 1, (m - 1) % 30 + 1);
        // The 50 tier is claimed in both cases, so the badge depends on the 100 tier alone: 100
        // clears have earned it, and it counts as collectable until its claim is stored.
        game.harness.store().setInt(achievementClaimKey("songs", 50), 1);
        if (c.paid100) game.harness.store().setInt(achievementClaimKey("songs", 100), 1);
        game.harness.store().flush();

        StageScene* stages = openStages(game);
        game.harness.advance(1.0f);
        EXPECT_EQ(stages->isBadgeOn(), c.badge);
        engine::Node* badge = game.harness.findByName("badge");
        // The node has to exist in both cases; a badge that is off is hidden, not removed.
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
    // Takes the shop away directly, as its panel would otherwise lie over the scene while back is
    // tapped.
    shop->removeFromParent();
    // Forgets the effects so far, so the count at the end belongs to the back tap alone.
    game.harness.audio().clear();
    game.harness.tap(TopBar::kBack);
    game.harness.step(2);
    EXPECT_NE(game.find<StartScene>(), nullptr);
    EXPECT_EQ(game.effectsPlayed(kStageSound), 1u);
}

// Packs made by tools/gen_large_pack.py from the shipped content, with enough clears to open every
// stage: each stage has its row (past 100, made as it scrolls near the view), drawn with its own picture; a
// fling past the end springs back to a last row shown whole above the host's banner, and a tap on it
// opens that stage's grid.
TEST(StageScene, EveryStageOfALargePackIsReachedDrawnAndOpened) {
    // The two sizes take the two ways of building rows: 100 stages are all made at once, 1000 only
    // near the view.
    for (const int stages : {100, 1000}) {
        SCOPED_TRACE(stages);
        test::LargePack pack(stages);
        ASSERT_TRUE(pack.ok());
        nav::Game game(nav::options(pack.path()));
        engine::KeyValueStore& store = game.harness.store();
        // Stage n opens at 15 * (n - 1) clears. Fifteen in every stage but the last give 99 * 15 =
        // 1485 for 100 stages, exactly what stage 100 needs, so one clear fewer would leave the
        // last row locked.
        for (int s = 1; s < stages; ++s)
            for (int q = 1; q <= 15; ++q) store.setInt(GameData::questClearKey("Normal", s, q), 1);
        store.flush();
        StageScene* list = openStages(game);
        ASSERT_EQ(list->stageCount(), stages);
        if (stages > StageScene::kMaxStages)
            EXPECT_EQ(list->stageButton(stages / 2), nullptr) << "rows far from the view are not made yet";
        else
            EXPECT_NE(list->stageButton(stages / 2), nullptr) << "every row the array holds is made at once";

        engine::ScrollView* view = list->stageScrollView();
        // Stops 300 units short of the end, so the 600 unit drag that follows is long enough to
        // run past it.
        view->setContentOffset({0, view->maxContainerOffset().y - 300});  // a few rows before the end
        game.harness.step();
        game.harness.drag({360, 300}, {360, 900}, 10);  // past the end
        game.harness.step(180);                         // it springs back and rests
        // Compared exactly: the list has to come to rest on the limit itself, not close to it.
        EXPECT_EQ(view->contentOffset().y, view->maxContainerOffset().y);

        engine::Sprite* last = list->stageButton(stages - 1);
        ASSERT_NE(last, nullptr);
        // Picture names count from 1, so index 99 shows StageBtn100.png.
        EXPECT_EQ(last->texture()->path(), "images/StageScene/StageBtn" + std::to_string(stages) + ".png");
        EXPECT_FALSE(last->texture()->isPlaceholder());
        EXPECT_TRUE(game.showsLabel("Level " + std::to_string(stages)));
        // This count comes from the rows above, since the last stage has no clears of its own.
        EXPECT_TRUE(game.showsLabel("15/30"));
        // The row sits in a container that scrolls, so its corners are turned into world positions
        // before they are compared with the banner and the view.
        const engine::Vec2 bottomLeft = last->convertToWorldSpace({0, 0});
        const engine::Vec2 topRight =
            last->convertToWorldSpace({last->contentSize().width, last->contentSize().height});
        EXPECT_GE(bottomLeft.y, StageListLayout::kBannerHeight) << "the last row ends above the banner";
        EXPECT_LE(topRight.y, view->viewSize().height) << "and below the top bar";
        // Rows that were not made return null and are skipped. ADD_FAILURE lets the loop go on, so
        // one run names every stage whose picture is missing.
        for (int i = 0; i < stages; ++i) {
            engine::Sprite* row = list->stageButton(i);
            if (row && row->texture()->isPlaceholder())
                ADD_FAILURE() << "stage " << i + 1 << " has no picture";
        }

        game.tap(last);
        EXPECT_EQ(GameData::getInstance()->currentStage, stages);
        // Steps up to 60 frames for the overlay to hand over to the quest grid, and gives null if
        // it never does.
        auto* quests = [&]() -> QuestScene* {
            for (int i = 0; i < 60 && !game.find<QuestScene>(); ++i) {
                game.harness.director().textureCache().waitForWorker();
                game.harness.step();
            }
            return game.find<QuestScene>();
        }();
        ASSERT_NE(quests, nullptr);
        EXPECT_TRUE(game.showsLabel("Level " + std::to_string(stages)));
        // Index 29 is the last of the stage's 30 quests, so the grid's pictures are checked at
        // their far end.
        EXPECT_FALSE(quests->questPic(29)->texture()->isPlaceholder());
    }
}

TEST(StageScene, AStillListPresentsNothingAfterItsFirstFrames) {
    nav::Game game;
    openStages(game);
    game.harness.step(3);
    const engine::FrameStats& stats = game.harness.director().frameStats();
    // stats is a reference to live counters, so the number is copied before the 30 idle frames;
    // compared with itself it could never differ.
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
    // Fifteen marks hold INT_MAX and fifteen INT_MIN, and none of them counts as a clear, so the
    // total is 0 and not a sum of the raw values.
    EXPECT_EQ(stages->totalClearedCount(), 0);
    EXPECT_TRUE(game.showsLabel("0/30"));
    EXPECT_EQ(stages->coins()->string(), "0");
}

TEST(StageScene, CoinsChangedElsewhereShowOnTheNextFrame) {
    nav::Game game;
    StageScene* stages = openStages(game);
    EXPECT_EQ(stages->coins()->string(), "200");
    // Changes the balance through GameData without touching the scene, which has to notice by
    // itself: 200 + 55 = 255.
    GameData::getInstance()->setUserCoinDiff(55);
    game.harness.step();
    EXPECT_EQ(stages->coins()->string(), "255");
    // The flag is down again once the label has caught up, so the same change is not handled
    // twice.
    EXPECT_FALSE(GameData::getInstance()->isCoinChanged);
}

}  // namespace
