#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class Touch;
class TouchEvent;
class Ref;
}  // namespace engine

// Yes/no question over the board. Mode 0 reveals a letter, 1 passes the quest, 3 opens the store
// page to rate the game; yes runs the action on the current board, then closes.
class MsgLayer : public engine::Layer {
public:
    static MsgLayer* createLayer(int mode);
    bool initLayer(int mode);

    void update(float dt) override;
    void onExit() override;

    void setSpriteTouchListener(engine::Node* sprite, int index);
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event, int index);

    void menuOnBtnYes(engine::Ref* sender);
    void menuOnBtnNo(engine::Ref* sender);
    void menuOnBtnNull(engine::Ref* sender);

    int msgMode = 0;
    int touchBeginX = 0;
    int touchBeginY = 0;

protected:
    MsgLayer() = default;
};
