#include "game/rewards/ShopLayer.h"

ShopLayer* ShopLayer::createLayer() {
    auto* p = new ShopLayer();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}
