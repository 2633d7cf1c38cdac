#include "game/navigation/UpdateLayer.h"

UpdateLayer* UpdateLayer::createLayer() {
    auto* p = new UpdateLayer();
    if (!p->engine::Layer::init() || !p->initLayer()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool UpdateLayer::initLayer() { return true; }
void UpdateLayer::setSpriteTouchListener(engine::Node*, int) {}
bool UpdateLayer::onTouchBegan(engine::Touch*, engine::TouchEvent*) { return false; }
void UpdateLayer::onTouchMoved(engine::Touch*, engine::TouchEvent*) {}
void UpdateLayer::onTouchEnded(engine::Touch*, engine::TouchEvent*, int) {}
void UpdateLayer::menuOnBtnYes(engine::Ref*) {}
void UpdateLayer::onUpdate() {}
void UpdateLayer::menuOnBtnNo(engine::Ref*) {}
void UpdateLayer::menuOnBtnNull(engine::Ref*) {}
void UpdateLayer::update(float) {}
void UpdateLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}
