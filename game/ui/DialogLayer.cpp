/*
 * Ties named nodes of a dialog's layout to touch indexes and turns taps on them into actions. A
 * dialog calls addLayout first and then bindButtons, which adds a listener and a row in buttons_
 * for each node found. When a touch begins, the reference node's position is stored; when it ends,
 * that position is compared with the current one, and a tap goes by index to onButtonTapped. The
 * dialog's buttons share one stored position.
 */
#include "game/ui/DialogLayer.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Node.h"
#include "game/ui/ButtonTouch.h"
#include "game/ui/DialogParts.h"

void DialogLayer::setSpriteTouchListener(engine::Node* sprite, int index) {
    // The index reaches only onTouchEnded, the one handler here that takes it.
    bindSpriteTouch(this, sprite, index);
}

bool DialogLayer::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) {
    engine::Node* sprite = event->currentTarget();
    // Truncation shifts the 20 unit limit slightly: a node at x 100.7 is stored as 100, so ending
    // at 120 is still a tap and ending at 120.5 is not.
    return beginTap(sprite, tapReference(sprite), touch, touchBeginX, touchBeginY);
}

void DialogLayer::onTouchMoved(engine::Touch*, engine::TouchEvent*) {}

void DialogLayer::onTouchEnded(engine::Touch*, engine::TouchEvent* event, int index) {
    engine::Node* sprite = event->currentTarget();
    // A dialog that still slides in moves its buttons: a touch meanwhile is no tap.
    if (!endsAsTap(touchBeginX, touchBeginY, tapReference(sprite))) return;
    onButtonTapped(index, sprite);
}

void DialogLayer::onButtonTapped(int index, engine::Node* sprite) {
    for (const Bound& b : buttons_) {
        // The first row with the index wins, so a second row sharing it would never run; an index
        // without a row does nothing.
        if (b.index != index) continue;
        // The action may close the dialog: stay alive, and the table with it, to the end of the call.
        engine::RefPtr<DialogLayer> keep(this);
        b.action(sprite);
        return;
    }
}

void DialogLayer::menuOnBtnNull(engine::Ref*) {}

void DialogLayer::update(float) {}

void DialogLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}

int DialogLayer::buttonIndex(const std::string& nodeName) const {
    for (const Bound& b : buttons_)
        if (b.node == nodeName) return b.index;
    return -1;
}

engine::Menu* DialogLayer::addBlockingPage(int z) {
    // The leading :: selects the free function; without it the name would find this one-argument
    // member and not compile.
    return ::addBlockingPage(this, z, [this](engine::Ref* sender) { menuOnBtnNull(sender); });
}

engine::Node* DialogLayer::addLayout(const std::string& path, int z) {
    layoutPath_ = path;
    layout_ = loadLayoutAndPlay(this, path, z);
    return layout_;
}

void DialogLayer::bindButton(const char* node, int index, std::function<void(engine::Ref*)> action) {
    // Before addLayout there is no layout, so every row would be logged and none bound.
    engine::Node* sprite = layout_ ? layout_->findByName(node) : nullptr;
    if (!sprite) {
        engine::logError("%s: no node \"%s\" for button %d", layoutPath_.c_str(), node, index);
        return;
    }
    setSpriteTouchListener(sprite, index);
    buttons_.push_back({node, index, std::move(action)});
}

engine::Node* DialogLayer::tapReference(engine::Node* sprite) const {
    // A sprite without a parent gives null in Parent mode, and beginTap then refuses the touch.
    return reference_ == TapReference::Parent ? parentOf(sprite) : sprite;
}
