#pragma once

#include <map>
#include <vector>

#include "engine/scene/MessageBoxOverlay.h"
#include "engine/scene/OverlaySource.h"

namespace engine {

class Director;
class TextMeasurer;
struct KeyEvent;

// What a platform draws over the scene and how input reaches it: the overlays in the order added, the
// message box on top of them. Input in design units is routed as a player's would be: the message box
// first, then the overlays from the top, then the scene; a touch stays with whoever took its began,
// and a key goes to the first of them that takes it.
// Main thread.
class OverlayStack {
public:
    // `text` measures the message box's text as the platform draws it; not owned.
    explicit OverlayStack(TextMeasurer& text) : messageBox_(text) {}

    [[nodiscard]] MessageBoxOverlay& messageBox() { return messageBox_; }
    // Not owned; remove before it dies.
    void addOverlay(OverlaySource* overlay);
    void removeOverlay(OverlaySource* overlay);

    void injectTouch(Director& director, TouchPhase phase, int id, Vec2 location);
    void injectKey(Director& director, const KeyEvent& event);
    void draw(OverlayCanvas& canvas);
    // True when draw() would now paint something else than it did last time.
    [[nodiscard]] bool needsRedraw() const;

private:
    MessageBoxOverlay messageBox_;
    std::vector<OverlaySource*> overlays_;
    // Who took each touch at its began: the scene, the message box, or an overlay.
    std::map<int, const void*> touchOwners_;
    bool boxDrawn_ = false;  // the message box was in the last draw
};

}  // namespace engine
