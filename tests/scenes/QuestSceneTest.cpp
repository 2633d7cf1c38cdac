/*
 * Checks the grid of thirty quests of a stage: where the pictures stand, which ones carry a clear
 * mark, and which touches open a board. The tests set the language and stage in GameData, open the
 * scene and then touch it through the headless harness. A tap on a picture stores the quest number
 * and puts a loading overlay up, which brings the board some frames later, so tests that wait for
 * the board step frames in a loop. Expected positions are worked out from the grid's own spacing,
 * 224 across and 196 down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/scene/ScrollView.h"
#include "engine/services/TextureCache.h"
#include "game/data/ContentFiles.h"
#include "game/data/ContentTables.h"
#include "game/data/HCSVFile.h"
#include "game/navigation/LoadingLayer.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/quiz/GameScene.h"
#include "game/ui/TopBar.h"
#include "tests/scenes/NavigationFixture.h"

namespace {

// Language and stage are set before the scene is created, so that it is built for them. A null
// result is reported with EXPECT because ASSERT cannot be used in a function that returns a value;
// the pointer is handed back either way.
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
    // The offset is the view's height, which is the screen less the top bar, minus the container's
    // height. It lines up the top of the container with the top of the view.
    EXPECT_FLOAT_EQ(view->contentOffset().y, (1136 - TopBar::kHeight) - QuestScene::kContainerHeight);
    // Quests 1..3 stand in the view's top row.
    for (int k = 0; k < 3; ++k) {
        const engine::Vec2 c = nav::Game::centre(quests->questPic(k));
        EXPECT_GT(c.y, 1136 - TopBar::kHeight - 200) << k;
        EXPECT_LT(c.y, 1136 - TopBar::kHeight) << k;
    }
    // Index 4 is the middle column of the second row: 137 + 224 = 361.
    EXPECT_FLOAT_EQ(quests->questPic(4)->positionX(), 361);
    EXPECT_TRUE(game.showsLabel("Level 2"));
    EXPECT_TRUE(game.showsLabel("200"));
}

// Where quest k's picture stands at 0.4 in the grid, and how large, from the stage table's picture.
engine::Rect pictureAtGridScale(nav::Game& game, int stage, int k) {
    const HCSVFile& stages = ContentTables::of("EN").table(ContentFiles::kStageFile);
    // Table columns count quests from 1 while k counts from 0, hence k + 1.
    const std::string id =
        stages.getData(ContentFiles::stageRow(stage), ContentFiles::stagePictureColumn(k + 1));
    // This loads the full picture, not the thumbnail, so the expected size does not depend on
    // which of the two the scene shows.
    const engine::Size picture =
        game.harness.director().textureCache().load(ContentFiles::picturePath(id))->size();
    // k % 3 is the column and k / 3, an integer division, is the row. For k = 4 the centre is at x
    // = 137 + 224 = 361 and y = 2106 - 118 - 196 = 1792.
    const engine::Vec2 centre{137 + float(k % 3) * 224, 2106 - 118 - float(k / 3) * 196};
    // At scale 0.4 the rectangle starts 0.2 of the full size left of and below the centre. A
    // picture 100 wide would cover 40, from 20 left of the centre to 20 right of it.
    return {centre.x - picture.width * 0.2f, centre.y - picture.height * 0.2f, picture.width * 0.4f,
            picture.height * 0.4f};
}

// The asset build adds thumbnails for speed; an asset root without images/QuestThumb shows the
// pictures themselves. Either way each quest looks the same, stands in the same place and opens.
TEST(QuestScene, ThumbnailsStandAndMeasureAsThePicturesAtFourTenths) {
    nav::Fixture withoutThumbnails;
    const std::filesystem::path root = withoutThumbnails.path();
    // The copy holds all the assets, and only the thumbnail folder is then removed, so the two
    // cases differ in nothing else.
    std::filesystem::copy(test::HeadlessHarness::assetRoot(), root, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(root / "images" / "QuestThumb");

    struct Case {
        const char* name;
        nav::GameOptions options;
        bool thumbnails;
    };
    nav::GameOptions onlyFixture = nav::options(root.string());
    // The built asset root has to stay out of this case, or its thumbnails could still be found.
    onlyFixture.useAssetRoot = false;
    for (const Case& c :
         {Case{"built assets", nav::options(), true}, Case{"no thumbnails", onlyFixture, false}}) {
        SCOPED_TRACE(c.name);
        nav::Game game(c.options);
        // The quest tapped below is a cleared one, so the tap also has to work on a picture that
        // carries a mark.
        game.clearQuests(2, 1, 1);
        QuestScene* quests = openQuests(game, 2);
        for (int k = 0; k < QuestScene::kQuests; ++k) {
            SCOPED_TRACE(k);
            engine::Sprite* pic = quests->questPic(k);
            const engine::Rect expected = pictureAtGridScale(game, 2, k);
            const engine::Rect shown = pic->boundingBox();
            EXPECT_FLOAT_EQ(shown.origin.x, expected.origin.x);
            EXPECT_FLOAT_EQ(shown.origin.y, expected.origin.y);
            EXPECT_FLOAT_EQ(shown.size.width, expected.size.width);
            EXPECT_FLOAT_EQ(shown.size.height, expected.size.height);
            EXPECT_FALSE(pic->texture()->isPlaceholder());
            const bool isThumbnail = pic->texture()->path().starts_with("images/QuestThumb/");
            EXPECT_EQ(isThumbnail, c.thumbnails);
            // A thumbnail is already reduced and is drawn at its own size, while a full picture is
            // scaled down by the node. Both must cover the same rectangle.
            EXPECT_FLOAT_EQ(pic->scale(), isThumbnail ? 1.0f : 0.4f);
        }
        game.tap(quests->questPic(0));
        // The overlay switches only when its images have arrived. Each round waits for the
        // decoding thread and then runs a frame to deliver the results; the limit of 30 keeps a
        // failure from hanging the test.
        for (int i = 0; i < 30 && !game.find<GameScene>(); ++i) {
            game.harness.director().textureCache().waitForWorker();
            game.harness.step();
        }
        EXPECT_NE(game.find<GameScene>(), nullptr);
        EXPECT_TRUE(game.harness.errors().empty()) << game.harness.errors().front();
    }
}

TEST(QuestScene, OnlyAStoredOneShowsAClearMark) {
    nav::Game game;
    game.clearQuests(1, 1, 1);
    game.clearQuests(1, 8, 8);
    // The value 2 is written straight to the store, since clearQuests takes no value of its own. A
    // check for any nonzero value would wrongly mark quest 2.
    game.harness.store().setInt(GameData::questClearKey(ContentFiles::kMode, 1, 2), 2);
    game.harness.store().flush();
    QuestScene* quests = openQuests(game);
    std::vector<engine::Sprite*> marks;
    // The marks have no names, so they are recognised by their texture among the container's
    // children. They are compared in child order, quest 1 before quest 8.
    for (engine::Node* n : quests->gridScrollView()->container()->children()) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        if (s && s->texture()->path() == "images/QuestScene/ClearMark.png") marks.push_back(s);
    }
    // Quests 1 and 8, at their own size, over the thumbnails.
    ASSERT_EQ(marks.size(), 2u);
    // Quest 8 has index 7, which is column 1 and row 2. Its mark belongs at x = 361 + 64 = 425 and
    // y = 2106 - 185 - 392 = 1529.
    const engine::Vec2 at[] = {{137 + 64, 2106 - 185}, {361 + 64, 2106 - 185 - 2 * 196}};
    for (size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(marks[i]->positionX(), at[i].x);
        EXPECT_FLOAT_EQ(marks[i]->positionY(), at[i].y);
        EXPECT_FLOAT_EQ(marks[i]->scaleX(), 1.0f);
        EXPECT_FLOAT_EQ(marks[i]->scaleY(), 1.0f);
        EXPECT_EQ(marks[i]->localZOrder(), 2);
        EXPECT_EQ(marks[i]->contentSize(), marks[i]->texture()->size());
    }
}

TEST(QuestScene, ThumbnailsSetTheirQuestAndOpenTheBoard) {
    struct Case {
        int index;
        int quest;
    };
    // The first and the last quest cover both ends of the step from a zero-based index to a quest
    // number that starts at 1.
    for (const Case& c : {Case{0, 1}, Case{29, 30}}) {
        SCOPED_TRACE(c.index);
        nav::Game game;
        game.clearQuests(2, c.quest, c.quest);  // cleared quests open like the others
        QuestScene* quests = openQuests(game, 2);
        if (c.index >= 27) {  // the last row: scroll it into view first
            // Offset 0 shows the bottom of the container, where the last row stands. Without the
            // scroll the tap would land outside the visible part of the grid.
            quests->gridScrollView()->setContentOffset({0, 0});
            game.harness.step();
        }
        game.tap(quests->questPic(c.index));
        settle(game);
        EXPECT_EQ(GameData::getInstance()->currentQuest, c.quest);
        EXPECT_EQ(GameData::getInstance()->currentStage, 2);
        EXPECT_EQ(game.effectsPlayed("sound/StageBtn.wav"), 1u);
        for (int i = 0; i < 30 && !game.find<GameScene>(); ++i) {
            // The overlay may already have given way to the board, so its target is checked only
            // in frames where it is present. Target 3 is the board.
            if (auto* loading = game.find<LoadingLayer>()) {
                EXPECT_EQ(loading->targetScene(), 3);
            }
            game.harness.director().textureCache().waitForWorker();
            game.harness.step();
        }
        EXPECT_NE(game.find<GameScene>(), nullptr);
    }
}

// The limit itself still counts as a tap: 20 units open the quest and 21 do not, and the direction
// makes no difference.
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
        // The whole distance is covered in one move with no frame in between, so the movement is
        // exactly dy when the finger lifts.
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
    // The point lies halfway between two neighbours of the top row, 112 units from each centre,
    // where neither picture reaches.
    game.harness.tap((a.x + b.x) / 2, a.y);
    settle(game);
    EXPECT_EQ(game.find<LoadingLayer>(), nullptr);
    // A tap that opens a quest plays a sound, so silence shows that no picture took this one.
    EXPECT_TRUE(game.harness.audio().effects().empty());
}

// The title label exists but stays empty, because this language has no text for it; the coin count
// needs none and appears as usual.
TEST(QuestScene, GermanHasNoStageLabelButCoins) {
    nav::Game game;
    QuestScene* quests = openQuests(game, 1, "DE");
    EXPECT_EQ(quests->stageTitle()->string(), "");
    EXPECT_EQ(quests->coins()->string(), "200");
}

// The change raises isCoinChanged, and the scene's next update redraws the label as 200 + 120 =
// 320 and clears the flag. A flag left set would make the scene redraw again.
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
    // Two frames are enough because going back needs no loading overlay, unlike opening a board.
    game.harness.step(2);
    EXPECT_NE(game.find<StageScene>(), nullptr);
    EXPECT_EQ(game.effectsPlayed("sound/StageBtn.wav"), 1u);
}

}  // namespace
