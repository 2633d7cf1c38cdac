/*
 * Keeps the application delegate in a function-local static that owns it, so callers must not
 * delete the returned object.
 */
#include "game/shell/Startup.h"

#include <memory>

#include "engine/core/Log.h"
#include "game/shell/AppDelegate.h"

AppDelegate& lumoStartup() {
    static std::unique_ptr<AppDelegate> delegate;
    engine::logTagged(engine::LogLevel::Debug, "main", "lumoStartup: creating the application delegate");
    if (!delegate) delegate = std::make_unique<AppDelegate>();
    return *delegate;
}
