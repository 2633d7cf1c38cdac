#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ImageButton.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/HeadlessHarness.h"

namespace test {

// ---- looking into a node tree: depth first, a node before its children, in child order

// The first node of type T at or below `root`, or null.
template <class T>
T* findIn(engine::Node* root) {
    if (!root) return nullptr;
    if (auto* t = dynamic_cast<T*>(root)) return t;
    for (engine::Node* child : root->children())
        if (T* t = findIn<T>(child)) return t;
    return nullptr;
}

enum class Hidden { Included, Skipped };

// Appends every node of type T at or below `root`; with Hidden::Skipped, nothing below a hidden node.
template <class T>
void collect(engine::Node* root, std::vector<T*>& out, Hidden hidden = Hidden::Included) {
    if (!root || (hidden == Hidden::Skipped && !root->isVisible())) return;
    if (auto* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (engine::Node* child : root->children()) collect(child, out, hidden);
}

// The middle of `node` in world space: where a player taps it.
[[nodiscard]] engine::Vec2 centre(const engine::Node* node);
// The picture a sprite shows; "" for none.
[[nodiscard]] std::string picture(const engine::Sprite* sprite);
// The picture a button shows at rest: its normal image, or the disabled one while disabled.
[[nodiscard]] std::string picture(const engine::ImageButton* button);

struct GameDriverOptions {
    std::string deviceLanguage = "en";  // what FixedLocale reports ("ja", "zh_TW", "ko", ...)
    int64_t clockSeconds = 1'700'000'000;
    long randomSeed = 1;
    // The desktop host; always in recording mode (no threads, no delays) under the driver.
    host::DesktopHostOptions host;
    // Run the game's start-up (hook + delegate launch: view, design resolution, start scene). Off
    // to set up GameData first and open a scene directly with runScene.
    bool launch = true;
    // Files here are found before the asset root; empty for none.
    std::string fixtureFolder;
    // Off: the fixture folder is the whole asset root.
    bool useAssetRoot = true;
    // The data folder to use and keep (HarnessOptions::dataFolder); empty for a temporary one.
    std::string dataFolder;
    // See HarnessOptions::wrapStore.
    StoreWrapper wrapStore;
};

// The game on the headless engine, driven like a player. Design units, origin bottom left. A purchase
// the host completes is credited as on a device: HostCallbacks::nativePaySuccess hands it to the
// main thread, which stores the coins and shows the message at the next frame.
class GameDriver {
public:
    explicit GameDriver(GameDriverOptions options = {});
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // ---- the player
    void tap(float x, float y) { harness_.tap(x, y); }
    void tap(engine::Vec2 p) { harness_.tap(p); }
    // Taps the centre of `node`; a missing node fails the test and taps nothing.
    void tap(const engine::Node* node);
    void tapNamed(std::string_view name);
    // Taps the button or sprite showing `path` (withPicture).
    void tapPicture(std::string_view path);
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10) { harness_.drag(from, to, steps); }
    // Down on the centre of `node`, `steps` moves by `dy`, up there.
    void drag(const engine::Node* node, float dy, int steps = 4);
    void step(int frames = 1);
    void advance(float seconds) { harness_.advance(seconds); }
    // Runs the host's pending work (purchases, login, ends of ads), then one frame to hand it over.
    void completeHost();

    // Replaces whatever runs with `scene` (e.g. GameScene::createScene()) and runs one frame.
    void runScene(engine::Scene* scene);

    // ---- what the player sees
    [[nodiscard]] engine::Scene* runningScene() const { return harness_.runningScene(); }
    [[nodiscard]] engine::Node* find(std::string_view name) const { return harness_.findByName(name); }
    // The first node of type T in the running scene, or null.
    template <class T>
    [[nodiscard]] T* find() const {
        return findIn<T>(runningScene());
    }
    // The image button whose normal picture is `path` below `root` (the running scene when null).
    [[nodiscard]] engine::ImageButton* button(std::string_view path, engine::Node* root = nullptr) const;
    // The sprites showing `path` below `root` (the running scene when null).
    [[nodiscard]] std::vector<engine::Sprite*> sprites(std::string_view path,
                                                       engine::Node* root = nullptr) const;
    // A visible image button whose normal picture is `path`, else a visible sprite showing it, or null.
    [[nodiscard]] engine::Node* withPicture(std::string_view path) const;
    [[nodiscard]] std::vector<std::string> labelTexts() const { return harness_.labelTexts(); }
    [[nodiscard]] bool showsLabel(std::string_view text) const;
    [[nodiscard]] engine::RecordingAudio& audio() { return harness_.audio(); }
    // How many times the effect at `path` was played.
    [[nodiscard]] size_t effectsPlayed(std::string_view path);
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
    // Taps the centre of `node`, or fails the test with `missing` when there is none.
    void tapFound(const engine::Node* node, const std::string& missing);

    HeadlessHarness harness_;
    host::DesktopHost host_;
};

}  // namespace test
