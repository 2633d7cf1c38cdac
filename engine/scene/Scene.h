#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what is shown; its content size is the design size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

// A full-screen node that groups a screen or a dialog: content size the visible size, anchor (0, 0).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace engine
