#include "game/navigation/LoadingLayer.h"

LoadingLayer* LoadingLayer::createLayer(int target) {
    auto* p = new LoadingLayer();
    if (!p->engine::Layer::init()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    p->InitLayer(target);
    return p;
}

void LoadingLayer::InitLayer(int t) { target = t; }
void LoadingLayer::loadStart() {}
void LoadingLayer::loadingCallBack(engine::Ref*) { ++loadedCount; }
void LoadingLayer::update(float) {}
void LoadingLayer::loadSuccess() {}
void LoadingLayer::menuOnBtnNull(engine::Ref*) {}
void LoadingLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}
