#pragma once

#include <functional>

namespace engine {
class Director;
class SdlPlatform;
}  // namespace engine
namespace host {
class DesktopHost;
}

namespace app {

class ScriptRunner;

struct FrameLoopOptions {
    bool headless = false;             // fixed 1/60 s steps and the host's delays on the frame clock
    long frames = -1;                  // stop after this many frames; negative for no limit
    std::function<void()> beforeTick;  // once a frame, before the Director's tick
};

// Runs frames until the window closes, the Director ends, the script is done or `frames` have run:
// fixed steps headless, so scripted runs are the same every time; real time on the desktop, paced
// to the animation interval. False when a script step (a shot) failed.
bool runFrameLoop(engine::SdlPlatform& platform, engine::Director& director, host::DesktopHost& host,
                  ScriptRunner* script, const FrameLoopOptions& options);

}  // namespace app
