#pragma once

#include <functional>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

// A one-by-one touch listener: `onTouchBegan` returns true to claim the touch; moved, ended and
// cancelled then reach only claimers. A claimer that swallows keeps the touch from lower listeners.
class TouchListener : public Ref {
public:
    static TouchListener* create();

    std::function<bool(Touch*, TouchEvent*)> onTouchBegan;
    std::function<void(Touch*, TouchEvent*)> onTouchMoved;
    std::function<void(Touch*, TouchEvent*)> onTouchEnded;
    std::function<void(Touch*, TouchEvent*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    [[nodiscard]] bool swallowsTouches() const { return swallow_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    // The node gets the pressed look from a claimed touch until it ends or is cancelled, or until the
    // node itself moves away under the finger (a drag that scrolls a list is no press).
    void setShowsPress(bool shows) { showsPress_ = shows; }
    [[nodiscard]] bool showsPress() const { return showsPress_; }

    // The node the listener is registered on; not owned (the registration ends when the node dies).
    [[nodiscard]] Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    bool enabled_ = true;
    bool showsPress_ = false;
    Vec2 pressOrigin_;  // the node's world position when the press began
    Node* node_ = nullptr;
};

}  // namespace engine
