// The whole way from the title screen to a cleared quest and back, by taps only, in every language.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"
#include "engine/services/TextureCache.h"
#include "game/data/ContentFiles.h"
#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"
#include "game/data/Language.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/quiz/GameScene.h"
#include "game/quiz/ResultLayer.h"
#include "game/ui/TopBar.h"
#include "tests/support/GameDriver.h"

namespace {

// Plays the game by taps and checks the scenes, saved progress and texture cache that result.
// Player wraps the test's GameDriver: its waits step frames until a scene or condition appears,
// and its taps go to nodes or named buttons. One flow per language clears a quest and walks back
// to the title, another test checks each scene change, and the last visits the quest grids twice
// while watching the cache. The tests share the GameData singleton with the game. Where a test
// presets the store, it writes and flushes it before running the first scene.
class Player {
public:
    // The driver is held by reference, so it has to outlive the Player.
    explicit Player(test::GameDriver& d) : d_(d) {}

    // Searches anew on each call, so the result follows scene changes. Null means that no T is
    // there, which waitForScene relies on.
    template <class T>
    T* on() const {
        return d_.find<T>();
    }
    // Frames (with the texture worker drained) until `ready`, at most two seconds.
    bool waitFor(const std::function<bool()>& ready) {
        for (int i = 0; i < 120; ++i) {
            if (ready()) return true;
            // Waiting for the worker before each step keeps the number of frames a load takes from
            // depending on the speed of the machine.
            d_.harness().director().textureCache().waitForWorker();
            d_.step();
        }
        // Catches a condition that became true in the 120th step, after the loop's last check.
        return ready();
    }
    // Returns null when the time runs out, so callers assert on it. A T that is already there is
    // returned at once, without a frame.
    template <class T>
    T* waitForScene() {
        waitFor([this] { return on<T>() != nullptr; });
        return on<T>();
    }
    void tap(const engine::Node* node) { d_.tap(node); }
    void tapNamed(std::string_view name) { d_.tapNamed(name); }
    // The top bar's back button of the stage and quest scenes.
    void tapBack() { d_.tap(TopBar::kBack); }

