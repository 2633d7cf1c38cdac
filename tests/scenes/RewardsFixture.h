#pragma once

// The game on the headless driver for the rewards and settings dialogs: open a dialog over a scene,
// find its buttons by picture or name, tap them like a player, read what was paid and shown.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/KeyValueStore.h"
#include "game/data/GameData.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/GameDriver.h"

namespace rewards {

using Box = engine::RecordingMessageBoxPresenter::Record;

inline test::GameDriverOptions options(host::DesktopHostOptions host = {}) {
    test::GameDriverOptions o;
    o.launch = false;
    o.host = std::move(host);
    return o;
}

class Game {
public:
    explicit Game(std::string code = "EN", test::GameDriverOptions o = options()) : driver(o) {
        language(std::move(code));
    }
    ~Game() { GameData::getInstance()->resetRunState(); }

    void language(std::string code) { GameData::getInstance()->languageCode = std::move(code); }
    GameData& data() { return *GameData::getInstance(); }
    engine::KeyValueStore& store() { return driver.harness().store(); }
    int coins() { return data().getUserCoin(); }

    // Runs `scene` (an empty scene when none is given and none runs), then makes the dialog with
    // `make` and adds it to the scene's first layer (or the scene) at `z`.
    template <class Make>
    auto open(Make make, int z = 5, engine::Scene* scene = nullptr) {
        if (scene || !driver.runningScene()) driver.runScene(scene ? scene : engine::Scene::create());
        engine::Node* host = driver.runningScene();
        if (!host->children().empty()) host = host->children().front();
        auto* dialog = make();
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            dialog->setVisible(true);
            host->addChild(dialog, z);
        }
        driver.step();
        return dialog;
    }

    // Finding and tapping are the driver's; these keep the names the suites use.
    template <class T>
    static T* findIn(engine::Node* node) {
        return test::findIn<T>(node);
    }
    template <class T>
    T* find() const {
        return driver.find<T>();
    }
    template <class T>
    static void collect(engine::Node* node, std::vector<T*>& out) {
        test::collect(node, out);
    }
    engine::ImageButton* button(std::string_view path, engine::Node* root = nullptr) const {
        return driver.button(path, root);
    }
    std::vector<engine::Sprite*> sprites(std::string_view path, engine::Node* root = nullptr) const {
        return driver.sprites(path, root);
    }
    static std::string picture(const engine::Sprite* s) { return test::picture(s); }
    static std::string picture(const engine::ImageButton* b) { return test::picture(b); }
    static engine::Vec2 centre(const engine::Node* node) { return test::centre(node); }
    void tap(const engine::Node* node) { driver.tap(node); }
    void tap(std::string_view buttonPicture) { driver.tap(button(buttonPicture)); }
    void tapNamed(std::string_view name) { driver.tapNamed(name); }

    bool showsLabel(std::string_view text) const { return driver.showsLabel(text); }
    engine::RecordingAudio& audio() { return driver.audio(); }
    size_t calls(std::string_view name) { return driver.host().count(name); }
    std::vector<Box> boxes() { return driver.messageBoxes(); }

    // Files under `folder` are found before the asset root.
    void useFixture(const std::string& folder) { driver.harness().files().addSearchPath(folder, true); }

    test::GameDriver driver;
};

// A folder of content files made for one test and removed after it.
using Fixture = test::ContentFolder;

}  // namespace rewards
