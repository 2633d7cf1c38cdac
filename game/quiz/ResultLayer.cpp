#include "game/quiz/ResultLayer.h"

ResultLayer* ResultLayer::CreateLayer(int wasCleared) {
    auto* p = new ResultLayer();
    if (p->initWith(wasCleared)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool ResultLayer::initWith(int /*wasCleared*/) { return engine::Layer::init(); }
