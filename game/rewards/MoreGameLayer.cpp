#include "game/rewards/MoreGameLayer.h"

MoreGameLayer* MoreGameLayer::panelInstance = nullptr;

MoreGameLayer* MoreGameLayer::CreateLayer() {
    auto* p = new MoreGameLayer();
    if (p->init()) {
        p->autorelease();
        panelInstance = p;
        return p;
    }
    delete p;
    return nullptr;
}

MoreGameLayer::~MoreGameLayer() {
    if (panelInstance == this) panelInstance = nullptr;
}

MoreGameLayer* MoreGameLayer::getInstance() { return panelInstance; }

void MoreGameLayer::refreshLanguage() {}
