#pragma once

#include <array>

#include "engine/scene/Scene.h"

namespace engine {
class Node;
class Ref;
class Sprite;
class Touch;
class TouchEvent;
}  // namespace engine

// The settings dialog over the start scene: music and sound switches (through the audio volumes
// only) and the language among TW, CN, EN, KO and JP. A language choice is stored at once; the start
// scene is rebuilt in it when the dialog closes.
class SettingLayer : public engine::Layer {
public:
    static SettingLayer* CreateLayer();

    void InitLayer();
    void setSpriteTouchListener(engine::Node* sprite, int index);
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event);
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event, int index);

    void menuOnBtnNull(engine::Ref* sender);
    void menuOnBtnClose(engine::Ref* sender);
    void menuOnBtnMusic(engine::Ref* sender);
    void menuOnBtnSound(engine::Ref* sender);
    void menuOnBtnTW(engine::Ref* sender);
    void menuOnBtnCN(engine::Ref* sender);
    void menuOnBtnEN(engine::Ref* sender);
    void menuOnBtnKO(engine::Ref* sender);
    void menuOnBtnJP(engine::Ref* sender);
    void refreshLanguage();

    void update(float dt) override;
    void onExit() override;

protected:
    SettingLayer() = default;

private:
    // Stores `code`, marks its button and refreshes what shows the language.
    void chooseLanguage(const char* code);

    int touchBeginX = 0;
    int touchBeginY = 0;
    engine::Sprite* musicButton = nullptr;             // in the layout
    engine::Sprite* soundButton = nullptr;             // in the layout
    std::array<engine::Sprite*, 5> languageButtons{};  // TW, CN, EN, KO, JP
};
