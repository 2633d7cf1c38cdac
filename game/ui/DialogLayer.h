#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {
class Menu;
class Node;
class Ref;
class Touch;
class TouchEvent;
}  // namespace engine

// One button of a dialog's layout: the node named `node` (found depth-first) answers as touch index
// `index`, and a tap on it runs `action`. The index is written on the row, so adding a button moves
// no other.
template <class Dialog>
struct DialogButton {
    const char* node;
    int index;
    void (Dialog::*action)(engine::Ref* sender);
};

// What the dialogs stand on, under the names each dialog is known by (its createLayer, initLayer
// and menuOn... handlers): the page that keeps taps from the screen below, the layout with its
// opening timeline, the layout's buttons bound by node name to touch indexes, and the game's button
// touch pattern (game/ui/ButtonTouch.h). A dialog does no per-frame work unless it schedules its own.
class DialogLayer : public engine::Layer {
public:
    // The touch pattern on a sprite of the dialog: a touch is claimed when it begins inside the
    // sprite, and at its end the sprite's button acts only when the reference node (the sprite
    // itself, or its parent for dialogs that slide in as a whole) moved at most 20 units meanwhile.
    void setSpriteTouchListener(engine::Node* sprite, int index);
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event, int index);

    // The page's handler: a tap on the page does nothing.
    void menuOnBtnNull(engine::Ref* sender);

    void update(float dt) override;
    // Stops the per-frame update (of a dialog that has one), then the layer's own exit.
    void onExit() override;

    // The index a button of the layout was bound to by name; -1 for a name that was not bound.
    [[nodiscard]] int buttonIndex(const std::string& nodeName) const;

    // Where the reference node stood when the touch began, each truncated to int.
    int touchBeginX = 0;
    int touchBeginY = 0;

protected:
    enum class TapReference { Sprite, Parent };
    explicit DialogLayer(TapReference reference = TapReference::Sprite) : reference_(reference) {}

    // The full-screen BlackPage button, bound to menuOnBtnNull, in its own menu at z.
    engine::Menu* addBlockingPage(int z);
    // Loads the layout at `path`, adds it at the origin at z and plays frames 0 to 60 of its timeline
    // once. The buttons are then found in it.
    engine::Node* addLayout(const std::string& path, int z);

    // Binds every row of `buttons` found in the layout; a row whose node the layout lacks is logged
    // with the layout's path and left out.
    template <class Dialog, std::size_t N>
    void bindButtons(const DialogButton<Dialog> (&buttons)[N]);

    // A touch on the button of `index` ended as a tap: runs its action with the sprite as sender.
    virtual void onButtonTapped(int index, engine::Node* sprite);

private:
    struct Bound {
        std::string node;
        int index;
        std::function<void(engine::Ref*)> action;
    };
    void bindButton(const char* node, int index, std::function<void(engine::Ref*)> action);
    [[nodiscard]] engine::Node* tapReference(engine::Node* sprite) const;

    TapReference reference_;
    engine::Node* layout_ = nullptr;  // in the tree
    std::string layoutPath_;
    std::vector<Bound> buttons_;
};

template <class Dialog, std::size_t N>
void DialogLayer::bindButtons(const DialogButton<Dialog> (&buttons)[N]) {
    auto* self = static_cast<Dialog*>(this);
    for (const DialogButton<Dialog>& b : buttons)
        bindButton(b.node, b.index,
                   [self, action = b.action](engine::Ref* sender) { (self->*action)(sender); });
}
