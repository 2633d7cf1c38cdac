#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/ScrollView.h"
#include "engine/services/TextureCache.h"
#include "game/data/ContentFiles.h"
#include "game/navigation/LoadingLayer.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/quiz/GameScene.h"
#include "game/ui/TopBar.h"
#include "tests/scenes/NavigationFixture.h"

namespace {

QuestScene* openQuests(nav::Game& game, int stage = 1, const std::string& code = "EN") {
    game.language(code);
    GameData::getInstance()->currentStage = stage;
    game.open(QuestScene::createScene());
    auto* quests = game.find<QuestScene>();
    EXPECT_NE(quests, nullptr);
    return quests;
}

// Taps are opened through an action and an overlay: give them a few frames.
void settle(nav::Game& game, int frames = 3) {
    game.harness.step(frames);
}

TEST(QuestScene, FirstRowAtTheTopAndThumbnailsOfTheStage) {
    nav::Game game;
    QuestScene* quests = openQuests(game, 2);
    engine::ScrollView* view = quests->gridScrollView();
    EXPECT_FLOAT_EQ(view->contentOffset().y, (1136 - TopBar::kHeight) - QuestScene::kContainerHeight);
    // Quests 1..3 stand in the view's top row.
    for (int k = 0; k < 3; ++k) {
        const engine::Vec2 c = nav::Game::centre(quests->questPic(k));
        EXPECT_GT(c.y, 1136 - TopBar::kHeight - 200) << k;
        EXPECT_LT(c.y, 1136 - TopBar::kHeight) << k;
    }
    // A thumbnail made at the size shown: 0.4 of the 480 x 420 picture, drawn unscaled.
    EXPECT_EQ(quests->questPic(0)->texture()->path().rfind("images/QuestThumb/", 0), 0u);
    EXPECT_FLOAT_EQ(quests->questPic(0)->boundingBox().size.width, 192);
    EXPECT_FLOAT_EQ(quests->questPic(0)->boundingBox().size.height, 168);
    EXPECT_FLOAT_EQ(quests->questPic(4)->positionX(), 361);
    EXPECT_TRUE(game.showsLabel("Level 2"));
    EXPECT_TRUE(game.showsLabel("200"));
}

TEST(QuestScene, OnlyAStoredOneShowsAClearMark) {
    nav::Game game;
    game.clearQuests(1, 1, 1);
    game.harness.store().setInt(GameData::questClearKey(ContentFiles::kMode, 1, 2), 2);
    game.harness.store().flush();
    QuestScene* quests = openQuests(game);
    int marks = 0;
    engine::Rect mark;
    for (engine::Node* n : quests->gridScrollView()->container()->children()) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        if (s && s->texture()->path() == "images/QuestScene/ClearMark.png") {
            ++marks;
            mark = s->boundingBox();
        }
    }
    EXPECT_EQ(marks, 1);
    // On the first thumbnail's top right corner: it covers a small corner, nothing of the lower part
    // where a caption runs.
    const engine::Rect pic = quests->questPic(0)->boundingBox();
    const float w = std::min(mark.maxX(), pic.maxX()) - std::max(mark.minX(), pic.minX());
    const float h = std::min(mark.maxY(), pic.maxY()) - std::max(mark.minY(), pic.minY());
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    EXPECT_LT(w * h, 0.08f * pic.size.width * pic.size.height);
    EXPECT_GT(mark.minY(), pic.minY() + pic.size.height / 2);
    EXPECT_GT(mark.maxX(), pic.maxX());
}

TEST(QuestScene, ThumbnailsSetTheirQuestAndOpenTheBoard) {
    struct Case {
        int index;
        int quest;
    };
    for (const Case& c : {Case{0, 1}, Case{29, 30}}) {
        SCOPED_TRACE(c.index);
        nav::Game game;
        game.clearQuests(2, c.quest, c.quest);  // cleared quests open like the others
        QuestScene* quests = openQuests(game, 2);
        if (c.index >= 27) {  // the last row: scroll it into view first
            quests->gridScrollView()->setContentOffset({0, 0});
            game.harness.step();
        }
        game.tap(quests->questPic(c.index));
        settle(game);
        EXPECT_EQ(GameData::getInstance()->currentQuest, c.quest);
        EXPECT_EQ(GameData::getInstance()->currentStage, 2);
        EXPECT_EQ(game.effectsPlayed("sound/StageBtn.wav"), 1u);
        for (int i = 0; i < 30 && !game.find<GameScene>(); ++i) {
            if (auto* loading = game.find<LoadingLayer>()) {
                EXPECT_EQ(loading->targetScene(), 3);
            }
            game.harness.director().textureCache().waitForWorker();
            game.harness.step();
        }
        EXPECT_NE(game.find<GameScene>(), nullptr);
    }
}

TEST(QuestScene, ADragOfMoreThanTwentyUnitsOpensNothing) {
    struct Case {
        float dy;
        bool opens;
    };
    for (const Case& c : {Case{21, false}, Case{20, true}, Case{-21, false}}) {
        SCOPED_TRACE(c.dy);
        nav::Game game;
        QuestScene* quests = openQuests(game);
        // The grid starts at its lowest offset, so pull it down (positive dy) to move it; a push up
        // (negative dy) from the top edge moves it by the same amount with bounce on.
        engine::Node* pic = quests->questPic(4);
        const engine::Vec2 from = nav::Game::centre(pic);
        game.harness.touchDown(from.x, from.y);
        game.harness.touchMove(from.x, from.y + c.dy);
        game.harness.touchUp(from.x, from.y + c.dy);
        settle(game);
        EXPECT_EQ(game.find<LoadingLayer>() != nullptr || game.find<GameScene>() != nullptr, c.opens);
        if (c.opens) {
            EXPECT_EQ(GameData::getInstance()->currentQuest, 5);
        }
    }
}

TEST(QuestScene, ATouchBetweenThumbnailsOpensNothing) {
    nav::Game game;
    QuestScene* quests = openQuests(game);
    const engine::Vec2 a = nav::Game::centre(quests->questPic(0));
    const engine::Vec2 b = nav::Game::centre(quests->questPic(1));
    game.harness.tap((a.x + b.x) / 2, a.y);
    settle(game);
    EXPECT_EQ(game.find<LoadingLayer>(), nullptr);
    EXPECT_TRUE(game.harness.audio().effects().empty());
}

TEST(QuestScene, GermanHasNoStageLabelButCoins) {
    nav::Game game;
    QuestScene* quests = openQuests(game, 1, "DE");
    EXPECT_EQ(quests->stageTitle()->string(), "");
    EXPECT_EQ(quests->coins()->string(), "200");
}

TEST(QuestScene, CoinsBoughtWhileShownAppearOnTheNextFrame) {
    nav::Game game;
    QuestScene* quests = openQuests(game);
    GameData::getInstance()->setUserCoinDiff(120);
    game.harness.step();
    EXPECT_EQ(quests->coins()->string(), "320");
    EXPECT_FALSE(GameData::getInstance()->isCoinChanged);
}

TEST(QuestScene, BackGoesStraightToTheStageList) {
    nav::Game game;
    openQuests(game);
    game.harness.tap(TopBar::kBack);
    game.harness.step(2);
    EXPECT_NE(game.find<StageScene>(), nullptr);
    EXPECT_EQ(game.effectsPlayed("sound/StageBtn.wav"), 1u);
}

}  // namespace
