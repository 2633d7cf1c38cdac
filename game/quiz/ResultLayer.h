#pragma once

#include "engine/scene/Scene.h"

// The dialog after a cleared quest: coins, totals, back and next.
class ResultLayer : public engine::Layer {
public:
    // `wasCleared` is 1 when the quest had been cleared before this win.
    static ResultLayer* CreateLayer(int wasCleared);
    bool initWith(int wasCleared);

protected:
    ResultLayer() = default;
};
