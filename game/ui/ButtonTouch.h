#pragma once

#include <cmath>

#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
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

// The reference of buttons that move with their parent; null when there is no node.
inline engine::Node* parentOf(const engine::Node* node) {
    return node ? node->parent() : nullptr;
}

// The began test: claims the touch when it begins inside `sprite`, and keeps where `reference` stood.
inline bool beginTap(const engine::Node* sprite, const engine::Node* reference, const engine::Touch* touch,
                     int& beginX, int& beginY) {
    if (!sprite || !reference || !isTouchInside(sprite, touch)) return false;
    beginX = static_cast<int>(reference->positionX());
    beginY = static_cast<int>(reference->positionY());
    return true;
}

// The ended test: the touch is a tap when `reference` stayed within the slop since beginTap.
inline bool endsAsTap(int beginX, int beginY, const engine::Node* reference) {
    return reference && hasMovedAtMost(beginX, beginY, reference);
}

// Registers a non-swallowing listener on `sprite` that calls the owner's onTouchBegan, onTouchMoved
// and onTouchEnded. Each member gets the `bound` values after (touch, event) when it takes them, and
// only (touch, event) otherwise. The sprite looks pressed while it is held. Returns the listener so an
// owner can add its own cancel handler.
template <class Owner, class... Bound>
engine::TouchListener* bindSpriteTouch(Owner* owner, engine::Node* sprite, Bound... bound) {
    auto* listener = engine::TouchListener::create();
    listener->setSwallowTouches(false);
    listener->setShowsPress(true);
    listener->onTouchBegan = [owner, bound...](engine::Touch* t, engine::TouchEvent* e) -> bool {
        if constexpr (requires { owner->onTouchBegan(t, e, bound...); })
            return owner->onTouchBegan(t, e, bound...);
        else
            return owner->onTouchBegan(t, e);
    };
    listener->onTouchMoved = [owner, bound...](engine::Touch* t, engine::TouchEvent* e) {
        if constexpr (requires { owner->onTouchMoved(t, e, bound...); })
            owner->onTouchMoved(t, e, bound...);
        else
            owner->onTouchMoved(t, e);
    };
    listener->onTouchEnded = [owner, bound...](engine::Touch* t, engine::TouchEvent* e) {
        if constexpr (requires { owner->onTouchEnded(t, e, bound...); })
            owner->onTouchEnded(t, e, bound...);
        else
            owner->onTouchEnded(t, e);
    };
    engine::Director::getInstance().eventDispatcher().addListenerWithSceneGraphPriority(listener, sprite);
    return listener;
}
