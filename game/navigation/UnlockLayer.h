#pragma once

#include "engine/scene/Scene.h"

// Notice that a new stage has been opened.
class UnlockLayer : public engine::Layer {
public:
    static UnlockLayer* createLayer(int stage);
    bool initWith(int stage);

protected:
    UnlockLayer() = default;
};
