#include "app/Launch.h"

#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/HostCallbacks.h"
#include "game/shell/Startup.h"

namespace app {

bool launchGame(engine::Director& /*director*/) {
    lumoStartup();  // the hook a device calls when the library loads; makes the delegate
    // The instance is dereferenced at once, so the start-up hook has to run first.
    engine::Application& application = *engine::Application::getInstance();
    application.initGLContextAttrs();
    return application.applicationDidFinishLaunching();
}

host::DesktopHost::PaySuccess paySuccessCallback() {
    return HostCallbacks::nativePaySuccess;
}

}  // namespace app
