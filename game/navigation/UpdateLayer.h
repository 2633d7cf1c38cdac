/*
 * Declares a two-button dialog layer: createLayer builds it, onTouchEnded turns a button's index
 * into Yes or No, and both answers remove the layer.
 */
#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class Touch;
class TouchEvent;
class Ref;
}  // namespace engine

// Asks whether to get the newer version of the game from the store.
class UpdateLayer : public engine::Layer {
public:
    static UpdateLayer* createLayer();

    // Expects Layer::init() to have run already, as createLayer does.
    bool initLayer();
    void setSpriteTouchListener(engine::Node* sprite, int index);
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event, int index);

    void menuOnBtnYes(engine::Ref* sender);
    void onUpdate();
    void menuOnBtnNo(engine::Ref* sender);
    void menuOnBtnNull(engine::Ref* sender);
    void update(float dt) override;
    void onExit() override;

protected:
    UpdateLayer() = default;
    ~UpdateLayer() override = default;

private:
    // Set when a touch begins, read when it ends to tell a tap.
    int touchBeginX = 0;
    int touchBeginY = 0;
};
