#pragma once

#include <cmath>

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

// The game's button touch pattern, shared by every scene and dialog: a touch is claimed only when it
// begins inside the sprite's own rectangle, and acts at its end only when a reference node (the
// sprite itself, or its parent in scrolling and sliding screens) has moved by at most 20 design
// units in x and in y since the touch began.

// True when the touch point lies inside (0, 0, width, height) of `sprite`'s own space.
inline bool isTouchInside(const engine::Node* sprite, const engine::Touch* touch) {
    const engine::Vec2 p = sprite->convertToNodeSpace(touch->location());
    const engine::Size s = sprite->contentSize();
    return engine::Rect(0, 0, s.width, s.height).containsPoint(p);
}

constexpr float kTapSlop = 20;

// The begin position is stored truncated to int, as the scenes keep it.
inline bool hasMovedAtMost(int beginX, int beginY, const engine::Node* reference, float slop = kTapSlop) {
    return std::fabs(float(beginX) - reference->positionX()) <= slop &&
           std::fabs(float(beginY) - reference->positionY()) <= slop;
}
