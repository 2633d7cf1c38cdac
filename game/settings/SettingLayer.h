#pragma once

#include <array>

#include "game/ui/DialogLayer.h"

namespace engine {
class Ref;
class Sprite;
}  // namespace engine

// The settings dialog over the start scene: music and sound switches (through the audio volumes
// only) and the language among TW, CN, EN, KO and JP. A language choice is stored at once; the start
// scene is rebuilt in it when the dialog closes. Its page, touch pattern (against the buttons'
// parent, which slides in), update and onExit are DialogLayer's.
class SettingLayer : public DialogLayer {
public:
    static SettingLayer* CreateLayer();

    void InitLayer();

    void menuOnBtnClose(engine::Ref* sender);
    void menuOnBtnMusic(engine::Ref* sender);
    void menuOnBtnSound(engine::Ref* sender);
    void menuOnBtnTW(engine::Ref*) { chooseLanguage("TW"); }
    void menuOnBtnCN(engine::Ref*) { chooseLanguage("CN"); }
    void menuOnBtnEN(engine::Ref*) { chooseLanguage("EN"); }
    void menuOnBtnKO(engine::Ref*) { chooseLanguage("KO"); }
    void menuOnBtnJP(engine::Ref*) { chooseLanguage("JP"); }
    void refreshLanguage();

protected:
    SettingLayer() : DialogLayer(TapReference::Parent) {}

private:
    // Stores `code`, marks its button and refreshes what shows the language.
    void chooseLanguage(const char* code);

    engine::Sprite* musicButton = nullptr;             // in the layout
    engine::Sprite* soundButton = nullptr;             // in the layout
    std::array<engine::Sprite*, 5> languageButtons{};  // TW, CN, EN, KO, JP
};
