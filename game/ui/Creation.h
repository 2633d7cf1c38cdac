#pragma once

#include <type_traits>

#include "engine/scene/Scene.h"

// How the screens and dialogs are made, behind the create functions each of them is known by.

// Ends a create function: sets the new layer up (its init) and runs `build` on it, which may return
// false for a failure. The layer is then handed to the autorelease pool, or freed and null returned.
template <class T, class Build>
T* finishCreate(T* made, Build build) {
    bool built = made->init();
    if (built) {
        if constexpr (std::is_void_v<decltype(build(*made))>)
            build(*made);
        else
            built = build(*made);
    }
    if (!built) {
        made->release();
        return nullptr;
    }
    made->autorelease();
    return made;
}

// The same with nothing to build beyond init.
template <class T>
T* finishCreate(T* made) {
    return finishCreate(made, [](T&) {});
}

// A new scene holding a new T from T::create(); the scene alone when T cannot be made.
template <class T>
engine::Scene* sceneOf() {
    auto* scene = engine::Scene::create();
    if (auto* layer = T::create()) scene->addChild(layer);
    return scene;
}
