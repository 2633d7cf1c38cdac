#pragma once

#include "engine/core/Geometry.h"

namespace engine {

// The design size of the game's screens, in design units (exact fit maps it onto any window). It is
// also the size of a headless frame, so a shot has one pixel per unit, and what the engine assumes
// before the game has set its view up.
inline constexpr Size kDesignSize{720, 1136};

}  // namespace engine
