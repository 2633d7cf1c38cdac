#pragma once

#include "engine/scene/Scene.h"

// The coin shop dialog.
class ShopLayer : public engine::Layer {
public:
    static ShopLayer* createLayer();

protected:
    ShopLayer() = default;
};
