#pragma once

#include <functional>

#include "engine/core/Geometry.h"
#include "engine/scene/Action.h"

namespace engine {

// Drives a change over time: `apply(node, t)` runs every step with t rising from 0 to 1 over
// `seconds`, eased, and with exactly 1 on the last step. Under reduced motion (Director) the first
// step applies 1 and the tween is done. `begin`, when given, runs once when the tween starts, to
// read where the node stands (a fade from its current opacity).
class Tween : public Action {
public:
    enum class Ease { Linear, Out, InOut };
    using Apply = std::function<void(Node*, float)>;
    using Begin = std::function<void(Node*)>;

    static Tween* create(float seconds, Apply apply, Ease ease = Ease::Out, Begin begin = {});

    void start(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return done_; }
    [[nodiscard]] float overshoot() const override { return overshoot_; }
    [[nodiscard]] float duration() const { return duration_; }

private:
    float duration_ = 0;
    float elapsed_ = 0;
    float overshoot_ = 0;
    bool done_ = false;
    Ease ease_ = Ease::Out;
    Apply apply_;
    Begin begin_;
};

// The feedback motions every screen shares; each ends where the node's presentation began at rest
// (no offset, draw scale 1) or at the opacity asked for.
namespace motion {
// Side to side, dying away: `swings` full swings of at most `amplitude` units.
Tween* shake(float seconds, float amplitude, int swings = 4);
// The drawing grows to `peak` times and back.
Tween* pulse(float seconds, float peak);
// Along a curve from `from` through the pull of `control` to `to`, in the parent's space, with the
// draw scale going from `scaleFrom` to `scaleTo`.
Tween* fly(float seconds, Vec2 from, Vec2 control, Vec2 to, float scaleFrom = 1, float scaleTo = 1);
}  // namespace motion

}  // namespace engine
