#include "game/navigation/StartScene.h"

StartScene* StartScene::instance_ = nullptr;

engine::Scene* StartScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = StartScene::create()) scene->addChild(layer);
    return scene;
}

StartScene* StartScene::create() {
    auto* p = new StartScene();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

StartScene* StartScene::getInstance() { return instance_; }

StartScene::~StartScene() {
    if (instance_ == this) instance_ = nullptr;
}

bool StartScene::init() {
    if (!engine::Layer::init()) return false;
    instance_ = this;
    return true;
}

void StartScene::onExit() {
    unschedule(kInvitePollKey);
    engine::Layer::onExit();
}

void StartScene::setSpriteTouchListener(engine::Node*, int) {}
bool StartScene::onTouchBegan(engine::Touch*, engine::TouchEvent*) { return false; }
void StartScene::onTouchMoved(engine::Touch*, engine::TouchEvent*) {}
void StartScene::onTouchEnded(engine::Touch*, engine::TouchEvent*, int) {}
void StartScene::menuToStageScene(engine::Ref*) {}
void StartScene::menuOnBtnSetting(engine::Ref*) {}
void StartScene::menuOnFBInviteFriendsCheck(engine::Ref*) {}
void StartScene::updateForFBInvite(float) {}
void StartScene::menuOnFBInviteFriends(engine::Ref*) {}
void StartScene::menuOnFBLogin(engine::Ref*) {}
void StartScene::refreshLanguage() {}
