#pragma once

// A game on the headless harness with the desktop host in recording mode, for the navigation scenes:
// open a scene, tap and drag by the nodes the player sees, read what was shown, played and called.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/data/GameData.h"
#include "game/data/Language.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/HeadlessHarness.h"

namespace nav {

struct GameOptions {
    test::HarnessOptions harness;
    host::DesktopHostOptions host;
};

inline GameOptions options(std::string fixture = {}, std::string deviceLanguage = "en") {
    GameOptions o;
    o.harness.fixtureFolder = std::move(fixture);
    o.harness.language = std::move(deviceLanguage);
    o.host.recording = true;
    return o;
}

class Game {
public:
    explicit Game(GameOptions o = options())
        : harness(o.harness), host(harness.bridge(), withRecording(o.host), [](int coins) {
              GameData::getInstance()->setUserCoinDiff(coins);
          }) {
        GameData::getInstance()->resetRunState();
    }
    ~Game() { GameData::getInstance()->resetRunState(); }

    // Runs `scene` as the first scene and lets one frame pass.
    void open(engine::Scene* scene) {
        harness.director().runWithScene(scene);
        harness.step();
    }
    void language(std::string code) { GameData::getInstance()->languageCode = std::move(code); }

    // The first node of the running scene of type T (depth-first), or null.
    template <class T>
    T* find() const {
        return findIn<T>(harness.runningScene());
    }
    template <class T>
    static T* findIn(engine::Node* node) {
        if (!node) return nullptr;
        if (auto* t = dynamic_cast<T*>(node)) return t;
        for (engine::Node* child : node->children())
            if (T* t = findIn<T>(child)) return t;
        return nullptr;
    }

    // The centre of `node` in world space.
    static engine::Vec2 centre(const engine::Node* node) {
        const engine::Size s = node->contentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    void tap(const engine::Node* node) { harness.tap(centre(node)); }
    void tapNamed(std::string_view name) {
        engine::Node* node = harness.findByName(name);
        ASSERT_NE(node, nullptr) << name;
        tap(node);
    }
    // Touch down on `node`, move the finger by `dy` in `steps` frames, lift it there.
    void drag(const engine::Node* node, float dy, int steps = 4) {
        const engine::Vec2 from = centre(node);
        harness.drag(from, {from.x, from.y + dy}, steps);
    }

    bool showsLabel(std::string_view text) const {
        for (const std::string& s : harness.labelTexts())
            if (s == text) return true;
        return false;
    }
    size_t effectsPlayed(std::string_view path) {
        size_t n = 0;
        for (const std::string& e : harness.audio().effects()) n += e == path;
        return n;
    }

    void clearQuests(int stage, int fromQuest, int toQuest) {
        for (int q = fromQuest; q <= toQuest; ++q)
            GameData::getInstance()->setStageQuestClear("Normal", stage, q);
    }

    test::HeadlessHarness harness;
    host::DesktopHost host;

private:
    static host::DesktopHostOptions withRecording(host::DesktopHostOptions o) {
        o.recording = true;
        return o;
    }
};

// A content folder made for one test: data/<code>/<file> with the given lines.
using Fixture = test::ContentFolder;

}  // namespace nav
