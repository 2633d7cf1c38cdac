#include "game/navigation/StageScene.h"

engine::Scene* StageScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = StageScene::create()) scene->addChild(layer);
    return scene;
}

StageScene* StageScene::create() {
    auto* p = new StageScene();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool StageScene::init() { return engine::Layer::init(); }
void StageScene::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}
void StageScene::update(float) {}
void StageScene::refreshAchievementBtn() {}
void StageScene::setSpriteTouchListener(engine::Node*, int) {}
bool StageScene::onTouchBegan(engine::Touch*, engine::TouchEvent*, int) { return false; }
void StageScene::onTouchMoved(engine::Touch*, engine::TouchEvent*, int) {}
void StageScene::onTouchEnded(engine::Touch*, engine::TouchEvent*, int) {}
void StageScene::menuToStartScene(engine::Ref*) {}
void StageScene::menuOnBtnShopDlg(engine::Ref*) {}
void StageScene::openAchievementLayer() {}
void StageScene::menuToQuestScene(engine::Ref*, int) {}
engine::Sprite* StageScene::stageButton(int i) const {
    return i >= 0 && i < kMaxStages ? stageButtons[static_cast<size_t>(i)] : nullptr;
}
