#include "game/navigation/UnlockLayer.h"

UnlockLayer* UnlockLayer::createLayer(int stage) {
    auto* p = new UnlockLayer();
    if (p->initWith(stage)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool UnlockLayer::initWith(int /*stage*/) { return engine::Layer::init(); }
