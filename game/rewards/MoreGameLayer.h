#pragma once

#include "engine/scene/Scene.h"

class MoreGameLayer : public engine::Layer {
public:
    static MoreGameLayer* CreateLayer();
    static MoreGameLayer* getInstance();
    void refreshLanguage();

protected:
    MoreGameLayer() = default;
    ~MoreGameLayer() override;

private:
    static MoreGameLayer* panelInstance;
};
