/*
 * Opens the update notice in a scene of its own and presses its buttons, watching two results: the
 * calls the host has counted and whether the layer is still in the scene. openNotice sets the
 * language, opens the scene and lets the slide-in finish, so its callers can tap at once. The test
 * of an early tap builds the scene itself to do without that wait.
 */
#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "game/navigation/UpdateLayer.h"
#include "tests/scenes/NavigationFixture.h"

namespace {

UpdateLayer* openNotice(nav::Game& game, const std::string& code) {
    game.language(code);
    auto* scene = engine::Scene::create();
    auto* notice = UpdateLayer::createLayer();
    scene->addChild(notice, 3);
    game.open(scene);
    game.harness.advance(1.0f);  // the buttons slide in before they take taps
    return notice;
}

TEST(UpdateLayer, YesAsksTheStoreOnceAndClosesNoOnlyCloses) {
    struct Case {
        const char* button;
        size_t storeCalls;
    };
    // A fresh game for each button keeps the counts apart: 1 call after Yes, 0 after No.
    for (const Case& c : {Case{"YesBtn", 1}, Case{"NoBtn", 0}}) {
        SCOPED_TRACE(c.button);
        nav::Game game;
        openNotice(game, "EN");
        EXPECT_TRUE(game.showsLabel("New version available. Upgrade now?"));
        game.tapNamed(c.button);
        game.harness.step();
        EXPECT_EQ(game.host.count("DownloadProjectLumo"), c.storeCalls);
        EXPECT_EQ(game.find<UpdateLayer>(), nullptr);
    }
}

TEST(UpdateLayer, ATapWhileTheButtonSlidesInIsIgnored) {
    nav::Game game;
    game.language("EN");
    auto* scene = engine::Scene::create();
    scene->addChild(UpdateLayer::createLayer(), 3);
    game.open(scene);
    engine::Node* yes = game.harness.findByName("YesBtn");
    const engine::Vec2 at = nav::Game::centre(yes);
    // Press and release use the same spot, read right after opening, with five frames between
    // them.
    game.harness.touchDown(at.x, at.y);
    game.harness.step(5);
    game.harness.touchUp(at.x, at.y);
    EXPECT_EQ(game.host.count("DownloadProjectLumo"), 0u);
}

TEST(UpdateLayer, GermanShowsAnEmptyQuestionAndWorkingButtons) {
    nav::Game game;
    openNotice(game, "DE");
    // Searching by type tells a label with empty text apart from a missing label.
    auto* question = nav::Game::findIn<engine::Label>(game.harness.findByName("info_panel"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->string(), "");
    game.tapNamed("YesBtn");
    EXPECT_EQ(game.host.count("DownloadProjectLumo"), 1u);
    EXPECT_EQ(game.find<UpdateLayer>(), nullptr);
}

}  // namespace
