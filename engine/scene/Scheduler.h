#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;
class Action;

// Runs, once per frame and in this fixed order:
//   1. per-frame updates (Node::update), in the order they were scheduled;
//   2. interval callbacks, in the order they were scheduled;
//   3. actions, in the order they were started.
// Only targets that are running (in the running scene) are ticked. Each target is retained for the
// duration of its call, so a callback may remove its own node. Unscheduling from inside a callback
// (its own or another's) is safe: the entry is skipped from then on.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    [[nodiscard]] bool isUpdateScheduled(const Node* target) const;

    // Calls `callback(elapsed)` every `interval` seconds (0 = every frame) under `key`. Scheduling a key
    // that the target already has changes its interval and keeps one entry.
    void schedule(Node* target, std::string_view key, std::function<void(float)> callback, float interval);
    void unschedule(Node* target, std::string_view key);
    [[nodiscard]] bool isScheduled(const Node* target, std::string_view key) const;

    void addAction(Action* action, Node* target);
    void removeAllActions(Node* target);
    [[nodiscard]] size_t runningActionCount(const Node* target) const;

    // Drops every update, callback and action of `target` (called when a node is cleaned up or dies).
    void unscheduleAll(Node* target);

    void tick(float dt);

private:
    struct UpdateEntry;
    struct TimerEntry;
    struct ActionEntry;
    std::vector<UpdateEntry> updates_;
    std::vector<TimerEntry> timers_;
    std::vector<ActionEntry> actions_;
    int ticking_ = 0;
    void compact();
};

}  // namespace engine
