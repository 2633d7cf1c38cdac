// The busiest frame of the feedback layer: the quiz board with its answer row shaking and a coin
// flight to the counter running at once (eight coins, the rolling figure), restarted every 24 frames
// so every measured frame has both. Headless (nothing drawn) and on the desktop renderer (SDL,
// offscreen GL, each frame finished): CPU of the whole process a frame, the GL driver's threads
// included. Target: under 4 ms a frame on the desktop renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/ProcessStats.h"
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

using namespace engine;

namespace {

struct BenchServices {
    BenchServices() {
        std::string pattern = "/tmp/lumo-feelbench-XXXXXX";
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

// A wrong, full answer row shakes; a gain of 80 coins sends eight coins to the counter.
void startShakeAndFlight(GameScene* board) {
    for (int m = 0; m < board->answerLength; ++m) board->ansLabel[m]->setString("#");
    board->refreshBtnColor(false);
    GameData::getInstance()->setUserCoinDiff(80);
}

// `finish` waits for the GL driver to draw the frame (null headless).
void busiestFrames(benchmark::State& state, Platform& platform, BenchServices& s,
                   void (*finish)() = nullptr) {
    Director director(platform, s.services);
    GLView* view = GLView::create("bench");
    director.setOpenGLView(view);
    view->setDesignResolutionSize(720, 1136, ResolutionPolicy::ExactFit);
    GameData* data = GameData::getInstance();
    data->languageCode = "EN";
    data->currentStage = 1;
    data->currentQuest = 1;
    director.runWithScene(GameScene::createScene());
    director.tick(1.0f / 60);
    GameScene* board = GameScene::getInstance();
    if (!board) {
        state.SkipWithError("no board");
        return;
    }
    int frame = 0;
    uint64_t drawCalls = 0;
    const double start = bench::processCpuSeconds();
    for (auto _ : state) {
        if (frame++ % 24 == 0) startShakeAndFlight(board);
        director.tick(1.0f / 60);
        if (finish) finish();
        drawCalls = director.frameStats().lastDrawCalls;
    }
    state.counters["process_ms"] =
        state.iterations() ? (bench::processCpuSeconds() - start) * 1e3 / double(state.iterations()) : 0;
    state.counters["draw_calls"] = double(drawCalls);
}

void BM_FeelBusiestFrameHeadless(benchmark::State& state) {
    BenchServices s;
    HeadlessPlatform platform;
    busiestFrames(state, platform, s);
}
BENCHMARK(BM_FeelBusiestFrameHeadless)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FeelBusiestFrameDesktop(benchmark::State& state) {
    BenchServices s;
    SdlPlatformOptions options;
    options.headless = true;
    options.files = &s.files;
    std::unique_ptr<SdlPlatform> platform = SdlPlatform::create(options);
    if (!platform) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    busiestFrames(state, *platform, s, reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish")));
    state.SetLabel(platform->rendererName());
}
BENCHMARK(BM_FeelBusiestFrameDesktop)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
