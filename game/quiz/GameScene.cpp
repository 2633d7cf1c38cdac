#include "game/quiz/GameScene.h"

GameScene* GameScene::instance_ = nullptr;

engine::Scene* GameScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = GameScene::create()) scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() {
    auto* p = new GameScene();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

GameScene* GameScene::getInstance() { return instance_; }

GameScene::~GameScene() {
    if (instance_ == this) instance_ = nullptr;
}

bool GameScene::init() {
    if (!engine::Layer::init()) return false;
    instance_ = this;
    return true;
}

void GameScene::showFullAds() {}
void GameScene::onBtnHint() {}
void GameScene::onBtnPass() {}
void GameScene::onRate() {}
