/*
 * Brings the game up at launch, and stops and restarts the director's animation as the application
 * leaves and re-enters the foreground. Launch works in order: view, stored motion setting, screen
 * table and texts, then the start scene, and last the queued crediting of purchases.
 */
#include "game/shell/AppDelegate.h"

#include "engine/core/DesignSize.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/services/KeyValueStore.h"
#include "game/data/OwnTexts.h"
#include "game/shell/HostCallbacks.h"
#include "game/shell/ScreenRoutes.h"
#include "game/ui/Routes.h"

namespace {
constexpr engine::GLContextAttrs kContextAttrs{8, 8, 8, 8, 24, 8};
constexpr double kFrameInterval = 1.0 / 60;
constexpr const char* kViewTitle = "My Game";
}  // namespace

void AppDelegate::initGLContextAttrs() {
    engine::GLView::setGLContextAttrs(kContextAttrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = engine::Director::getInstance();
    engine::GLView* view = director.openGLView();
    // A view the director already holds is kept; one is created only when there is none.
    if (!view) {
        view = engine::GLView::create(kViewTitle);
        director.setOpenGLView(view);
    }
    view->setDesignResolutionSize(engine::kDesignSize.width, engine::kDesignSize.height,
                                  engine::ResolutionPolicy::ExactFit);
    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);
    // A missing key reads as 0, so only a stored 1 reduces motion. It is set before the start
    // scene is built.
    director.setReducedMotion(director.store().getInt(kReducedMotionKey, 0) == 1);
    // Has to come before makeScene below, which needs the screen table filled.
    installScreenRoutes();
    installEngineTexts();
    director.runWithScene(makeScene(SceneRoute::Start));
    // Purchases recorded by an earlier run that ended before crediting them.
    director.runOnMainThread(HostCallbacks::creditRecordedPurchases);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
}
