#include "game/navigation/QuestScene.h"

class HCSVFile {};

engine::Scene* QuestScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = QuestScene::create()) scene->addChild(layer);
    return scene;
}

QuestScene* QuestScene::create() {
    auto* p = new QuestScene();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

QuestScene::QuestScene() = default;
QuestScene::~QuestScene() = default;

bool QuestScene::init() { return engine::Layer::init(); }
void QuestScene::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}
void QuestScene::update(float) {}
void QuestScene::setSpriteTouchListener(engine::Node*, int) {}
bool QuestScene::onTouchBegan(engine::Touch*, engine::TouchEvent*, int) { return false; }
void QuestScene::onTouchMoved(engine::Touch*, engine::TouchEvent*, int) {}
void QuestScene::onTouchEnded(engine::Touch*, engine::TouchEvent*, int) {}
void QuestScene::menuToStageScene(engine::Ref*) {}
void QuestScene::menuOnBtnShopDlg(engine::Ref*) {}
void QuestScene::menuToGameScene(engine::Ref*, int) {}
engine::Sprite* QuestScene::questPic(int k) const {
    return k >= 0 && k < kQuests ? questPics[static_cast<size_t>(k)] : nullptr;
}
