#pragma once

#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/ImageButton.h"

namespace engine {
class Label;
class Node;
class ScrollView;
class ScrollViewDelegate;
}  // namespace engine

// Pieces that several screens build the same way.

// A screen-sized picture as a button in the middle of the screen, showing no press: in a dialog's
// menu it takes every tap that would otherwise reach the screen below. `onTap` is the dialog's
// do-nothing handler.
engine::ImageButton* makePage(const std::string& image, engine::ImageButton::Callback onTap);

// The BlackPage page alone in its own menu at z on `layer`.
engine::Menu* addBlockingPage(engine::Node* layer, int z, engine::ImageButton::Callback onTap);

// Loads the layout at `path`, adds it at the origin at z on `layer`, and plays its opening timeline
// (frames 0 to 60, once).
engine::Node* loadLayoutAndPlay(engine::Node* layer, const std::string& path, int z);

// A bouncing vertical scroll view over `container` (contentHeight tall), shown from the container's
// top and added at z on `layer`.
engine::ScrollView* addVerticalList(engine::Node* layer, engine::ScrollViewDelegate* delegate,
                                    engine::Node* container, engine::Size viewSize, float contentHeight,
                                    int z);

// Shows a freshly made dialog (or overlay) on `parent` at z. A dialog that could not be made (null)
// adds nothing.
void showDialog(engine::Node* parent, engine::Node* dialog, int z);

// The per-frame coin refresh of the screens with a coin counter: when a coin change was flagged,
// clears the flag and shows the balance at once (coins of a gain fly in too, see showCoinChange).
void refreshCoinLabel(engine::Label* label);

// The back key (Escape on the desktop, back on Android) on a screen or dialog: while `node` runs and
// is the topmost one that listens, the key calls `back` (the node's own close or back button) and
// goes no further. An empty `back` only keeps the key from the screens below (an overlay that must
// finish by itself).
void addBackKey(engine::Node* node, std::function<void()> back);
