#pragma once

#include "engine/scene/ScrollView.h"
#include "game/ui/DialogLayer.h"

namespace engine {
class Node;
class Ref;
class Sprite;
class Touch;
class TouchEvent;
}  // namespace engine

// The seventeen achievements in a scrolling list. Each row shows its lowest unpaid tier; a tap on a
// claimable reward button pays that tier and rebuilds the dialog with the next one. Closing rebuilds
// the stage scene, so its badge follows what was paid. Its page handler (menuOnBtnNull), onTouchMoved,
// update and onExit are DialogLayer's; its buttons take the touch pattern against the list.
class AchievementLayer : public DialogLayer, public engine::ScrollViewDelegate {
public:
    static AchievementLayer* createLayer();

    void initLayer();
    void setSpriteTouchListener(engine::Sprite* button, int index, bool claimable, int target);
    virtual bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event, int index, bool claimable,
                              int target);
    virtual void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event, int index, bool claimable,
                              int target);
    void onGetReward(int index, bool claimable, int target);

    void menuOnBtnClose(engine::Ref* sender);

    // The scrolling list.
    [[nodiscard]] engine::ScrollView* list() const { return scrollView; }

    // Row `index` (its card, button, texts and bar, drawn as one picture) and its reward button.
    [[nodiscard]] engine::Node* row(int index) const;
    [[nodiscard]] engine::Sprite* rewardButton(int index) const;

    static constexpr int kButtonTagBase = 500;  // + achievement index, within its row
    static constexpr int kRowTagBase = 700;     // + achievement index, within the list

protected:
    AchievementLayer() = default;

private:
    engine::ScrollView* scrollView = nullptr;  // in the tree
    engine::Layer* listContainer = nullptr;    // in the tree, the scroll view's container
};
