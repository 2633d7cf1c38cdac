#pragma once

#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "game/data/GameData.h"

// What the files of GameScene share (GameScene.cpp: the board; GameSceneEntry.cpp: quest setup and
// answer entry; GameSceneHelps.cpp: helps and ads; GameSceneTyping.cpp: typing on the desktop).
namespace gamescene {

// The engine names the files use (each brings them in with `using namespace gamescene`).
using engine::Color3B;
using engine::Director;
using engine::ImageButton;
using engine::Label;
using engine::Ref;
using engine::Sprite;
using engine::TextHAlign;
using engine::TextVAlign;

inline constexpr const char* kButtonSound = "sound/StageBtn.wav";
// The Facebook login poll of the ask button, stopped when the board is left.
inline constexpr const char* kFBPollKey = "updateForFBPost";

inline GameData& data() {
    return *GameData::getInstance();
}

inline void playEffect(const char* path) {
    engine::Director::getInstance().audio().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

inline std::string decimal(int v) {
    return std::to_string(v);
}

}  // namespace gamescene
