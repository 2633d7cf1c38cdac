/*
 * Runs the game's main loop in a fixed order: platform events, script input, the caller's hook,
 * one Director tick, then the result of the script's shot. Headless, the step is the animation
 * interval itself and the host's clock moves by the same amount; with a window the step is
 * measured and the rest of the interval is slept away.
 */
#include "app/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/Script.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/scene/Director.h"
#include "host/desktop/DesktopHost.h"

namespace app {

bool runFrameLoop(engine::SdlPlatform& platform, engine::Director& director, host::DesktopHost& host,
                  ScriptRunner* script, const FrameLoopOptions& options) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long frames = 0;
    bool ok = true;
    while (true) {
        if (!platform.pollEvents(director) || director.isEnded()) break;
        if (script) {
            // Tested before the script's next input, so the last entry's frame has been ticked and
            // its shot checked.
            if (script->done()) break;
            script->beforeTick(platform, director);
        }
        if (options.beforeTick) options.beforeTick();
        const double interval = director.animationInterval() > 0 ? director.animationInterval() : 1.0 / 60;
        float dt = float(interval);
        if (!options.headless) {
            const auto now = Clock::now();
            // Capped so that a stall does not become one huge step: after 2 s away the game moves
            // on by 0.1 s.
            dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
            last = now;
        }
        if (options.headless) host.advance(dt);
        director.tick(dt);  // draws and presents
        if (script && !script->afterPresent(platform)) ok = false;
        if (options.frames >= 0 && ++frames >= options.frames) break;
        if (!options.headless) {
            const auto spent = Clock::now() - last;
            const auto target = std::chrono::duration<double>(interval);
            if (spent < target) std::this_thread::sleep_for(target - spent);
        }
    }
    return ok;
}

}  // namespace app
