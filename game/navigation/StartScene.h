#pragma once

#include "game/ui/DialogLayer.h"

namespace engine {
class Sprite;
class Ref;
}  // namespace engine

// The title screen: play, invite and settings buttons, the overall progress and the more-games panel.
// On the first visit of a run it also picks the language, asks for a newer version and shows the logo.
// It is built like a dialog: its layout's buttons, by node name and touch index, and the touch pattern
// against their parent, which slides in, are DialogLayer's.
class StartScene : public DialogLayer {
public:
    static engine::Scene* createScene();
    static StartScene* create();
    // The start scene set up last, or null once it is gone.
    static StartScene* getInstance();

    bool init() override;
    void onExit() override;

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
    StartScene() : DialogLayer(TapReference::Parent) {}
    ~StartScene() override;
    // Every button sounds before it acts.
    void onButtonTapped(int index, engine::Node* sprite) override;

private:
    static StartScene* instance_;
    engine::Sprite* logo_ = nullptr;  // in the tree
};
