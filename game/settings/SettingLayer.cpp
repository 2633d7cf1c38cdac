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

// A switch of the dialog: the stored flag it flips, the audio volume it acts through and its pictures.
struct Switch {
    int (GameData::*isOn)();
    void (GameData::*setOn)(int);
    void (engine::Audio::*setVolume)(float);
    const char* onPicture;
    const char* offPicture;
};
constexpr Switch kMusic = {&GameData::getIsMusicOn, &GameData::setIsMusicOn, &engine::Audio::setMusicVolume,
                           "MusicOnBtn", "MusicOffBtn"};
constexpr Switch kSound = {&GameData::getIsSoundOn, &GameData::setIsSoundOn, &engine::Audio::setEffectsVolume,
                           "SoundOnBtn", "SoundOffBtn"};

void showSwitch(engine::Sprite* button, const Switch& s, bool on) {
    if (button) button->setTexture(picture(on ? s.onPicture : s.offPicture));
}

// The music keeps playing at volume 0, so switching it on again does not start the track over.
void flip(engine::Sprite* button, const Switch& s) {
    GameData* data = GameData::getInstance();
    engine::Audio& audio = engine::Director::getInstance().audio();
    const bool on = (data->*s.isOn)() == 1;
    (audio.*s.setVolume)(on ? 0.0f : 1.0f);
    (data->*s.setOn)(on ? 0 : 1);
    showSwitch(button, s, !on);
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

    showSwitch(musicButton, kMusic, data->getIsMusicOn() == 1);
    showSwitch(soundButton, kSound, data->getIsSoundOn() == 1);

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

void SettingLayer::menuOnBtnMusic(engine::Ref*) {
    flip(musicButton, kMusic);
}

void SettingLayer::menuOnBtnSound(engine::Ref*) {
    flip(soundButton, kSound);
}

void SettingLayer::chooseLanguage(const char* code) {
    // Set first, because refreshLanguage reads the code back from GameData to store it.
    GameData::getInstance()->languageCode = code;
    for (size_t i = 0; i < languageButtons.size(); ++i) {
        if (!languageButtons[i]) continue;
        const std::string name = kLanguages[i];
        // Every button found is redrawn, which also clears the earlier mark: choosing "KO" gives
        // KO_Selected.png to its button and puts EN.png back on the English one.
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
