#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class Touch;
class TouchEvent;
class Ref;
}  // namespace engine

// The notice that a stage has just been opened, laid over the result dialog; OK closes it.
class UnlockLayer : public engine::Layer {
public:
    static UnlockLayer* createLayer(int stage);
    bool initLayer(int stage);

    void update(float dt) override;
    void onExit() override;

    void setSpriteTouchListener(engine::Node* sprite, int index);
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event, int index);

    void menuOnBtnYes(engine::Ref* sender);
    void menuOnBtnNull(engine::Ref* sender);

    int touchBeginX = 0;
    int touchBeginY = 0;

protected:
    UnlockLayer() = default;
};
