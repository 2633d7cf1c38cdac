#pragma once
// What every game benchmark sets up before it measures: the game's services over a throw-away store,
// the desktop platform offscreen, and a director started as the game starts one.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/services/Clock.h"
#include "engine/services/Files.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Locale.h"
#include "engine/services/NativeHostBridge.h"
#include "engine/services/Random.h"
#include "game/data/ContentFiles.h"
#include "game/data/GameData.h"
#include "game/shell/ScreenRoutes.h"

namespace bench {

// Everything but the platform: the built assets, a store in a fresh temporary folder (removed
// afterwards), fixed randomness, clock and locale.
struct BenchServices {
    BenchServices() {
        std::string pattern = "/tmp/lumo-bench-XXXXXX";
        // Without a folder of our own the store lives in /tmp and nothing is removed afterwards.
        dir = mkdtemp(pattern.data()) ? pattern : "";
        files.addSearchPath(LUMO_ASSET_ROOT);
        store = engine::SqliteKeyValueStore::open(folder() + "/progress.db");
        services.store = store.get();
        services.files = &files;
        services.javaBridge = &bridge;
        services.random = &random;
        services.clock = &clock;
        services.locale = &locale;
    }
    ~BenchServices() {
        store.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    BenchServices(const BenchServices&) = delete;
    BenchServices& operator=(const BenchServices&) = delete;

    // Where the benchmark may write its own files.
    [[nodiscard]] std::string folder() const { return dir.empty() ? std::string("/tmp") : dir; }

    // Every quest of stages 1 to `stages` cleared, flushed.
    void clearStages(int stages) {
        for (int s = 1; s <= stages; ++s)
            for (int q = 1; q <= ContentFiles::kQuestsPerStage; ++q)
                store->setInt(GameData::questClearKey(ContentFiles::kMode, s, q), 1);
        store->flush();
    }

    std::string dir;
    engine::Files files;
    std::unique_ptr<engine::SqliteKeyValueStore> store;
    engine::NativeHostBridge bridge;
    engine::SystemRandom random{1};
    engine::FixedClock clock;
    engine::FixedLocale locale{"en"};
    engine::Services services;
};

// Whether the benchmarks draw in a real window (LUMO_BENCH_WINDOW=1, as tools/bench_table.py runs
// them a second time under Xvfb) rather than on SDL's offscreen driver.
inline bool inWindow() {
    const char* window = std::getenv("LUMO_BENCH_WINDOW");
    return window && window[0] == '1';
}

// The desktop platform on SDL's offscreen driver, or in a 720 x 1136 window; null where SDL gives no
// renderer.
inline std::unique_ptr<engine::SdlPlatform> desktopPlatform(BenchServices& s) {
    engine::SdlPlatformOptions options;
    options.headless = !inWindow();
    options.width = 720;
    options.height = 1136;
    options.files = &s.files;
    return engine::SdlPlatform::create(options);
}

// SDL alone, for the reference programs: the same driver and size as desktopPlatform. Null window
// where there is none (and SDL quit, unless `quitOnFailure` is false: a game shares it).
inline SDL_Window* bareWindow(bool quitOnFailure = true) {
    if (!inWindow()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_Window* window =
        SDL_CreateWindow("", 0, 0, 720, 1136, inWindow() ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (!window && quitOnFailure) SDL_Quit();
    return window;
}

// Runs `measure(platform, services)` on fresh services and the headless platform.
template <class Measure>
void onHeadless(Measure measure) {
    BenchServices s;
    engine::HeadlessPlatform platform;
    measure(platform, s);
}

// Runs `measure(platform, services)` on fresh services and the desktop platform, labelled with its
// renderer; where SDL gives no renderer the benchmark is skipped.
template <class Measure>
void onDesktop(benchmark::State& state, Measure measure) {
    BenchServices s;
    std::unique_ptr<engine::SdlPlatform> platform = desktopPlatform(s);
    if (!platform) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    measure(*platform, s);
    state.SetLabel(platform->rendererName());
}

// A director on `platform` as the game starts one: the design view, the screen table, a fresh run
// in English at stage 1, quest 1. No scene runs yet.
inline std::unique_ptr<engine::Director> startDirector(engine::Platform& platform, BenchServices& s) {
    auto director = std::make_unique<engine::Director>(platform, s.services);
    installScreenRoutes();
    engine::GLView* view = engine::GLView::create("bench");
    director->setOpenGLView(view);
    view->setDesignResolutionSize(720, 1136, engine::ResolutionPolicy::ExactFit);
    GameData* data = GameData::getInstance();
    data->resetRunState();
    data->languageCode = "EN";
    return director;
}

}  // namespace bench
