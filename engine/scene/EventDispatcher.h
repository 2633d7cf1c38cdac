#pragma once

#include <map>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/input/KeyEvent.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"

namespace engine {

class Node;
class Scene;

// Delivers touches and keys to listeners registered with scene-graph priority: the node drawn on top
// is asked first (global z-order, then order of addition, across nested nodes). A node receives
// nothing while it is not running, hidden or under a hidden ancestor, or outside the visible area of
// an enclosing ScrollView. Listeners (and their nodes) are retained during each callback.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // The listener lives as long as the node or until removed.
    void addListenerWithSceneGraphPriority(TouchListener* listener, Node* node);
    void addKeyListener(KeyListener* listener, Node* node);
    void removeListener(TouchListener* listener);
    void removeListener(KeyListener* listener);
    // Called by a node that is cleaned up or destroyed.
    void removeListenersFor(Node* node);
    [[nodiscard]] size_t listenerCount(const Node* node) const;

    // Delivery, on the main thread, from the Director's input step.
    void dispatchTouch(Scene* scene, TouchPhase phase, int id, Vec2 location);
    void dispatchKey(Scene* scene, const KeyEvent& event);
    // Cancels touches in flight (scene replaced).
    void cancelAllTouches();

private:
    struct TouchRecord {
        Touch touch;
        std::vector<RefPtr<TouchListener>> claimers;
    };
    std::vector<RefPtr<TouchListener>> touchListeners_;
    std::vector<RefPtr<KeyListener>> keyListeners_;
    std::map<int, TouchRecord> active_;

    std::vector<TouchListener*> touchListenersInPriorityOrder(Scene* scene, Vec2 location) const;
};

}  // namespace engine
