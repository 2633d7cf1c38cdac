/*
 * Turns elapsed time into an eased value from 0 to 1 and hands it to a callback that changes a
 * node. `start` rewinds the tween and lets `begin_` read the node; `step` then adds each frame's
 * time, and the factories under `motion` supply callbacks that set draw offset, draw scale or
 * position.
 */
#include "engine/scene/Tween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

float eased(Tween::Ease ease, float t) {
    switch (ease) {
        case Tween::Ease::Linear:
            return t;
        case Tween::Ease::Out:
            return 1 - (1 - t) * (1 - t);
        // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Tween::Ease::InOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

bool reducedMotion() {
    return Director::exists() && Director::getInstance().isReducedMotion();
}

}  // namespace

Tween* Tween::create(float seconds, Apply apply, Ease ease, Begin begin) {
    auto* tween = new Tween();
    tween->duration_ = std::max(0.0f, seconds);
    tween->apply_ = std::move(apply);
    tween->begin_ = std::move(begin);
    tween->ease_ = ease;
    tween->autorelease();
    return tween;
}

void Tween::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    overshoot_ = 0;
    done_ = false;
    if (begin_ && target) begin_(target);
}

void Tween::step(float dt) {
    if (done_ || !target_) return;
    elapsed_ += dt;
    float t = 1;
    // The small tolerance lets a sum of frame times that rounds just short of the duration still
    // finish on this step.
    if (!reducedMotion() && duration_ > 0 && elapsed_ + 1e-6f < duration_) t = elapsed_ / duration_;
    if (t >= 1) {
        done_ = true;
        // A 0.5 s tween that reaches 0.52 s reports 0.02 s; one cut short by reduced motion
        // reports 0.
        overshoot_ = std::max(0.0f, elapsed_ - duration_);
    }
    // The call may stop this tween (its node removed); keep both for the call.
    RefPtr<Tween> keep(this);
    RefPtr<Node> node(target_);
    if (apply_) apply_(node.get(), t >= 1 ? 1 : eased(ease_, t));
}

namespace motion {

Tween* shake(float seconds, float amplitude, int swings) {
    return Tween::create(
        seconds,
        [amplitude, swings](Node* node, float t) {
            const float wave = std::sin(t * float(swings) * 2 * std::numbers::pi_v<float>);
            // The end is set to 0 outright because the sine of a float multiple of pi is not
            // exactly 0. The y offset is left as it was.
            node->setDrawOffset({t >= 1 ? 0 : amplitude * wave * (1 - t), node->drawOffset().y});
        },
        Tween::Ease::Linear);
}

Tween* pulse(float seconds, float peak) {
    return Tween::create(
        seconds,
        [peak](Node* node, float t) {
            node->setDrawScale(t >= 1 ? 1 : 1 + (peak - 1) * std::sin(t * std::numbers::pi_v<float>));
        },
        Tween::Ease::Linear);
}

Tween* fly(float seconds, Vec2 from, Vec2 control, Vec2 to, float scaleFrom, float scaleTo) {
    return Tween::create(
        seconds,
        [=](Node* node, float t) {
            const float u = 1 - t;
            // Quadratic Bezier weights, which sum to 1: at t = 0.5 they are 0.25, 0.5 and 0.25.
            node->setPosition(from * (u * u) + control * (2 * u * t) + to * (t * t));
            node->setDrawScale(scaleFrom + (scaleTo - scaleFrom) * t);
        },
        Tween::Ease::InOut);
}

}  // namespace motion
}  // namespace engine
