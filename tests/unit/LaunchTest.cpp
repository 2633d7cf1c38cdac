/*
 * Runs the game's launch sequence on a headless platform and checks the state it leaves behind.
 * The harness is told not to make a view, so launching either creates one or adopts the one a test
 * has already set. launch() keeps the order hook, GL attributes, finish callback, and the tests
 * then read the director, the view and the platform's records. The start scene is looked for only
 * after a first step.
 */
#include <gtest/gtest.h>

#include "engine/scene/Application.h"
#include "engine/scene/GLView.h"
#include "game/navigation/StartScene.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/Startup.h"
#include "tests/support/HeadlessHarness.h"

using namespace engine;

namespace {

// The frame defaults to the design size, which gives a scale of 1. A test that cares about
// stretching passes a different one.
test::HarnessOptions withoutView(Size frame = {720, 1136}) {
    test::HarnessOptions options;
    options.makeView = false;
    options.frameSize = frame;
    return options;
}

// As the engine launches on a device: hook, GL attributes, then the launch callback.
bool launch() {
    // The hook returns the application object itself, and the two later calls go to that same
    // object.
    Application& app = lumoStartup();
    app.initGLContextAttrs();
    return app.applicationDidFinishLaunching();
}

}  // namespace

TEST(LaunchTest, StartsInOrderWithOneViewTheDesignResolutionAndTheStartScene) {
    test::HeadlessHarness h(withoutView());
    // Sets attributes that differ from the expected ones, so the values checked below can only
    // come from the launch.
    GLView::setGLContextAttrs({1, 1, 1, 1, 1, 1});
    ASSERT_TRUE(launch());
    EXPECT_EQ(Application::getInstance(), &lumoStartup());
    bool hookLogged = false;
    // Searches all lines rather than a fixed position, as other parts may log during the launch
    // too.
    for (const auto& line : h.logLines()) {
        hookLogged |= line.tag == "main" && line.level == LogLevel::Debug &&
                      line.text.find("lumoStartup") != std::string::npos;
    }
    EXPECT_TRUE(hookLogged);
    // The attributes were handed over before the view was made.
    EXPECT_EQ(h.platform().lastViewAttrs(), (GLContextAttrs{8, 8, 8, 8, 24, 8}));
    EXPECT_EQ(h.platform().viewsCreated(), 1);
    GLView* view = h.director().openGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), "My Game");
    EXPECT_EQ(view->designResolutionSize(), Size(720, 1136));
    EXPECT_EQ(view->resolutionPolicy(), ResolutionPolicy::ExactFit);
    EXPECT_FALSE(h.director().isDisplayStats());
    EXPECT_DOUBLE_EQ(h.director().animationInterval(), 1.0 / 60);
    // The scene is replaced at a frame boundary, so one step is needed before there is a running
    // scene to look at.
    h.step();
    ASSERT_NE(h.runningScene(), nullptr);
    ASSERT_NE(StartScene::getInstance(), nullptr);
    EXPECT_EQ(StartScene::getInstance()->parent(), h.runningScene());
}

TEST(LaunchTest, AViewThatExistsIsKeptAndNotRetitled) {
    test::HeadlessHarness h(withoutView());
    // Set before launching, so the launch finds a view already in place. The count of 1 further
    // down is this view.
    GLView* existing = GLView::create("host window");
    h.director().setOpenGLView(existing);
    ASSERT_TRUE(launch());
    EXPECT_EQ(h.director().openGLView(), existing);
    EXPECT_EQ(existing->title(), "host window");
    EXPECT_EQ(h.platform().viewsCreated(), 1);
    // Only creation and title are left out for an existing view; the design resolution is still
    // applied to it.
    EXPECT_EQ(existing->designResolutionSize(), Size(720, 1136));
}

TEST(LaunchTest, ExactFitStretchesTheDesignAreaOverAnotherAspectRatio) {
    test::HeadlessHarness h(withoutView({1080, 1920}));
    ASSERT_TRUE(launch());
    GLView* view = h.director().openGLView();
    // 1080 / 720 is 1.5 across while 1920 / 1136 is about 1.69 down: the two axes scale
    // independently, which is what exact fit means.
    EXPECT_FLOAT_EQ(view->scaleX(), 1.5f);
    EXPECT_NEAR(view->scaleY(), 1920.0 / 1136, 1e-4);
    EXPECT_EQ(h.director().visibleSize(), Size(720, 1136));
    EXPECT_EQ(h.director().visibleOrigin(), Vec2(0, 0));
    // The window's corners are the design area's corners: nothing cut off, no bars.
    const Vec2 topLeft = view->windowToDesign({0, 0});
    const Vec2 bottomRight = view->windowToDesign({1080, 1920});
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    // Window y runs down and design y runs up, so the window's top edge is design height 1136 and
    // its bottom edge is 0.
    EXPECT_NEAR(topLeft.y, 1136, 1e-3);
    EXPECT_NEAR(bottomRight.x, 720, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
    const Vec2 back = view->designToWindow({360, 568});
    // The centre goes back the other way: 360 * 1.5 is 540, and (1136 - 568) * 1920 / 1136 is 960.
    EXPECT_NEAR(back.x, 540, 1e-3);
    EXPECT_NEAR(back.y, 960, 1e-3);
}

TEST(LaunchTest, BackgroundAndForegroundLeaveTheRunningSceneAndTheMusicAlone) {
    test::HeadlessHarness h(withoutView());
    ASSERT_TRUE(launch());
    h.step();
    Scene* scene = h.runningScene();
    // Forgets the sounds made by the launch, so the empty list at the end means that neither going
    // away nor coming back touched the audio.
    h.audio().clear();
    Application& app = *Application::getInstance();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(h.director().isAnimating());
    // The count is taken after entering the background. Ten steps must then leave it unchanged,
    // which shows the director ignores them rather than merely slowing down.
    const uint64_t frames = h.director().frameStats().frames;
    h.step(10);
    EXPECT_EQ(h.director().frameStats().frames, frames);  // nothing drawn or updated meanwhile
    app.applicationWillEnterForeground();
    h.step();
    EXPECT_TRUE(h.director().isAnimating());
    EXPECT_EQ(h.runningScene(), scene);
    EXPECT_TRUE(h.audio().records().empty());
}
