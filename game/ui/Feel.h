#pragma once

#include "engine/core/Geometry.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

// Feedback drawn over a screen: coins that fly to the counter. It lives on an overlay at the top of
// the running scene that takes no touch and goes with its scene, so leaving a screen mid-flight
// leaves nothing behind. Every motion runs as an action of the engine's scheduler; under reduced
// motion nothing here moves.

// The overlay of the scene that holds `node` (made on first use); null when `node` is in no scene.
engine::Node* feelLayer(engine::Node* node);

// Where the next coin gain comes from, in world space (the reward's own picture); used once by the
// next counter that shows a gain. Without it coins come from the middle of the screen.
void setCoinSource(engine::Vec2 worldPoint);

// Shows the move of the coin balance from `from` to `to` on `label`: the label shows the new balance
// at once and only that number; for a gain a few coins fly in to it as well.
void showCoinChange(engine::Label* label, int from, int to);

// `count` coins fly from `from` to `to` (world space) over the scene holding `node`. Returns the
// seconds until the first lands (0 when nothing flies).
float flyCoins(engine::Node* node, engine::Vec2 from, engine::Vec2 to, int count);

// The world position of the middle of `node`'s content.
engine::Vec2 centreOf(const engine::Node* node);

// True when shakes and flights are to be instant changes.
bool isReducedMotion();
