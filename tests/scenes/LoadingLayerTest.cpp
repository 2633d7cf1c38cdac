#include <gtest/gtest.h>

#include "engine/core/RefPtr.h"
#include "engine/services/TextureCache.h"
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

// The grid's thumbnails come through the overlay like the frame images, so the grid decodes nothing
// on the main thread when it opens.
TEST(LoadingLayer, TheQuestGridWaitsForItsThirtyThumbnails) {
    nav::Game game;
    game.language("EN");
    GameData::getInstance()->currentStage = 2;
    game.open(StageScene::createScene());
    auto* loading = LoadingLayer::createLayer(2);
    game.find<StageScene>()->addChild(loading, 5);
    EXPECT_EQ(loading->expected(), 3 + 30);
    const engine::TextureCache& cache = game.harness.director().textureCache();
    const size_t before = cache.size();
    game.harness.step();  // the decodes arrive; the grid is made at the next update
    EXPECT_EQ(game.find<QuestScene>(), nullptr);
    EXPECT_GE(cache.size(), before + 30);
    game.harness.step();
    auto* quests = game.find<QuestScene>();
    ASSERT_NE(quests, nullptr);
    for (int k = 0; k < QuestScene::kQuests; ++k) {
        const engine::Texture* t = quests->questPic(k)->texture();
        EXPECT_FALSE(t->isPlaceholder()) << k;
        EXPECT_EQ(cache.find(t->path()), t) << k;
    }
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
