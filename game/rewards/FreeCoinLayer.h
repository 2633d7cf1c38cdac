#pragma once

#include "engine/scene/Scene.h"

class FreeCoinLayer : public engine::Layer {
public:
    static FreeCoinLayer* CreateLayer();

protected:
    FreeCoinLayer() = default;
};
