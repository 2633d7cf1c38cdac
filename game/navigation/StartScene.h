#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
class Touch;
class TouchEvent;
class Ref;
}  // namespace engine

// The title screen: play, invite and settings buttons, the overall progress and the more-games panel.
// On the first visit of a run it also picks the language, asks for a newer version and shows the logo.
class StartScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static StartScene* create();
    // The start scene set up last, or null once it is gone.
    static StartScene* getInstance();

    bool init() override;
    void onExit() override;

    void setSpriteTouchListener(engine::Node* sprite, int index);
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event, int index);

    void menuToStageScene(engine::Ref* sender);
    void menuOnBtnSetting(engine::Ref* sender);
    void menuOnFBInviteFriendsCheck(engine::Ref* sender);
    void updateForFBInvite(float dt);
    void menuOnFBInviteFriends(engine::Ref* sender);
    void menuOnFBLogin(engine::Ref* sender);

    // After a language change in the settings dialog; the screen takes the new language when the
    // dialog rebuilds the scene.
    void refreshLanguage();

    static constexpr const char* kInvitePollKey = "updateForFBInvite";

protected:
    StartScene() = default;
    ~StartScene() override;

private:
    static StartScene* instance_;
    engine::Sprite* logo_ = nullptr;  // in the tree
    int touchBeginX = 0;
    int touchBeginY = 0;
};
