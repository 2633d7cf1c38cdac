#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Node;

// Something that runs on a node over time: start it with Node::runAction. Actions stop when they are
// done, when stopped, or when their node is removed from the tree with cleanup.
class Action : public Ref {
public:
    // Called once when the action starts on `target`.
    virtual void start(Node* target);
    // Advances by `dt` seconds.
    virtual void step(float dt) = 0;
    [[nodiscard]] virtual bool isDone() const = 0;
    // Of the time given to the step that finished the action, what it did not use (a Sequence hands it on).
    [[nodiscard]] virtual float overshoot() const { return 0; }
    // Lets go of the target; an action is stopped once when it finishes or is removed.
    virtual void stop();

    [[nodiscard]] Node* target() const { return target_; }

protected:
    Node* target_ = nullptr;  // not owned; valid while the action runs
};

// Waits `seconds`.
class DelayTime : public Action {
public:
    static DelayTime* create(float seconds);
    void start(Node* target) override;
    void step(float dt) override;
    // With a little slack: six frames of 1/60 s add up to just under 0.1 s in floats.
    [[nodiscard]] bool isDone() const override { return elapsed_ + 1e-6f >= duration_; }
    [[nodiscard]] float overshoot() const override;

private:
    float duration_ = 0;
    float elapsed_ = 0;
};

// Calls a function once.
class CallFunc : public Action {
public:
    static CallFunc* create(std::function<void()> fn);
    void start(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return done_; }
    [[nodiscard]] float overshoot() const override { return last_; }

protected:
    std::function<void()> fn_;
    bool done_ = false;
    float last_ = 0;
};

// Calls a function once with the node the action runs on.
class CallFuncN : public Action {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    void start(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return done_; }
    [[nodiscard]] float overshoot() const override { return last_; }

private:
    std::function<void(Node*)> fn_;
    bool done_ = false;
    float last_ = 0;
};

// Runs actions one after another; a finished step hands the rest of the frame time to the next one,
// and several instant steps complete within one frame.
class Sequence : public Action {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    void start(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override;
    [[nodiscard]] float overshoot() const override;
    void stop() override;

private:
    std::vector<RefPtr<Action>> actions_;
    size_t index_ = 0;
};

}  // namespace engine
