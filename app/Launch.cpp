#include "app/Launch.h"

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"

#if __has_include("game/shell/AppDelegate.h")
#define LUMO_HAVE_GAME 1
#include "engine/scene/Application.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/HostCallbacks.h"
#endif

namespace app {

bool launchGame(engine::Director& director) {
#ifdef LUMO_HAVE_GAME
    static AppDelegate delegate;
    engine::Application& application = *engine::Application::getInstance();
    application.initGLContextAttrs();
    return application.applicationDidFinishLaunching();
#else
    // Until the game's shell is in the build: the same frame with an empty first scene.
    engine::GLView* view = engine::GLView::create("My Game");
    director.setOpenGLView(view);
    view->setDesignResolutionSize(720, 1136, engine::ResolutionPolicy::ExactFit);
    director.setAnimationInterval(1.0 / 60);
    director.runWithScene(engine::Scene::create());
    return true;
#endif
}

std::function<void(int)> paySuccessCallback() {
#ifdef LUMO_HAVE_GAME
    return [](int coins) { HostCallbacks::nativePaySuccess(coins); };
#else
    return [](int coins) { engine::log("host: purchase of %d coins (no game to credit)", coins); };
#endif
}

}  // namespace app
