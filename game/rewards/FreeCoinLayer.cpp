#include "game/rewards/FreeCoinLayer.h"

FreeCoinLayer* FreeCoinLayer::CreateLayer() {
    auto* p = new FreeCoinLayer();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}
