// Building the navigation scenes (start, stage list, quest grid) and running their first frame,
// headless (image sizes from their headers, nothing drawn), with the shipped pack and with a pack of
// 100 stages made from it by tools/gen_large_pack.py, every quest cleared (the most the stage list
// reads: 30 clear keys per stage twice, every badge key). Target: each scene under 4 ms. The way a
// player goes at 1,000 stages, from a cold start, is timed frame by frame in bench/FlowBench.cpp.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchGame.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Director.h"
#include "game/data/GameData.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"

using namespace engine;

namespace {

struct Bench {
    // `stages` 0: the shipped pack, untouched; else a generated pack of that many stages, all cleared.
    explicit Bench(int stages) {
        if (stages > 0) {
            writeLargePack(stages);
            s.files.addSearchPath(s.folder() + "/pack", true);
        }
        s.clearStages(stages);
        director = bench::startDirector(platform, s);
        director->runWithScene(Scene::create());
        director->tick(1.0f / 60);
    }
    ~Bench() {
        director.reset();
        GameData::getInstance()->resetRunState();
    }

    // The shipped English content multiplied to `stages` stages, as the content checker accepts it.
    void writeLargePack(int stages) {
        const std::string command =
            "/usr/bin/python3 '" LUMO_SOURCE_DIR "/tools/gen_large_pack.py' '" LUMO_ASSET_ROOT "' '" +
            s.folder() + "/pack' --lang EN --stages " + std::to_string(stages) + " >/dev/null";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "bench: %s failed\n", command.c_str());
    }

    template <class Make>
    void run(benchmark::State& state, Make make) {
        director->replaceScene(make());  // warm-up: images into the cache
        director->tick(1.0f / 60);
        for (auto _ : state) {
            director->replaceScene(make());
            director->tick(1.0f / 60);
        }
    }

    bench::BenchServices s;
    HeadlessPlatform platform;
    std::unique_ptr<Director> director;
};

void BM_StartScene(benchmark::State& state) {
    Bench b(state.range(0) != 0 ? 100 : 0);
    b.run(state, [] { return StartScene::createScene(); });
}
void BM_StageScene(benchmark::State& state) {
    Bench b(state.range(0) != 0 ? 100 : 0);
    b.run(state, [] { return StageScene::createScene(); });
}
void BM_QuestScene(benchmark::State& state) {
    Bench b(state.range(0) != 0 ? 100 : 0);
    b.run(state, [] { return QuestScene::createScene(); });
}

// Argument 0: the shipped pack; 1: a generated 100-stage pack, all cleared.
BENCHMARK(BM_StartScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
