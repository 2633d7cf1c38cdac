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

    // The first node of type T below `node` (depth-first), or null.
    template <class T>
    static T* findIn(engine::Node* node) {
        if (!node) return nullptr;
        if (auto* t = dynamic_cast<T*>(node)) return t;
        for (engine::Node* child : node->children())
            if (T* t = findIn<T>(child)) return t;
        return nullptr;
    }
    template <class T>
    T* find() const {
        return findIn<T>(driver.runningScene());
    }
    template <class T>
    static void collect(engine::Node* node, std::vector<T*>& out) {
        if (!node) return;
        if (auto* t = dynamic_cast<T*>(node)) out.push_back(t);
        for (engine::Node* child : node->children()) collect(child, out);
    }

    // The image button whose normal picture is `path`, under `root` (the running scene by default).
    engine::ImageButton* button(std::string_view path, engine::Node* root = nullptr) const {
        std::vector<engine::ImageButton*> all;
        collect(root ? root : driver.runningScene(), all);
        for (engine::ImageButton* b : all)
            if (b->normalImage() && b->normalImage()->texture() &&
                b->normalImage()->texture()->path() == path)
                return b;
        return nullptr;
    }
    // The sprites showing `path`.
    std::vector<engine::Sprite*> sprites(std::string_view path, engine::Node* root = nullptr) const {
        std::vector<engine::Sprite*> all, out;
        collect(root ? root : driver.runningScene(), all);
        for (engine::Sprite* s : all)
            if (s->texture() && s->texture()->path() == path) out.push_back(s);
        return out;
    }
    static std::string picture(const engine::Sprite* s) {
        return s && s->texture() ? s->texture()->path() : std::string();
    }
    static std::string picture(const engine::ImageButton* b) {
        return b ? picture(b->isEnabled() ? b->normalImage() : b->disabledImage()) : std::string();
    }

    static engine::Vec2 centre(const engine::Node* node) {
        const engine::Size s = node->contentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        driver.tap(centre(node));
    }
    void tap(std::string_view buttonPicture) { tap(button(buttonPicture)); }
    void tapNamed(std::string_view name) { tap(driver.find(name)); }

    bool showsLabel(std::string_view text) const {
        for (const std::string& s : driver.labelTexts())
            if (s == text) return true;
        return false;
    }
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
