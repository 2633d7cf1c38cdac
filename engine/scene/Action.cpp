/*
 * Implements the life cycle of actions: start binds a node and resets progress, step consumes
 * frame time, and stop drops the node. The create functions return autoreleased objects, so
 * whoever keeps one must hold a reference. Sequence drives its children through the same calls and
 * passes unused time along.
 */
#include "engine/scene/Action.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

void Action::start(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

DelayTime* DelayTime::create(float seconds) {
    auto* action = new DelayTime();
    action->duration_ = std::max(0.0f, seconds);
    action->autorelease();
    return action;
}

void DelayTime::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

void DelayTime::step(float dt) {
    elapsed_ += dt;
}

float DelayTime::overshoot() const {
    // Waiting 0.1 s with 0.09 elapsed, a step of 0.03 leaves 0.02. The clamp covers isDone's
    // slack, which can finish slightly early.
    return std::max(0.0f, elapsed_ - duration_);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* action = new CallFunc();
    action->fn_ = std::move(fn);
    action->autorelease();
    return action;
}

void CallFunc::start(Node* target) {
    Action::start(target);
    done_ = false;
}

void CallFunc::step(float dt) {
    if (done_) return;
    // Set before the call, so a step made from inside fn_ cannot run it twice.
    done_ = true;
    last_ = dt;
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* action = new CallFuncN();
    action->fn_ = std::move(fn);
    action->autorelease();
    return action;
}

void CallFuncN::start(Node* target) {
    Action::start(target);
    done_ = false;
}

void CallFuncN::step(float dt) {
    if (done_) return;
    done_ = true;
    last_ = dt;
    // The target may be stopped (and forgotten) by the call; keep the node for the call itself.
    RefPtr<Node> keep(target_);
    if (fn_) fn_(keep.get());
}

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    auto* sequence = new Sequence();
    for (Action* action : actions) {
        if (action) sequence->actions_.emplace_back(action);
    }
    sequence->autorelease();
    return sequence;
}

void Sequence::start(Node* target) {
    Action::start(target);
    index_ = 0;
    if (!actions_.empty()) actions_[0]->start(target);
}

void Sequence::step(float dt) {
    // A child's callback may stop this sequence and drop the last other reference to it.
    RefPtr<Sequence> keep(this);
    while (index_ < actions_.size()) {
        Node* target = target_;
        if (!target) return;  // stopped from inside a step
        RefPtr<Action> current = actions_[index_];
        current->step(dt);
        // The child's step stopped the sequence or moved it to another node, so index_ must not
        // advance.
        if (target_ != target) return;
        if (!current->isDone()) return;
        dt = current->overshoot();
        current->stop();
        ++index_;
        if (index_ < actions_.size()) actions_[index_]->start(target);
    }
}

bool Sequence::isDone() const {
    return index_ >= actions_.size();
}

float Sequence::overshoot() const {
    return actions_.empty() ? 0 : actions_.back()->overshoot();
}

void Sequence::stop() {
    // Finished children were stopped in step and later ones have not started, so just the current
    // one needs it.
    if (index_ < actions_.size() && actions_[index_]->target()) actions_[index_]->stop();
    Action::stop();
}

}  // namespace engine
