#pragma once

#include <string_view>

#include "engine/core/Geometry.h"
#include "engine/input/KeyEvent.h"
#include "engine/input/Touch.h"
#include "engine/scene/Label.h"

namespace engine {

// Simple drawing in design units (origin bottom left) for what the platform paints over the scene:
// the message box, host overlays and the statistics line. Main thread, only inside a frame.
class OverlayCanvas {
public:
    virtual ~OverlayCanvas() = default;
    virtual void fillRect(const Rect& rect, Color4B color) = 0;
    virtual void fillRoundedRect(const Rect& rect, float radius, Color4B color) = 0;
    // Text wrapped inside `box` (width 0: one line per '\n'), aligned in it.
    virtual void drawText(std::string_view text, float size, const Rect& box, Color4B color,
                          TextHAlign hAlign = TextHAlign::Center, TextVAlign vAlign = TextVAlign::Center) = 0;
    [[nodiscard]] virtual Size designSize() const = 0;
};

// Something drawn over the scene that may take input, such as the desktop host's ad placeholders.
// The app wires one up; the platform knows nothing of what it shows.
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    virtual void drawOverlay(OverlayCanvas& canvas) = 0;
    // True when the next drawOverlay would paint something else than the last one did.
    [[nodiscard]] virtual bool needsRedraw() const { return true; }
    // A touch in design units; true when the overlay took it (it then does not reach the scene).
    virtual bool touchOverlay(TouchPhase phase, Vec2 location) = 0;
    // A key; true when the overlay took it (it then does not reach the scene).
    virtual bool keyOverlay(const KeyEvent& event) {
        (void)event;
        return false;
    }
};

}  // namespace engine
