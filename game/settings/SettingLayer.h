#pragma once

#include "engine/scene/Scene.h"

class SettingLayer : public engine::Layer {
public:
    static SettingLayer* CreateLayer();

protected:
    SettingLayer() = default;
};
