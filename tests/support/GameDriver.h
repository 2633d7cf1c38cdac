#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/HeadlessHarness.h"

namespace test {

struct GameDriverOptions {
    std::string deviceLanguage = "en";  // what FixedLocale reports ("ja", "zh_TW", "ko", ...)
    int64_t clockSeconds = 1'700'000'000;
    long randomSeed = 1;
    // The desktop host; always in recording mode (no threads, no delays) under the driver.
    host::DesktopHostOptions host;
    // Run the game's start-up (hook + delegate launch: view, design resolution, start scene). Off
    // to set up GameData first and open a scene directly with runScene.
    bool launch = true;
};

// The game on the headless engine, driven like a player. Design units, origin bottom left.
class GameDriver {
public:
    explicit GameDriver(GameDriverOptions options = {});
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // ---- the player
    void tap(float x, float y) { harness_.tap(x, y); }
    void tap(engine::Vec2 p) { harness_.tap(p); }
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10) { harness_.drag(from, to, steps); }
    void step(int frames = 1);
    void advance(float seconds) { harness_.advance(seconds); }
    // Runs the host's pending work (purchases, login, ends of ads), then one frame to hand it over.
    void completeHost();

    // Replaces whatever runs with `scene` (e.g. GameScene::createScene()) and runs one frame.
    void runScene(engine::Scene* scene);

    // ---- what the player sees
    [[nodiscard]] engine::Scene* runningScene() const { return harness_.runningScene(); }
    [[nodiscard]] engine::Node* find(std::string_view name) const { return harness_.findByName(name); }
    [[nodiscard]] std::vector<std::string> labelTexts() const { return harness_.labelTexts(); }
    [[nodiscard]] engine::RecordingAudio& audio() { return harness_.audio(); }
    [[nodiscard]] const std::vector<engine::RecordingMessageBoxPresenter::Record>& messageBoxes() {
        return harness_.messageBoxes();
    }
    // Names of the host methods called, in order, and the full record.
    [[nodiscard]] std::vector<std::string> hostCalls() const { return host_.callNames(); }
    [[nodiscard]] host::DesktopHost& host() { return host_; }
    [[nodiscard]] std::vector<std::string> errors() const { return harness_.errors(); }

    HeadlessHarness& harness() { return harness_; }

private:
    static HarnessOptions harnessOptions(const GameDriverOptions& options);

    HeadlessHarness harness_;
    host::DesktopHost host_;
};

}  // namespace test
