// Opening the quiz board: GameScene::createScene through init (five content tables parsed, 21 tiles,
// the answer slots, picture and icon loaded), then one frame of the board. Headless (image sizes
// from PNG headers, nothing drawn) and, when SDL can give a renderer, on the desktop platform with
// real image decoding and drawing. Target: under 4 ms headless.
#include <benchmark/benchmark.h>
#include <stdlib.h>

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
#include "game/data/GameData.h"
#include "game/quiz/GameScene.h"
#include "game/shell/ScreenRoutes.h"

using namespace engine;

namespace {

// Everything but the platform: assets, a throw-away store, deterministic randomness.
struct BenchServices {
    BenchServices() {
        std::string pattern = "/tmp/lumo-gamebench-XXXXXX";
        dir = mkdtemp(pattern.data()) ? pattern : "";
        files.addSearchPath(LUMO_ASSET_ROOT);
        store = SqliteKeyValueStore::open((dir.empty() ? std::string("/tmp") : dir) + "/progress.db");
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
    std::string dir;
    Files files;
    std::unique_ptr<SqliteKeyValueStore> store;
    NativeHostBridge bridge;
    SystemRandom random{1};
    FixedClock clock;
    FixedLocale locale{"en"};
    Services services;
};

void openBoard(benchmark::State& state, Platform& platform, BenchServices& s) {
    Director director(platform, s.services);
    installScreenRoutes();
    GLView* view = GLView::create("bench");
    director.setOpenGLView(view);
    view->setDesignResolutionSize(720, 1136, ResolutionPolicy::ExactFit);
    GameData* data = GameData::getInstance();
    data->languageCode = "EN";
    data->currentStage = 1;
    data->currentQuest = 1;
    director.runWithScene(Scene::create());
    director.tick(1.0f / 60);
    // One warm-up board: the first image loads are cached afterwards, as on a device in play.
    director.replaceScene(GameScene::createScene());
    director.tick(1.0f / 60);
    for (auto _ : state) {
        director.replaceScene(GameScene::createScene());
        director.tick(1.0f / 60);
    }
}

void BM_OpenBoardHeadless(benchmark::State& state) {
    BenchServices s;
    HeadlessPlatform platform;
    openBoard(state, platform, s);
}
BENCHMARK(BM_OpenBoardHeadless)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The first board after start: every image decoded from its file, nothing cached yet.
void BM_OpenBoardDesktopCold(benchmark::State& state) {
    BenchServices s;
    SdlPlatformOptions options;
    options.headless = true;
    options.files = &s.files;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<SdlPlatform> platform = SdlPlatform::create(options);
        if (!platform) {
            state.SkipWithError("no SDL renderer");
            return;
        }
        {
            Director director(*platform, s.services);
            installScreenRoutes();
            GLView* view = GLView::create("bench");
            director.setOpenGLView(view);
            view->setDesignResolutionSize(720, 1136, ResolutionPolicy::ExactFit);
            GameData* data = GameData::getInstance();
            data->languageCode = "EN";
            data->currentStage = 1;
            data->currentQuest = 1;
            state.ResumeTiming();
            director.runWithScene(GameScene::createScene());
            director.tick(1.0f / 60);
            state.PauseTiming();
        }
        platform.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBoardDesktopCold)->Unit(benchmark::kMillisecond)->Iterations(5);

// Later boards (next quest): images cached, tables parsed again, one frame drawn.
void BM_OpenBoardDesktopWarm(benchmark::State& state) {
    BenchServices s;
    SdlPlatformOptions options;
    options.headless = true;
    options.files = &s.files;
    std::unique_ptr<SdlPlatform> platform = SdlPlatform::create(options);
    if (!platform) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    openBoard(state, *platform, s);
    state.SetLabel(platform->rendererName());
}
BENCHMARK(BM_OpenBoardDesktopWarm)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