    // Spells the answer of the quest GameData names as current, so the board has to be open
    // already. A failed ASSERT leaves this method only; the caller notices when no ResultLayer
    // comes.
    void solve(GameScene* board) {
        HCSVFile quests(",");
        const std::string code = GameData::getInstance()->languageCode;
        quests.openFile(ContentFiles::path(code, ContentFiles::kQuestFile));
        const int m = ContentFiles::globalQuest(GameData::getInstance()->currentStage,
                                                GameData::getInstance()->currentQuest);
        for (const std::string& letter : ContentFiles::answerLetters(quests, m)) {
            int tile = -1;
            // Takes the first match and passes over hidden tiles, so a letter that occurs twice in
            // the answer can take a second tile once the first is hidden.
            for (int i = 0; i < GameScene::kTiles && tile < 0; ++i)
                if (board->questBtn[i]->isShown() && board->questLabel[i]->string() == letter) tile = i;
            ASSERT_GE(tile, 0) << "no tile shows " << letter;
            tap(board->questBtn[tile]);
        }
    }

private:
    test::GameDriver& d_;
};

// The parameter is the language code that the test stores before the first scene.
class NavigationFlow : public ::testing::TestWithParam<const char*> {};

TEST_P(NavigationFlow, StartToAClearedQuestAndBack) {
    const std::string code = GetParam();
    test::GameDriverOptions options;
    options.launch = false;
    test::GameDriver d(options);
    d.harness().store().setString(kLanguageKey, code);
    d.harness().store().flush();
    d.runScene(StartScene::createScene());
    Player p(d);
    // Nothing in this test sets languageCode itself, so a match means the stored choice took
    // effect.
    ASSERT_EQ(GameData::getInstance()->languageCode, code);

    d.advance(1.0f);
    p.tapNamed("Btn_play");
    StageScene* stages = p.waitForScene<StageScene>();
    ASSERT_NE(stages, nullptr);

    d.advance(0.2f);
    p.tap(stages->stageButton(0));
    QuestScene* quests = p.waitForScene<QuestScene>();
    ASSERT_NE(quests, nullptr);
    // Buttons count from 0 and stages from 1: stageButton(0) opens stage 1.
    EXPECT_EQ(GameData::getInstance()->currentStage, 1);

    p.tap(quests->questPic(0));
    GameScene* board = p.waitForScene<GameScene>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(GameData::getInstance()->currentQuest, 1);

    d.advance(0.5f);
    p.solve(board);
    ASSERT_TRUE(p.waitFor([&] { return p.on<ResultLayer>() != nullptr; }));
    // The clear has to be recorded by the time the result shows, not when the player leaves it.
    EXPECT_EQ(GameData::getInstance()->getIsStageQuestClear(ContentFiles::kMode, 1, 1), 1);
    d.step(70);
    p.tapNamed("Btn_back");
    quests = p.waitForScene<QuestScene>();
    ASSERT_NE(quests, nullptr);

    d.step(5);
    p.tapBack();
    stages = p.waitForScene<StageScene>();
    ASSERT_NE(stages, nullptr);
    bool counted = false;
    // One quest was cleared, so one label among all those shown has to read 1 of 30.
    for (const std::string& s : d.labelTexts()) counted = counted || s == "1/30";
    EXPECT_TRUE(counted);

    d.step(5);
    p.tapBack();
    ASSERT_NE(p.waitForScene<StartScene>(), nullptr);
    auto* progress = d.find<engine::Label>();
    ASSERT_NE(progress, nullptr);
    // Compares the cleared count alone; the total after the slash is left open.
    EXPECT_EQ(progress->string().substr(0, 2), "1/");
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(d.errors().empty()) << d.errors().front();
}

// Launched as on a device, every way between the scenes shows the new scene whole on the frame it
// comes, with nothing of a transition.
TEST(NavigationFlowSceneChange, EveryChangeShowsTheNewSceneAtOnce) {
    test::GameDriver d;
    Player p(d);
    ASSERT_NE(p.waitForScene<StartScene>(), nullptr);
    // Checks every ancestor too, since a faded parent would dim a layer whose own opacity is 255.
    // The layer must also sit directly under the running scene, with no node in between.
    auto shownWhole = [&](engine::Node* layer, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_NE(layer, nullptr);
        for (const engine::Node* n = layer; n; n = n->parent()) EXPECT_EQ(n->opacity(), 255);
        EXPECT_EQ(layer->parent(), d.runningScene());
    };
    d.advance(1.6f);
    p.tapNamed("Btn_play");
    auto* stages = p.waitForScene<StageScene>();
    shownWhole(stages, "start to stages");
    d.step(12);
    p.tap(stages->stageButton(0));
    auto* quests = p.waitForScene<QuestScene>();
    shownWhole(quests, "stages to quests");
    p.tap(quests->questPic(0));
    shownWhole(p.waitForScene<GameScene>(), "quests to the board");
    d.advance(0.5f);
    p.tapBack();
    shownWhole(p.waitForScene<QuestScene>(), "back to quests");
    d.step(5);
    p.tapBack();
    shownWhole(p.waitForScene<StageScene>(), "back to stages");
    d.step(5);
    p.tapBack();
    // Kept, so the title made when the settings close cannot take its address.
    engine::RefPtr<StartScene> start(p.waitForScene<StartScene>());
    shownWhole(start.get(), "back to the title");
    d.advance(1.0f);
    p.tapNamed("setting_btn");
    d.advance(1.1f);
    p.tapNamed("Btn_esc");
    // waitForScene would accept the old title at once, so this waits for a StartScene at another
    // address.
    ASSERT_TRUE(
        p.waitFor([&] { return p.on<StartScene>() != nullptr && p.on<StartScene>() != start.get(); }));
    shownWhole(p.on<StartScene>(), "settings closed");
    EXPECT_TRUE(d.errors().empty()) << d.errors().front();
}

// Every quest grid visited and left, twice: what the grids showed leaves the cache with them but for
// the most recently shown few, so the cache stays within a bound and the second round ends no larger
// than the first.
TEST(NavigationFlowMemory, EveryQuestGridTwiceLeavesTheTextureCacheNoLarger) {
    test::GameDriverOptions options;
    options.launch = false;
    test::GameDriver d(options);
    d.harness().store().setString(kLanguageKey, "EN");
    for (int s = 1; s <= 4; ++s)
        for (int q = 1; q <= 30; ++q)
            d.harness().store().setInt(GameData::questClearKey(ContentFiles::kMode, s, q), 1);
    d.harness().store().flush();
    GameData::getInstance()->languageCode = "EN";
    d.runScene(StageScene::createScene());
    Player p(d);
    const engine::TextureCache& cache = d.harness().director().textureCache();
    d.step(2);
    // The cache with the list alone is the base of the bound checked after each grid.
    const size_t listOnly = cache.bytes();

    // Starts and ends on the stage list, so it can run twice in a row.
    auto round = [&] {
        StageScene* stages = p.waitForScene<StageScene>();
        ASSERT_NE(stages, nullptr);
        ASSERT_EQ(stages->stageCount(), 8);
        for (int i = 0; i < stages->stageCount(); ++i) {
            SCOPED_TRACE(i);
            // Bring the row to the middle of the list's view, then tap it.
            engine::ScrollView* list = stages->stageScrollView();
            const float rowY = stages->stageButton(i)->positionY();
            // With a view 1000 high, a row at y 800 gives 500 - 800 = -300, while one at 300 gives
            // 200, which is clamped to 0. The list's minimum offset must not be above 0, as
            // std::clamp needs ordered bounds.
            list->setContentOffset(
                {0, std::clamp(list->viewSize().height / 2 - rowY, list->minContainerOffset().y, 0.0f)});
            d.step(2);
            p.tap(stages->stageButton(i));
            QuestScene* quests = p.waitForScene<QuestScene>();
            ASSERT_NE(quests, nullptr);
            EXPECT_EQ(GameData::getInstance()->currentStage, i + 1);
            d.step(2);
            p.tapBack();
            stages = p.waitForScene<StageScene>();
            ASSERT_NE(stages, nullptr);
            d.step(2);
            EXPECT_LE(cache.bytes(), listOnly + engine::TextureCache::kKeptAfterSceneChange)
                << "the grids' pictures pile up in the cache";
        }
    };
    round();
    const size_t bytesAfterFirst = cache.bytes();
    const size_t texturesAfterFirst = cache.size();
    // An empty cache would make the comparisons after the second round meaningless.
    ASSERT_GT(bytesAfterFirst, 0u);
    round();
    EXPECT_LE(cache.bytes(), bytesAfterFirst);
    EXPECT_LE(cache.size(), texturesAfterFirst);
    EXPECT_TRUE(d.errors().empty()) << d.errors().front();
}

// The last argument names each case by its code, such as TW, instead of by an index.
INSTANTIATE_TEST_SUITE_P(EveryLanguage, NavigationFlow,
                         ::testing::Values("TW", "HK", "CN", "EN", "JP", "KO", "DE"),
                         [](const auto& language) { return std::string(language.param); });

}  // namespace
