/*
 * Routes touches and keys to listeners attached to nodes, asking the node drawn last first. A
 * Began touch is offered down that order, and the listeners that claim it are recorded in active_
 * under the finger's id; later phases of that id go straight to them with no new hit test. Keys
 * keep no such record and stop at the first handler that returns true. A listener's node_ doubles
 * as its registration mark: it is set on adding, nulled on removal and checked again before a
 * callback, so handlers may remove listeners in the middle of a delivery.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Retains a listener's node and every ancestor across a callback: the handler is usually a member of
// a dialog that holds the node, and the dialog may remove itself from inside it.
class KeepAlive {
public:
    // The parent chain is walked before the callback runs, so the ancestors held are those of that
    // moment, even if the handler then detaches the node.
    explicit KeepAlive(Node* node) {
        for (; node; node = node->parent()) chain_.emplace_back(node);
    }

private:
    std::vector<RefPtr<Node>> chain_;
};

// A node that moved further than this under a held finger no longer looks pressed.
constexpr float kPressDrift = 20;

// Measured at the centre of the content area in world space, so the movement of an ancestor, such
// as a scrolled container, counts as movement of the node.
Vec2 worldPosition(const Node* node) {
    const Size s = node->contentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

void beginPress(TouchListener& listener, Node* node, Vec2& origin) {
    if (!listener.showsPress()) return;
    origin = worldPosition(node);
    node->setPressedLook(true);
}

void followPress(const TouchListener& listener, Node* node, Vec2 origin) {
    // Once the look is gone this returns early, so a node that drifts back under the finger does
    // not look pressed again during the same touch.
    if (!listener.showsPress() || !node->hasPressedLook()) return;
    const Vec2 now = worldPosition(node);
    // Each axis is tested by itself: a shift of (15, 15) keeps the look although the distance is
    // about 21, while (21, 0) drops it.
    if (std::fabs(now.x - origin.x) > kPressDrift || std::fabs(now.y - origin.y) > kPressDrift)
        node->setPressedLook(false);
}

void endPress(const TouchListener& listener, Node* node) {
    if (listener.showsPress()) node->setPressedLook(false);
}

}  // namespace

namespace {

// Collects the nodes that may receive input at `location`, in drawing order (the last drawn is on top):
// children with negative z, the node itself, then the other children. Hidden subtrees and the content
// of a node that clips touches outside its area (a scroll view) are left out.
template <class Wanted>
void collectInDrawOrder(Node* node, const Vec2* location, bool clippedOut, const Wanted& wanted,
                        std::vector<Node*>& out) {
    // Returning here drops the whole subtree, not just this node.
    if (!node->isVisible() || !node->isRunning()) return;
    const auto& children = node->children();
    // Clipping is inherited: once an ancestor rejects the point, everything below it stays
    // clipped. It affects the children only; the clipping node itself is judged by the flag its
    // parent passed down.
    const bool childrenClipped = clippedOut || (location && !node->acceptsTouchesInside(*location));
    size_t i = 0;
    // Stops at the first child whose z is not negative, so it counts on children() being sorted by
    // z. Children with z -1, 0 and 2 give the order -1, the node, 0, 2.
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) {
        collectInDrawOrder(children[i], location, childrenClipped, wanted, out);
    }
    if (!clippedOut && wanted(node)) out.push_back(node);
    for (; i < children.size(); ++i) collectInDrawOrder(children[i], location, childrenClipped, wanted, out);
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Other references may keep a listener alive after the dispatcher; a null node_ leaves it
    // marked as unregistered.
    for (auto& listener : touchListeners_) listener->node_ = nullptr;
    for (auto& listener : keyListeners_) listener->node_ = nullptr;
}

void EventDispatcher::addListenerWithSceneGraphPriority(TouchListener* listener, Node* node) {
    // A listener serves one node at a time. Adding one that still has a node is silently ignored,
    // so it has to be removed before it can move to another.
    if (!listener || !node || listener->node_) return;
    listener->node_ = node;
    touchListeners_.emplace_back(listener);
}

void EventDispatcher::addKeyListener(KeyListener* listener, Node* node) {
    if (!listener || !node || listener->node_) return;
    listener->node_ = node;
    keyListeners_.emplace_back(listener);
}

void EventDispatcher::removeListener(TouchListener* listener) {
    if (!listener) return;
    // The erasures below may drop the last stored references; this one keeps the listener valid
    // until the end of the function.
    RefPtr<TouchListener> keep(listener);
    if (listener->node_) {
        // The pressed look has to come off while node_ is still set, because no later phase will
        // reach this listener to do it. onTouchCancelled is not called on this path.
        for (auto& [id, record] : active_) {
            for (auto& claimer : record.claimers)
                if (claimer.get() == listener) endPress(*listener, listener->node_);
        }
    }
    listener->node_ = nullptr;
    std::erase_if(touchListeners_, [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
    // Leaving the active touches stops further phases for a finger still held. The record itself
    // stays, even without claimers, until that touch ends.
    for (auto& [id, record] : active_) {
        std::erase_if(record.claimers, [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
    }
}

void EventDispatcher::removeListener(KeyListener* listener) {
    if (!listener) return;
    RefPtr<KeyListener> keep(listener);
    listener->node_ = nullptr;
    std::erase_if(keyListeners_, [&](const RefPtr<KeyListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeListenersFor(Node* node) {
    // Gathered first, because removeListener erases from the very vector being walked.
    std::vector<RefPtr<TouchListener>> touch;
    for (auto& l : touchListeners_) {
        if (l->node_ == node) touch.push_back(l);
    }
    for (auto& l : touch) removeListener(l.get());
    std::vector<RefPtr<KeyListener>> keys;
    for (auto& l : keyListeners_) {
        if (l->node_ == node) keys.push_back(l);
    }
    for (auto& l : keys) removeListener(l.get());
}

size_t EventDispatcher::listenerCount(const Node* node) const {
    size_t n = 0;
    for (const auto& l : touchListeners_) n += l->node_ == node;
    for (const auto& l : keyListeners_) n += l->node_ == node;
    return n;
}

std::vector<TouchListener*> EventDispatcher::touchListenersInPriorityOrder(Scene* scene,
                                                                           Vec2 location) const {
    std::vector<TouchListener*> ordered;
    if (!scene || touchListeners_.empty()) return ordered;
    // Grouping by node lets one walk of the tree decide membership by lookup. A node whose
    // listeners are all disabled gets no entry and is not collected.
    std::unordered_map<const Node*, std::vector<TouchListener*>> byNode;
    for (const auto& l : touchListeners_) {
        if (l->isEnabled() && l->node_) byNode[l->node_].push_back(l.get());
    }
    std::vector<Node*> nodes;
    collectInDrawOrder(
        scene, &location, false, [&](Node* n) { return byNode.count(n) > 0; }, nodes);
    // Only the nodes are reversed; listeners on one node keep the order they were added in. With A
    // drawn before B, listeners A1, A2 and B1 come out as B1, A1, A2.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const auto& listeners = byNode[*it];
        ordered.insert(ordered.end(), listeners.begin(), listeners.end());
    }
    return ordered;
}

void EventDispatcher::dispatchTouch(Scene* scene, TouchPhase phase, int id, Vec2 location) {
    if (phase == TouchPhase::Began) {
        // A second Began for an id still held first cancels the old touch, so its claimers see an
        // end before a new start.
        if (active_.count(id)) dispatchTouch(scene, TouchPhase::Cancelled, id, location);
        // Retain every candidate first: a callback may remove listeners or nodes further down the list.
        std::vector<RefPtr<TouchListener>> candidates;
        for (TouchListener* l : touchListenersInPriorityOrder(scene, location)) candidates.emplace_back(l);
        Touch touch(id, location);
        std::vector<RefPtr<TouchListener>> claimers;
        for (auto& listener : candidates) {
            Node* node = listener->node_;
            // Checked at each turn, since an earlier handler may have removed or disabled this
            // listener.
            if (!node || !listener->isEnabled() || !listener->onTouchBegan) continue;
            const KeepAlive keep(node);
            TouchEvent event(TouchPhase::Began, node);
            const bool claimed = listener->onTouchBegan(&touch, &event);
            // A handler that claims the touch but removes its own listener is not recorded: there
            // is no node left to deliver to.
            if (!claimed || !listener->node_) continue;
            beginPress(*listener, listener->node_, listener->pressOrigin_);
            claimers.push_back(listener);
            // A claim alone does not end the search; without swallowing, listeners further down
            // are asked too and may share the touch.
            if (listener->swallowsTouches()) break;
        }
        // An unclaimed touch leaves no record, so its later phases end at the lookup below.
        if (!claimers.empty()) active_.insert_or_assign(id, TouchRecord{touch, std::move(claimers)});
        return;
    }

    auto found = active_.find(id);
    if (found == active_.end()) return;
    if (phase == TouchPhase::Moved)
        found->second.touch.moveTo(location);
    else if (found->second.touch.location() != location)
        found->second.touch.moveTo(location);
    // Work on copies: a callback may end the record (cancelAllTouches) or remove listeners.
    Touch touch = found->second.touch;
    std::vector<RefPtr<TouchListener>> claimers = found->second.claimers;
    // Erased before the callbacks, so a cancelAllTouches called from one of them cannot end this
    // touch a second time. The iterator is invalid from here on.
    if (phase != TouchPhase::Moved) active_.erase(found);

    for (auto& listener : claimers) {
        Node* node = listener->node_;
        if (!node) continue;
        const auto& callback = phase == TouchPhase::Moved   ? listener->onTouchMoved
                               : phase == TouchPhase::Ended ? listener->onTouchEnded
                                                            : listener->onTouchCancelled;
        // Done before the callback check, so the look follows the finger even for listeners
        // without a handler for this phase.
        if (phase == TouchPhase::Moved)
            followPress(*listener, node, listener->pressOrigin_);
        else
            endPress(*listener, node);
        if (!callback) continue;
        const KeepAlive keep(node);
        TouchEvent event(phase, node);
        auto call = callback;  // the listener's handler may be replaced from inside itself
        call(&touch, &event);
    }
}

void EventDispatcher::dispatchKey(Scene* scene, const KeyEvent& event) {
    if (!scene || keyListeners_.empty()) return;
    std::unordered_map<const Node*, std::vector<KeyListener*>> byNode;
    for (const auto& l : keyListeners_) {
        if (l->node_) byNode[l->node_].push_back(l.get());
    }
    std::vector<Node*> nodes;
    // Keys are not positional: nothing is clipped.
    collectInDrawOrder(
        scene, nullptr, false, [&](Node* n) { return byNode.count(n) > 0; }, nodes);
    // Retained up front, as for touches: a handler may remove listeners that have not been asked
    // yet.
    std::vector<RefPtr<KeyListener>> candidates;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        for (KeyListener* l : byNode[*it]) candidates.emplace_back(l);
    }
    for (auto& listener : candidates) {
        Node* node = listener->node_;
        if (!node || !listener->onKey) continue;
        const KeepAlive keep(node);
        auto call = listener->onKey;
        // Returning true consumes the key, so listeners further down never see it.
        if (call(event)) return;
    }
}

void EventDispatcher::cancelAllTouches() {
    std::map<int, TouchRecord> records;
    // Emptying active_ before any handler runs means that touches begun or ended inside a callback
    // cannot disturb this loop.
    records.swap(active_);
    for (auto& [id, record] : records) {
        for (auto& listener : record.claimers) {
            // removeListener no longer finds the swapped-out records, so a null node_ is the only
            // sign that a claimer was removed meanwhile.
            Node* node = listener->node_;
            if (node) endPress(*listener, node);
            if (!node || !listener->onTouchCancelled) continue;
            const KeepAlive keep(node);
            TouchEvent event(TouchPhase::Cancelled, node);
            auto call = listener->onTouchCancelled;
            call(&record.touch, &event);
        }
    }
}

}  // namespace engine
