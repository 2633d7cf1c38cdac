#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class Ref;
}

// The coin shop: six packs bought through the host activity, and a close button. The coins arrive
// later through the host's purchase callback (HostCallbacks::nativePaySuccess), whether or not the
// shop is still open; the shop itself shows no waiting state.
class ShopLayer : public engine::Layer {
public:
    static ShopLayer* createLayer();

    void LayerInit();
    void onExit() override;
    void update(float dt) override;

    void menuAdd300Coin(engine::Ref* sender);
    void menuAdd945Coin(engine::Ref* sender);
    void menuAdd1725Coin(engine::Ref* sender);
    void menuAdd3750Coin(engine::Ref* sender);
    void menuAdd13500Coin(engine::Ref* sender);
    void menuAdd60000Coin(engine::Ref* sender);
    void menuCloseCallback(engine::Ref* sender);
    void menuNull(engine::Ref* sender);

protected:
    ShopLayer() = default;
};
