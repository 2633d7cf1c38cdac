#include "game/quiz/MsgLayer.h"

MsgLayer* MsgLayer::createLayer(int mode) {
    auto* p = new MsgLayer();
    if (p->initWith(mode)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool MsgLayer::initWith(int /*mode*/) { return engine::Layer::init(); }
