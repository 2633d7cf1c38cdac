#pragma once

#include <functional>
#include <string>

#include "host/desktop/DesktopHost.h"

namespace engine {
class Director;
}

namespace app {

// Runs the game's start-up as the engine would on a device: the start-up hook, the delegate's GL
// context attributes, then its launch callback (view, design resolution, first scene). False when
// the launch failed.
[[nodiscard]] bool launchGame(engine::Director& director);

// What the desktop and web hosts call when a purchase or a video reward completes (on the host's thread).
[[nodiscard]] host::DesktopHost::PaySuccess paySuccessCallback();

}  // namespace app
