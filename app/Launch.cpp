#include "app/Launch.h"

#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/HostCallbacks.h"

namespace app {

bool launchGame(engine::Director& /*director*/) {
    // Kept for the whole run, as the engine keeps its application instance.
    static AppDelegate delegate;
    engine::Application& application = *engine::Application::getInstance();
    application.initGLContextAttrs();
    return application.applicationDidFinishLaunching();
}

std::function<void(int)> paySuccessCallback() {
    return [](int coins) { HostCallbacks::nativePaySuccess(coins); };
}

}  // namespace app
