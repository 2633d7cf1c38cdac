#include "game/settings/SettingLayer.h"

SettingLayer* SettingLayer::CreateLayer() {
    auto* p = new SettingLayer();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}
