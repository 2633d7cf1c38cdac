// The busiest frame of the feedback layer: the quiz board with its answer row shaking and a coin
// flight to the counter running at once (eight coins, the rolling figure), restarted every 24 frames
// so every measured frame has both. Headless (nothing drawn) and on the desktop renderer (SDL,
// offscreen GL, each frame finished): CPU of the whole process a frame, the GL driver's threads
// included. Target: under 4 ms a frame on the desktop renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchGame.h"
#include "bench/ProcessStats.h"
#include "engine/scene/Director.h"
#include "game/data/GameData.h"
#include "game/quiz/GameScene.h"

using namespace engine;
using bench::BenchServices;

namespace {

// A wrong, full answer row shakes; a gain of 80 coins sends eight coins to the counter.
void startShakeAndFlight(GameScene* board) {
    for (int m = 0; m < board->answerLength; ++m) board->ansLabel[m]->setString("#");
    board->refreshBtnColor(false);
    GameData::getInstance()->setUserCoinDiff(80);
}

// `finish` waits for the GL driver to draw the frame (null headless).
void busiestFrames(benchmark::State& state, Platform& platform, BenchServices& s,
                   void (*finish)() = nullptr) {
    std::unique_ptr<Director> started = bench::startDirector(platform, s);
    Director& director = *started;
    director.runWithScene(GameScene::createScene());
    director.tick(1.0f / 60);
    GameScene* board = GameScene::getInstance();
    if (!board) {
        state.SkipWithError("no board");
        return;
    }
    auto* sdl = dynamic_cast<SdlPlatform*>(&platform);
    int frame = 0;
    uint64_t drawCalls = 0;
    double drawnShare = 0;
    const double start = bench::processCpuSeconds();
    for (auto _ : state) {
        if (frame++ % 24 == 0) startShakeAndFlight(board);
        director.tick(1.0f / 60);
        if (finish) finish();
        drawCalls = director.frameStats().lastDrawCalls;
        if (sdl && director.frameStats().lastFrameDrawn) drawnShare += sdl->sdlRenderer().lastRedrawShare();
    }
    state.counters["process_ms"] =
        state.iterations() ? (bench::processCpuSeconds() - start) * 1e3 / double(state.iterations()) : 0;
    state.counters["draw_calls"] = double(drawCalls);
    // How much of the screen a frame drew again, on average (the rest was kept from the last one).
    if (sdl && state.iterations())
        state.counters["drawn_percent"] = drawnShare * 100 / double(state.iterations());
}

void BM_FeelBusiestFrameHeadless(benchmark::State& state) {
    bench::onHeadless([&](Platform& platform, BenchServices& s) { busiestFrames(state, platform, s); });
}
BENCHMARK(BM_FeelBusiestFrameHeadless)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FeelBusiestFrameDesktop(benchmark::State& state) {
    bench::onDesktop(state, [&](Platform& platform, BenchServices& s) {
        busiestFrames(state, platform, s, reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish")));
    });
}
BENCHMARK(BM_FeelBusiestFrameDesktop)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
