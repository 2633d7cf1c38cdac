#pragma once

// A game on the headless driver with the desktop host in recording mode, for the navigation scenes:
// open a scene, tap and drag by the nodes the player sees, read what was shown, played and called.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/data/ContentFiles.h"
#include "game/data/GameData.h"
#include "game/data/Language.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/GameDriver.h"

namespace nav {

using GameOptions = test::GameDriverOptions;

inline GameOptions options(std::string fixture = {}, std::string deviceLanguage = "en") {
    GameOptions o;
    o.launch = false;
    o.fixtureFolder = std::move(fixture);
    o.deviceLanguage = std::move(deviceLanguage);
    return o;
}

class Game {
public:
    explicit Game(GameOptions o = options()) : driver(o), harness(driver.harness()), host(driver.host()) {}
    ~Game() { GameData::getInstance()->resetRunState(); }

    // Runs `scene` as the first scene and lets one frame pass.
    void open(engine::Scene* scene) {
        harness.director().runWithScene(scene);
        harness.step();
    }
    void language(std::string code) { GameData::getInstance()->languageCode = std::move(code); }

    // Finding and tapping are the driver's; these keep the names the suites use.
    template <class T>
    T* find() const {
        return driver.find<T>();
    }
    template <class T>
    static T* findIn(engine::Node* node) {
        return test::findIn<T>(node);
    }
    static engine::Vec2 centre(const engine::Node* node) { return test::centre(node); }
    void tap(const engine::Node* node) { driver.tap(node); }
    void tapNamed(std::string_view name) { driver.tapNamed(name); }
    // Touch down on `node`, move the finger by `dy` in `steps` frames, lift it there.
    void drag(const engine::Node* node, float dy, int steps = 4) { driver.drag(node, dy, steps); }

    bool showsLabel(std::string_view text) const { return driver.showsLabel(text); }
    size_t effectsPlayed(std::string_view path) { return driver.effectsPlayed(path); }

    void clearQuests(int stage, int fromQuest, int toQuest) {
        for (int q = fromQuest; q <= toQuest; ++q)
            GameData::getInstance()->setStageQuestClear(ContentFiles::kMode, stage, q);
    }

    test::GameDriver driver;
    test::HeadlessHarness& harness;
    host::DesktopHost& host;
};

// A content folder made for one test: data/<code>/<file> with the given lines.
using Fixture = test::ContentFolder;

}  // namespace nav
