/*
 * Two-step factories for full-screen nodes: construct, run init(), then return an autoreleased
 * object, or delete it and return null if init() fails. When no Director exists, init() still
 * succeeds and leaves the content size alone.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    if (Director::exists()) setContentSize(Director::getInstance().winSize());
    return true;
}

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (Director::exists()) setContentSize(Director::getInstance().visibleSize());
    setAnchorPoint({0, 0});
    return true;
}

}  // namespace engine
