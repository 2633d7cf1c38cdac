#include "game/settings/SettingLayer.h"

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "engine/services/KeyValueStore.h"
#include "game/data/GameData.h"
#include "game/data/Language.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"
#include "game/ui/Routes.h"

namespace {

// The language buttons, named by their codes, in the order of languageButtons.
constexpr const char* kLanguages[5] = {"TW", "CN", "EN", "KO", "JP"};

constexpr DialogButton<SettingLayer> kButtons[] = {
    {"Btn_esc", 0, &SettingLayer::menuOnBtnClose},
    {"MusicOnBtn", 1, &SettingLayer::menuOnBtnMusic},
    {"SoundOnBtn", 2, &SettingLayer::menuOnBtnSound},
    {"TW", 3, &SettingLayer::menuOnBtnTW},
    {"CN", 4, &SettingLayer::menuOnBtnCN},
    {"EN", 5, &SettingLayer::menuOnBtnEN},
    {"KO", 6, &SettingLayer::menuOnBtnKO},
    {"JP", 7, &SettingLayer::menuOnBtnJP},
};

constexpr const char* kPictures = "images/animate/images/setting/";

std::string picture(const std::string& name) {
    return kPictures + name + ".png";
}

}  // namespace

SettingLayer* SettingLayer::CreateLayer() {
    return finishCreate(new SettingLayer(), [](SettingLayer& d) { d.InitLayer(); });
}

void SettingLayer::InitLayer() {
    GameData* data = GameData::getInstance();

    addBlockingPage(0);
    engine::Node* layout = addLayout("images/animate/Setting" + data->languageCode + ".csb", 0);
    bindButtons(kButtons);
    musicButton = dynamic_cast<engine::Sprite*>(layout->findByName("MusicOnBtn"));
    soundButton = dynamic_cast<engine::Sprite*>(layout->findByName("SoundOnBtn"));
    for (size_t i = 0; i < languageButtons.size(); ++i)
        languageButtons[i] = dynamic_cast<engine::Sprite*>(layout->findByName(kLanguages[i]));

    if (musicButton)
        musicButton->setTexture(picture(data->getIsMusicOn() == 1 ? "MusicOnBtn" : "MusicOffBtn"));
    if (soundButton)
        soundButton->setTexture(picture(data->getIsSoundOn() == 1 ? "SoundOnBtn" : "SoundOffBtn"));

    // Opening marks the current language and stores it; HK, DE or an unknown code marks nothing.
    for (const char* code : kLanguages) {
        if (data->languageCode == code) {
            chooseLanguage(code);
            break;
        }
    }

    addBackKey(this, [this] { menuOnBtnClose(nullptr); });
}

void SettingLayer::menuOnBtnClose(engine::Ref*) {
    // Removing the dialog drops the tree's reference; stay alive to the end of the handler.
    engine::RefPtr<SettingLayer> keep(this);
    removeFromParent(true);
    engine::Director::getInstance().replaceScene(makeScene(SceneRoute::Start));
}

// The music keeps playing at volume 0, so switching it on again does not start the track over.
void SettingLayer::menuOnBtnMusic(engine::Ref*) {
    GameData* data = GameData::getInstance();
    engine::Audio& audio = engine::Director::getInstance().audio();
    const bool on = data->getIsMusicOn() == 1;
    audio.setMusicVolume(on ? 0.0f : 1.0f);
    data->setIsMusicOn(on ? 0 : 1);
    if (musicButton) musicButton->setTexture(picture(on ? "MusicOffBtn" : "MusicOnBtn"));
}

void SettingLayer::menuOnBtnSound(engine::Ref*) {
    GameData* data = GameData::getInstance();
    engine::Audio& audio = engine::Director::getInstance().audio();
    const bool on = data->getIsSoundOn() == 1;
    audio.setEffectsVolume(on ? 0.0f : 1.0f);
    data->setIsSoundOn(on ? 0 : 1);
    if (soundButton) soundButton->setTexture(picture(on ? "SoundOffBtn" : "SoundOnBtn"));
}

void SettingLayer::chooseLanguage(const char* code) {
    GameData::getInstance()->languageCode = code;
    for (size_t i = 0; i < languageButtons.size(); ++i) {
        if (!languageButtons[i]) continue;
        const std::string name = kLanguages[i];
        languageButtons[i]->setTexture(picture(name == code ? name + "_Selected" : name));
    }
    refreshLanguage();
}

void SettingLayer::refreshLanguage() {
    announceLanguageChanged();
    engine::KeyValueStore& store = engine::Director::getInstance().store();
    store.setString(kLanguageKey, GameData::getInstance()->languageCode);
    store.flush();
}
