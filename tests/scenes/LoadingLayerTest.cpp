#include <gtest/gtest.h>

#include "engine/core/RefPtr.h"
#include "engine/services/TextureCache.h"
#include "game/data/ContentFiles.h"
#include "game/data/ContentTables.h"
#include "game/data/HCSVFile.h"
#include "game/navigation/LoadingLayer.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/quiz/GameScene.h"
#include "game/ui/TopBar.h"
#include "tests/scenes/NavigationFixture.h"

namespace {

// The loading overlay on a quest scene, as a thumbnail tap opens it.
LoadingLayer* overlayOnQuests(nav::Game& game, int target) {
    game.language("EN");
    game.open(QuestScene::createScene());
    auto* loading = LoadingLayer::createLayer(target);
    game.find<QuestScene>()->addChild(loading, 5);
    return loading;
}

TEST(LoadingLayer, TheBoardComesOnlyAfterAllSevenImages) {
    nav::Game game;
    LoadingLayer* loading = overlayOnQuests(game, 3);
    EXPECT_EQ(loading->expected(), 7);
    engine::RefPtr<LoadingLayer> keep(loading);
    // The callbacks arrive on the main thread at frame drains; the switch comes at the update after
    // the seventh, never earlier, and until then the quest scene stays under the overlay.
    for (int frame = 0; frame < 60 && game.find<GameScene>() == nullptr; ++frame) {
        ASSERT_NE(game.find<QuestScene>(), nullptr);
        ASSERT_EQ(game.find<LoadingLayer>(), loading);
        const int before = loading->loaded();
        game.harness.director().textureCache().waitForWorker();
        game.harness.step();
        if (game.find<GameScene>()) {
            EXPECT_EQ(before, 7);
        }
    }
    ASSERT_NE(game.find<GameScene>(), nullptr);
    EXPECT_EQ(game.find<LoadingLayer>(), nullptr);
    EXPECT_EQ(game.find<QuestScene>(), nullptr);
}

TEST(LoadingLayer, SwitchesOnTheFirstFrameWhenEveryImageIsCached) {
    struct Case {
        int target;
        bool (*arrived)(nav::Game&);
    };
    const Case cases[] = {
        {1, [](nav::Game& g) { return g.find<StageScene>() != nullptr; }},
        {2,
         [](nav::Game& g) { return g.find<QuestScene>() != nullptr && g.find<LoadingLayer>() == nullptr; }},
        {3, [](nav::Game& g) { return g.find<GameScene>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        nav::Game game;
        game.language("EN");
        game.open(StartScene::createScene());
        // A first overlay brings every image of the target into the cache.
        auto* warm = LoadingLayer::createLayer(c.target);
        warm->retain();
        game.harness.director().textureCache().waitForWorker();
        game.harness.step();
        warm->release();
        game.open(QuestScene::createScene());

        auto* loading = LoadingLayer::createLayer(c.target);
        game.find<QuestScene>()->addChild(loading, 5);
        game.harness.director().textureCache().waitForWorker();
        game.harness.step();  // the queued callbacks drain after the updates of this frame
        game.harness.step();  // the overlay's update sees them all and switches
        EXPECT_TRUE(c.arrived(game));
    }
}

// The overlay waits for the next scene's frame images only; what else that scene shows (the grid's
// thirty thumbnails, the board's quest picture) is decoded behind them meanwhile, uncounted.
TEST(LoadingLayer, EachTargetWaitsForItsFrameImagesOnly) {
    struct Case {
        int target;
        int images;
        int prepared;  // pictures of the next scene asked for beyond its frame images
    };
    for (const Case& c : {Case{1, 3, 0}, Case{2, 3, 30}, Case{3, 7, 1}}) {
        SCOPED_TRACE(c.target);
        nav::Game game;
        game.language("EN");
        GameData::getInstance()->currentStage = 2;
        GameData::getInstance()->currentQuest = 4;
        game.open(StageScene::createScene());
        engine::TextureCache& cache = game.harness.director().textureCache();
        auto* loading = LoadingLayer::createLayer(c.target);
        game.find<StageScene>()->addChild(loading, 5);
        EXPECT_EQ(loading->expected(), c.images);
        EXPECT_EQ(loading->loaded(), 0);
        const HCSVFile& stages = ContentTables::of("EN").table(ContentFiles::kStageFile);
        int prepared = 0;
        for (int q = 1; q <= 30; ++q) {
            const std::string id = stages.getData(1, q);
            prepared += cache.find(QuestScene::thumbnailPath(id)) != nullptr;
            prepared += c.target == 3 && cache.find(ContentFiles::picturePath(id)) != nullptr;
        }
        EXPECT_EQ(prepared, c.prepared);
        if (c.target == 3) {
            EXPECT_NE(cache.find(ContentFiles::picturePath(stages.getData(1, 4))), nullptr);
        }
    }
}

TEST(LoadingLayer, TheQuestGridShowsItsThumbnailsWhenItComes) {
    nav::Game game;
    game.language("EN");
    GameData::getInstance()->currentStage = 2;
    game.open(StageScene::createScene());
    game.find<StageScene>()->addChild(LoadingLayer::createLayer(2), 5);
    game.harness.step();  // the decodes arrive; the grid is made at the next update
    EXPECT_EQ(game.find<QuestScene>(), nullptr);
    game.harness.step();
    auto* quests = game.find<QuestScene>();
    ASSERT_NE(quests, nullptr);
    for (int k = 0; k < QuestScene::kQuests; ++k)
        EXPECT_FALSE(quests->questPic(k)->texture()->isPlaceholder()) << k;
    EXPECT_TRUE(game.harness.errors().empty()) << game.harness.errors().front();
}

TEST(LoadingLayer, TapsBelowTheOverlayDoNothing) {
    nav::Game game;
    overlayOnQuests(game, 3);
    game.harness.audio().clear();
    game.harness.tap(TopBar::kBack);  // the quest scene's back button
    game.harness.tap(nav::Game::centre(game.find<QuestScene>()->questPic(0)));
    EXPECT_TRUE(game.harness.audio().effects().empty());
    EXPECT_EQ(GameData::getInstance()->currentQuest, 1);
}

TEST(LoadingLayer, AnUnknownTargetLoadsNothingAndStays) {
    nav::Game game;
    LoadingLayer* loading = overlayOnQuests(game, 7);
    game.harness.director().textureCache().waitForWorker();
    game.harness.step(3);
    EXPECT_EQ(game.find<LoadingLayer>(), loading);
    EXPECT_EQ(loading->expected(), 0);
}

}  // namespace
