#pragma once

#include "engine/scene/Scene.h"

class AchievementLayer : public engine::Layer {
public:
    static AchievementLayer* createLayer();

protected:
    AchievementLayer() = default;
};
