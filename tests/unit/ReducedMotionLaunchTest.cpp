// The player's reduced-motion choice is a stored key read at launch; without it motion stays on.
#include <gtest/gtest.h>

#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/Startup.h"
#include "tests/support/HeadlessHarness.h"

TEST(ReducedMotionLaunch, TheStoredChoiceIsReadAtLaunchAndIsOffByDefault) {
    for (const int stored : {-1, 0, 1}) {
        SCOPED_TRACE(stored);
        test::HarnessOptions options;
        options.makeView = false;
        test::HeadlessHarness h(options);
        if (stored >= 0) h.store().setInt(kReducedMotionKey, stored);
        engine::Application& app = lumoStartup();
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(h.director().isReducedMotion(), stored == 1);
    }
}
