#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The size a window resized from `before` to `after` takes to keep the proportions of `shape`
// (the game's design size): the side the user moved more, for its length, leads and the other follows;
// the result fits inside `bounds` (the usable part of the screen; 0 x 0: no bound) and is at least
// `minWidth` wide. A size already in the shape, to a pixel, is left alone.
[[nodiscard]] inline WindowSize keepShape(WindowSize before, WindowSize after, WindowSize shape,
                                          WindowSize bounds, int minWidth = 180) {
    if (after.width <= 0 || after.height <= 0 || shape.width <= 0 || shape.height <= 0) return after;
    const double aspect = double(shape.width) / double(shape.height);
    const auto heightFor = [&](double w) { return int(std::lround(w / aspect)); };
    const auto widthFor = [&](double h) { return int(std::lround(h * aspect)); };
    if (std::abs(heightFor(after.width) - after.height) <= 1 ||
        std::abs(widthFor(after.height) - after.width) <= 1)
        return after;
    const double movedX = before.width > 0 ? std::abs(after.width - before.width) / double(before.width) : 0;
    const double movedY =
        before.height > 0 ? std::abs(after.height - before.height) / double(before.height) : 0;
    WindowSize out = movedX >= movedY ? WindowSize{after.width, heightFor(after.width)}
                                      : WindowSize{widthFor(after.height), after.height};
    if (bounds.width > 0 && bounds.height > 0 && (out.width > bounds.width || out.height > bounds.height)) {
        const double scale = std::min(double(bounds.width) / out.width, double(bounds.height) / out.height);
        out.width = int(std::floor(out.width * scale));
        out.height = heightFor(out.width);
    }
    if (out.width < minWidth) out = {minWidth, heightFor(minWidth)};
    return out;
}

}  // namespace engine
