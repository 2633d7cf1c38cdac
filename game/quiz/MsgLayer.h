#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class Touch;
class TouchEvent;
class Ref;
}  // namespace engine

// What the question asks; the values are the dialog's stored mode numbers.
enum class ConfirmMode : int { RevealLetter = 0, PassQuest = 1, RateGame = 3 };

// Yes/no question over the board; yes runs the mode's action on the current board, then closes.
class MsgLayer : public engine::Layer {
public:
    static MsgLayer* createLayer(ConfirmMode mode) { return createLayer(static_cast<int>(mode)); }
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
