#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DesignSize.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Director.h"
#include "engine/services/Clock.h"
#include "engine/services/Files.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Locale.h"
#include "engine/services/NativeHostBridge.h"
#include "engine/services/Random.h"

namespace test {

// Puts a test's store around the opened one (faults, kill points); it must forward to it.
using StoreWrapper =
    std::function<std::unique_ptr<engine::KeyValueStore>(std::unique_ptr<engine::SqliteKeyValueStore>)>;

struct HarnessOptions {
    engine::Size frameSize = engine::kDesignSize;
    // Make a view with the design resolution below; off for drivers whose launch makes the view itself.
    bool makeView = true;
    engine::Size designSize = engine::kDesignSize;
    // Searched before the asset root (fixtures); empty for none.
    std::string fixtureFolder;
    bool useAssetRoot = true;
    long randomSeed = 1;
    int64_t clockSeconds = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
    std::string language = "en";
    // The data folder to use and keep; empty for a temporary one, removed at the end.
    std::string dataFolder;
    // The Director's Java bridge; null for the harness's own NativeHostBridge (the JVM tests pass a
    // JniBridge).
    engine::JavaBridge* javaBridge = nullptr;
    // Null keeps the opened store as it is.
    StoreWrapper wrapStore;
};

// The engine with the headless platform and deterministic services, for tests. Owns a temporary data
// folder (removed at the end) and captures the log lines written while it lives. Drive it like a
// player: taps and frames, in design units (origin bottom left).
class HeadlessHarness {
public:
    explicit HeadlessHarness(HarnessOptions options = {});
    ~HeadlessHarness();
    HeadlessHarness(const HeadlessHarness&) = delete;
    HeadlessHarness& operator=(const HeadlessHarness&) = delete;

    static constexpr float kFrameSeconds = 1.0f / 60;

    // ---- the player
    // Began and ended at one point, then one frame.
    void tap(float x, float y, int id = 0);
    void tap(engine::Vec2 p, int id = 0) { tap(p.x, p.y, id); }
    // Each injects one event and runs one frame.
    void touchDown(float x, float y, int id = 0);
    void touchMove(float x, float y, int id = 0);
    void touchUp(float x, float y, int id = 0);
    // Down at `from`, `steps` moves to `to`, up at `to`; one frame for each.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10, int id = 0);
    void key(const engine::KeyEvent& event);
    void step(int frames = 1);
    // Frames until `seconds` have passed.
    void advance(float seconds);

    // ---- what the player sees
    [[nodiscard]] engine::Scene* runningScene() const;
    [[nodiscard]] engine::Node* findByName(std::string_view name) const;
    // Label strings of the running scene and what is drawn over it, in drawing order; only shown
    // labels unless `all`.
    [[nodiscard]] std::vector<std::string> labelTexts(bool all = false) const;
    [[nodiscard]] engine::RecordingAudio& audio() { return platform_.recordingAudio(); }
    [[nodiscard]] const std::vector<engine::RecordingMessageBoxPresenter::Record>& messageBoxes() {
        return platform_.recordingMessageBoxes().records();
    }

    // ---- log lines written since the harness was made
    [[nodiscard]] std::vector<engine::LogLine> logLines() const;
    [[nodiscard]] std::vector<std::string> errors() const;
    // Whether some logged line contains `text`.
    [[nodiscard]] bool logged(std::string_view text) const;
    void clearLog();

    // ---- the parts
    engine::Director& director() { return *director_; }
    engine::HeadlessPlatform& platform() { return platform_; }
    const engine::Services& services() const { return services_; }
    engine::Files& files() { return files_; }
    engine::KeyValueStore& store() { return *store_; }
    engine::NativeHostBridge& bridge() { return bridge_; }
    engine::FixedClock& clock() { return clock_; }
    engine::FixedLocale& locale() { return locale_; }
    engine::Random& random() { return random_; }
    [[nodiscard]] const std::string& dataFolder() const { return dataFolder_; }
    // The asset root of the build.
    [[nodiscard]] static std::string assetRoot();

private:
    HarnessOptions options_;
    std::string dataFolder_;
    mutable std::mutex logMutex_;
    std::vector<engine::LogLine> log_;
    engine::LogSink previousSink_;
    engine::Files files_;
    std::unique_ptr<engine::KeyValueStore> store_;
    engine::NativeHostBridge bridge_;
    engine::FixedClock clock_;
    engine::FixedLocale locale_;
    engine::SystemRandom random_;
    engine::HeadlessPlatform platform_;
    engine::Services services_;
    std::unique_ptr<engine::Director> director_;
};

}  // namespace test
