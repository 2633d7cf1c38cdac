#pragma once

#include "engine/core/Geometry.h"

namespace engine {

class Node;

// One finger (or the mouse), in design units with the origin at the bottom left.
class Touch {
public:
    Touch(int id, Vec2 location) : id_(id), previous_(location), location_(location) {}

    [[nodiscard]] int id() const { return id_; }
    [[nodiscard]] Vec2 location() const { return location_; }
    [[nodiscard]] Vec2 previousLocation() const { return previous_; }

    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 previous_;
    Vec2 location_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// What a touch callback is told besides the touch: the node its listener is registered on.
class TouchEvent {
public:
    TouchEvent(TouchPhase phase, Node* target) : phase_(phase), target_(target) {}
    [[nodiscard]] TouchPhase phase() const { return phase_; }
    [[nodiscard]] Node* currentTarget() const { return target_; }

private:
    TouchPhase phase_;
    Node* target_;
};

}  // namespace engine
