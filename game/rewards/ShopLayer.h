#pragma once

#include "game/ui/DialogLayer.h"

namespace engine {
class Ref;
}

// The coin shop: six packs bought through the host activity, and a close button. The coins arrive
// later through the host's purchase callback (HostCallbacks::nativePaySuccess), whether or not the
// shop is still open; the shop itself shows no waiting state. Its update and onExit are DialogLayer's.
class ShopLayer : public DialogLayer {
public:
    static ShopLayer* createLayer();

    void LayerInit();

    void menuAdd300Coin(engine::Ref*) { buyPack(300); }
    void menuAdd945Coin(engine::Ref*) { buyPack(945); }
    void menuAdd1725Coin(engine::Ref*) { buyPack(1725); }
    void menuAdd3750Coin(engine::Ref*) { buyPack(3750); }
    void menuAdd13500Coin(engine::Ref*) { buyPack(13500); }
    void menuAdd60000Coin(engine::Ref*) { buyPack(60000); }
    void menuCloseCallback(engine::Ref* sender);
    void menuNull(engine::Ref* sender);

protected:
    ShopLayer() = default;

private:
    // Calls the host's purchase method of the pack named by its coins ("buy" + coins + "Coins"); a
    // host without it does nothing. What is credited is what the host reports, not this number.
    static void buyPack(int coins);
};
