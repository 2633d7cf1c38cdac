#pragma once

#include "engine/scene/Application.h"

// The application delegate: sets up the view and screen geometry and starts the start scene.
// Holds no state; the engine keeps it as the application instance for the whole run.
class AppDelegate : public engine::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    // Only the animation stops and restarts: music and effects are left as they are.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
