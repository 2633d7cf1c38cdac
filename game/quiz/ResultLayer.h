#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class Touch;
class TouchEvent;
class Ref;
}  // namespace engine

// The dialog laid over the board when a quest is solved: the reward, two lines about the quest, the
// ad, rate and unlock notices at set totals, and back and next.
class ResultLayer : public engine::Layer {
public:
    // `wasCleared`: the quest's stored clear flag from before this win (0 on a first clear).
    static ResultLayer* CreateLayer(int wasCleared);
    bool InitLayer(int wasCleared);

    void update(float dt) override;
    void onExit() override;

    void setSpriteTouchListener(engine::Node* sprite, int index);
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event, int index);

    void menuOnBtnBack(engine::Ref* sender);
    void menuOnBtnNextStage(engine::Ref* sender);
    void menuOnBtnNull(engine::Ref* sender);

    int touchBeginX = 0;
    int touchBeginY = 0;

protected:
    ResultLayer() = default;
};
