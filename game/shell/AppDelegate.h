#pragma once

#include "engine/scene/Application.h"

// Stored int, 1 = shakes, flights and fades are instant changes (read at launch; default 0). Ours,
// for players sensitive to motion; the desktop sets it with --reduced-motion.
inline constexpr const char* kReducedMotionKey = "ReducedMotion";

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
