// A replacement scene fades in from black when asked, runs from its first frame, and shows at once
// under reduced motion or as the first scene.
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessHarness.h"

TEST(SceneFade, AReplacementFadesInUnlessMotionIsReducedOrItIsTheFirstScene) {
    struct Case {
        const char* name;
        bool reduced;
        bool fades;
    };
    for (const Case& c : {Case{"fade", false, true}, Case{"reduced motion", true, false}}) {
        SCOPED_TRACE(c.name);
        test::HeadlessHarness h;
        h.director().setSceneFadeIn(0.2f);
        h.director().setReducedMotion(c.reduced);
        h.director().runWithScene(engine::Scene::create());
        h.step();
        EXPECT_EQ(h.runningScene()->opacity(), 255) << "the first scene shows at once";

        engine::Scene* next = engine::Scene::create();
        h.director().replaceScene(next);
        h.step();
        ASSERT_EQ(h.runningScene(), next);
        EXPECT_TRUE(next->isRunning());
        EXPECT_EQ(next->opacity() < 255, c.fades);
        h.advance(0.25f);
        EXPECT_EQ(next->opacity(), 255);
    }
}

TEST(SceneFade, AReplacementBeforeAnythingWasShownShowsAtOnce) {
    test::HeadlessHarness h;
    h.director().setSceneFadeIn(0.2f);
    h.director().runWithScene(engine::Scene::create());
    engine::Scene* first = engine::Scene::create();
    h.director().replaceScene(first);  // as --start-at does right after the launch
    h.step();
    ASSERT_EQ(h.runningScene(), first);
    EXPECT_EQ(first->opacity(), 255);
}
