// Opening the quiz board: GameScene::createScene through init (five content tables parsed, 21 tiles,
// the answer slots, picture and icon loaded), then one frame of the board. Headless (image sizes
// from PNG headers, nothing drawn) and, when SDL can give a renderer, on the desktop platform with
// real image decoding and drawing. Target: under 4 ms headless.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchGame.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/scene/Director.h"
#include "game/quiz/GameScene.h"

using namespace engine;
using bench::BenchServices;

namespace {

void openBoard(benchmark::State& state, Platform& platform, BenchServices& s) {
    std::unique_ptr<Director> started = bench::startDirector(platform, s);
    Director& director = *started;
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
    bench::onHeadless([&](Platform& platform, BenchServices& s) { openBoard(state, platform, s); });
}
BENCHMARK(BM_OpenBoardHeadless)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The first board after start: every image decoded from its file, nothing cached yet.
void BM_OpenBoardDesktopCold(benchmark::State& state) {
    BenchServices s;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<SdlPlatform> platform = bench::desktopPlatform(s);
        if (!platform) {
            state.SkipWithError("no SDL renderer");
            return;
        }
        {
            std::unique_ptr<Director> director = bench::startDirector(*platform, s);
            state.ResumeTiming();
            director->runWithScene(GameScene::createScene());
            director->tick(1.0f / 60);
            state.PauseTiming();
        }
        platform.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBoardDesktopCold)->Unit(benchmark::kMillisecond)->Iterations(5);

// Later boards (next quest): images cached, tables parsed again, one frame drawn.
void BM_OpenBoardDesktopWarm(benchmark::State& state) {
    bench::onDesktop(state, [&](Platform& platform, BenchServices& s) { openBoard(state, platform, s); });
}
BENCHMARK(BM_OpenBoardDesktopWarm)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
