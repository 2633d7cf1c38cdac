#pragma once

#include <limits>
#include <optional>

#include "engine/input/Touch.h"

namespace engine {

// Which of the page's pointers plays: of several fingers (and the mouse) only the first one down. Its
// events become engine touches until it lifts or is cancelled; the others are ignored, also after it
// lifts (a finger that was ignored at its start never plays: a touch has no moves without a begin).
// Plain C++, so the rule is tested natively.
class FirstFinger {
public:
    // The mouse, beside the touch identifiers the browser gives.
    static constexpr long kMouse = std::numeric_limits<long>::min();

    // The phase to deliver for this pointer's event, or nothing when it does not play.
    std::optional<TouchPhase> route(long pointer, TouchPhase phase) {
        if (phase == TouchPhase::Began) {
            if (playing_) return std::nullopt;
            playing_ = true;
            pointer_ = pointer;
            return phase;
        }
        if (!playing_ || pointer != pointer_) return std::nullopt;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) playing_ = false;
        return phase;
    }
    [[nodiscard]] bool plays(long pointer) const { return playing_ && pointer == pointer_; }

private:
    bool playing_ = false;
    long pointer_ = 0;
};

}  // namespace engine
