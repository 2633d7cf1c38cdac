/*
 * Keeps three lists of per-frame work, for updates, timers and actions, and runs them in that
 * order from tick(). Removal only marks an entry dead; compact() erases the dead ones at once when
 * no tick is running, otherwise when the outermost tick ends. That keeps indices valid while
 * callbacks schedule and unschedule freely. Targets are plain pointers, so a node has to be
 * unscheduled before it dies.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <memory>

#include "engine/core/RefPtr.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

struct Scheduler::UpdateEntry {
    Node* target;  // not owned; a dying node unschedules itself
    bool dead = false;
};

struct Scheduler::TimerEntry {
    Node* target;
    std::string key;
    // Shared so that rescheduling a key from inside its own callback cannot destroy the running function.
    std::shared_ptr<std::function<void(float)>> callback;
    double interval = 0;
    double elapsed = 0;
    bool dead = false;
};

struct Scheduler::ActionEntry {
    RefPtr<Action> action;
    Node* target;
    bool dead = false;
};

namespace {
// Frame times add up with rounding error; without the slack, six frames of 1/60 s fall just short of 0.1 s.
constexpr double kIntervalSlack = 1e-6;
}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (auto& entry : actions_) {
        if (!entry.dead && entry.action) entry.action->stop();
    }
}

void Scheduler::scheduleUpdate(Node* target) {
    // An entry that died in this tick does not count as scheduled, so a node can unschedule and
    // reschedule itself in one callback; the new entry goes to the end of the list.
    if (!target || isUpdateScheduled(target)) return;
    updates_.push_back({target});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& entry : updates_) {
        if (entry.target == target) entry.dead = true;
    }
    compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [&](const UpdateEntry& e) { return !e.dead && e.target == target; });
}

void Scheduler::schedule(Node* target, std::string_view key, std::function<void(float)> callback,
                         float interval) {
    if (!target) return;
    for (auto& entry : timers_) {
        if (!entry.dead && entry.target == target && entry.key == key) {
            entry.callback = std::make_shared<std::function<void(float)>>(std::move(callback));
            // elapsed is kept: with 0.3 s gathered, a change to an interval of 0.2 s fires at the
            // next tick of a running target. Negative intervals count as 0, every frame.
            entry.interval = std::max(0.0f, interval);
            return;
        }
    }
    timers_.push_back({target, std::string(key),
                       std::make_shared<std::function<void(float)>>(std::move(callback)),
                       std::max(0.0f, interval), 0});
}

void Scheduler::unschedule(Node* target, std::string_view key) {
    for (auto& entry : timers_) {
        if (entry.target == target && entry.key == key) entry.dead = true;
    }
    compact();
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const TimerEntry& e) { return !e.dead && e.target == target && e.key == key; });
}

void Scheduler::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    RefPtr<Action> keep(action);
    // Listed before it starts, so that a removeAllActions() made from within start() finds it;
    // `keep` holds the action until start() returns.
    actions_.push_back({keep, target});
    action->start(target);
}

void Scheduler::removeAllActions(Node* target) {
    // Stopping waits until the loop is over, because stop() may come back into the scheduler and
    // change actions_. The entries are already dead by then, so such a call does not stop them
    // twice.
    std::vector<RefPtr<Action>> stopped;
    for (auto& entry : actions_) {
        if (!entry.dead && entry.target == target) {
            entry.dead = true;
            stopped.push_back(entry.action);
        }
    }
    for (auto& action : stopped) action->stop();
    compact();
}

size_t Scheduler::runningActionCount(const Node* target) const {
    return size_t(std::count_if(actions_.begin(), actions_.end(),
                                [&](const ActionEntry& e) { return !e.dead && e.target == target; }));
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto& entry : updates_) {
        if (entry.target == target) entry.dead = true;
    }
    for (auto& entry : timers_) {
        if (entry.target == target) entry.dead = true;
    }
    // Also runs the compact() that clears the updates and timers marked above.
    removeAllActions(target);
}

void Scheduler::tick(float dt) {
    // A counter rather than a flag, so a tick nested in a callback does not compact the lists
    // under the outer one.
    ++ticking_;
    // Entries added during the tick start at the next one.
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        // `dead` is tested first because the target of a dead entry may no longer exist. Entries
        // are reached by index since a callback may grow the vector and move them.
        if (updates_[i].dead || !updates_[i].target->isRunning()) continue;
        RefPtr<Node> keep(updates_[i].target);
        keep->update(dt);
    }

    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        TimerEntry& entry = timers_[i];
        if (entry.dead || !entry.target->isRunning()) continue;
        float fired = dt;
        if (entry.interval > 0) {
            entry.elapsed += dt;
            if (entry.elapsed + kIntervalSlack < entry.interval) continue;
            // The callback gets the whole time gathered, not the interval. With an interval of 0.1
            // s, 0.13 s gathered passes 0.13 and carries 0.03 over; a stall of 1 s passes 1 and
            // carries just under 0.1, so the next normal frame fires once more.
            fired = float(entry.elapsed);
            // At most one call a frame; the remainder carries over, but after a long stall at most one
            // interval of it, so a hitch never turns into a burst of calls.
            entry.elapsed = std::min(entry.elapsed - entry.interval, entry.interval - kIntervalSlack * 2);
            // Firing within the slack, just short of the interval, leaves a tiny negative
            // remainder.
            if (entry.elapsed < 0) entry.elapsed = 0;
        }
        RefPtr<Node> keep(entry.target);
        auto callback = entry.callback;  // `entry` may move if the callback schedules more
        (*callback)(fired);
    }

    const size_t actionCount = actions_.size();
    for (size_t i = 0; i < actionCount; ++i) {
        if (actions_[i].dead || !actions_[i].target->isRunning()) continue;
        RefPtr<Action> action = actions_[i].action;
        RefPtr<Node> keep(actions_[i].target);
        action->step(dt);
        // step() may have removed the action, and removeAllActions() has then stopped it already.
        // Marking it dead before stop() gives the same protection the other way round.
        if (!actions_[i].dead && action->isDone()) {
            actions_[i].dead = true;
            action->stop();
        }
    }
    --ticking_;
    compact();
}

void Scheduler::compact() {
    // Erasing during a tick would shift the entries that its loops still index.
    if (ticking_ > 0) return;
    std::erase_if(updates_, [](const UpdateEntry& e) { return e.dead; });
    std::erase_if(timers_, [](const TimerEntry& e) { return e.dead; });
    std::erase_if(actions_, [](const ActionEntry& e) { return e.dead; });
}

}  // namespace engine
