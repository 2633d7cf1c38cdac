#pragma once

#include "engine/scene/Scene.h"

// Yes/no confirmation over the board: 0 hint, 1 pass, 3 rate.
class MsgLayer : public engine::Layer {
public:
    static MsgLayer* createLayer(int mode);
    bool initWith(int mode);

protected:
    MsgLayer() = default;
};
