/*
 * Loads a layout chosen by language, finds eight of its nodes by name and sends their touches down
 * one path. onTouchBegan keeps where the sprite's parent stood, and onTouchEnded turns the node's
 * index into a handler call. That index ties kNodeNames, InitLayer and the switch together, so
 * they must change as one. The music and sound handlers set a volume, a flag and a picture, while
 * a language goes through chooseLanguage and refreshLanguage into the key-value store.
 */
#include "game/settings/SettingLayer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "engine/services/KeyValueStore.h"
#include "game/data/GameData.h"
#include "game/data/Language.h"
#include "game/ui/ButtonTouch.h"
#include "game/ui/DialogParts.h"
#include "game/ui/Routes.h"

namespace {

// The position is the index that travels with each touch: 0 closes, 1 and 2 switch music and
// sound, 3 to 7 pick a language. "EN" stands at 5, so its sprite goes to languageButtons[5 - 3],
// which is slot 2, where kLanguages has "EN" too.
constexpr const char* kNodeNames[8] = {"Btn_esc", "MusicOnBtn", "SoundOnBtn", "TW", "CN", "EN", "KO", "JP"};
// The language buttons, in the order of languageButtons.
constexpr const char* kLanguages[5] = {"TW", "CN", "EN", "KO", "JP"};

constexpr const char* kPictures = "images/animate/images/setting/";

std::string picture(const std::string& name) {
    return kPictures + name + ".png";
}

}  // namespace

SettingLayer* SettingLayer::CreateLayer() {
    auto* p = new SettingLayer();
    if (!p->init()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    p->InitLayer();
    return p;
}

void SettingLayer::InitLayer() {
    GameData* data = GameData::getInstance();

    addBlockingPage(this, 0);
    // With code "EN" this is images/animate/SettingEN.csb. The layout is loaded once, so a
    // language chosen later changes the button pictures but not the layout.
    const std::string layoutPath = "images/animate/Setting" + data->languageCode + ".csb";
    engine::Node* layout = loadLayoutAndPlay(this, layoutPath, 0);

    for (int index = 0; index < 8; ++index) {
        engine::Node* node = layout->findByName(kNodeNames[index]);
        if (!node) {
            engine::logError("settings layout %s has no node %s", layoutPath.c_str(), kNodeNames[index]);
            continue;
        }
        setSpriteTouchListener(node, index);
        // A node of another type gives null here. It still reacts to touches, but the later
        // picture changes skip it.
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (index == 1) musicButton = sprite;
        if (index == 2) soundButton = sprite;
        if (index >= 3) languageButtons[static_cast<size_t>(index - 3)] = sprite;
    }

    if (musicButton)
        musicButton->setTexture(picture(data->getIsMusicOn() == 1 ? "MusicOnBtn" : "MusicOffBtn"));
    if (soundButton)
        soundButton->setTexture(picture(data->getIsSoundOn() == 1 ? "SoundOnBtn" : "SoundOffBtn"));

    // Opening marks the current language and stores it; HK, DE or an unknown code marks nothing.
    for (const char* code : kLanguages) {
        if (data->languageCode == code) {
            // This also announces the language and flushes the store, although the code itself has
            // not changed.
            chooseLanguage(code);
            break;
        }
    }

    addBackKey(this, [this] { menuOnBtnClose(nullptr); });
    scheduleUpdate();
}

// The index is bound as an extra argument. Only onTouchEnded has a parameter for it;
// bindSpriteTouch calls the other two without it.
void SettingLayer::setSpriteTouchListener(engine::Node* sprite, int index) {
    bindSpriteTouch(this, sprite, index);
}

// touchBeginX and touchBeginY receive the parent's position, not the finger's, because the parent
// is what slides. Returning false leaves the touch unclaimed.
bool SettingLayer::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) {
    engine::Node* sprite = event->currentTarget();
    return beginTap(sprite, parentOf(sprite), touch, touchBeginX, touchBeginY);
}

void SettingLayer::onTouchMoved(engine::Touch*, engine::TouchEvent*) {}

void SettingLayer::onTouchEnded(engine::Touch*, engine::TouchEvent* event, int index) {
    // The start was cut to an int, which shifts the 20 unit limit slightly: a parent that went
    // from x 100.7 to 120.4 moved 19.7, but is measured from 100 as 20.4 and refused.
    engine::Node* sprite = event->currentTarget();
    // The panel slides in: a touch while it still moves is no tap.
    if (!endsAsTap(touchBeginX, touchBeginY, parentOf(sprite))) return;
    switch (index) {
        case 0:
            menuOnBtnClose(sprite);
            break;
        case 1:
            menuOnBtnMusic(sprite);
            break;
        case 2:
            menuOnBtnSound(sprite);
            break;
        case 3:
            menuOnBtnTW(sprite);
            break;
        case 4:
            menuOnBtnCN(sprite);
            break;
        case 5:
            menuOnBtnEN(sprite);
            break;
        case 6:
            menuOnBtnKO(sprite);
            break;
        case 7:
            menuOnBtnJP(sprite);
            break;
        default:
            break;
    }
}

void SettingLayer::menuOnBtnNull(engine::Ref*) {}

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
    // The state before the tap, so what follows sets the opposite: a flag of 1 leads to volume 0,
    // flag 0 and the MusicOffBtn picture. Any flag other than 1 counts as off.
    const bool on = data->getIsMusicOn() == 1;
    audio.setMusicVolume(on ? 0.0f : 1.0f);
    data->setIsMusicOn(on ? 0 : 1);
    if (musicButton) musicButton->setTexture(picture(on ? "MusicOffBtn" : "MusicOnBtn"));
}

// Works like menuOnBtnMusic, but on the effects volume and the sound flag, so the two switches
// stay independent.
void SettingLayer::menuOnBtnSound(engine::Ref*) {
    GameData* data = GameData::getInstance();
    engine::Audio& audio = engine::Director::getInstance().audio();
    const bool on = data->getIsSoundOn() == 1;
    audio.setEffectsVolume(on ? 0.0f : 1.0f);
    data->setIsSoundOn(on ? 0 : 1);
    if (soundButton) soundButton->setTexture(picture(on ? "SoundOffBtn" : "SoundOnBtn"));
}

void SettingLayer::menuOnBtnTW(engine::Ref*) {
    chooseLanguage("TW");
}
void SettingLayer::menuOnBtnCN(engine::Ref*) {
    chooseLanguage("CN");
}
void SettingLayer::menuOnBtnEN(engine::Ref*) {
    chooseLanguage("EN");
}
void SettingLayer::menuOnBtnKO(engine::Ref*) {
    chooseLanguage("KO");
}
void SettingLayer::menuOnBtnJP(engine::Ref*) {
    chooseLanguage("JP");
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

void SettingLayer::update(float) {}

void SettingLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}
