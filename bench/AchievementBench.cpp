// getAchievementData over the whole pack with every quest cleared, from cold as a game's first call
// pays it (the stage list's badge at the first open): the quest and stage tables parsed, the quest
// tags indexed, 240 store lookups. Later calls follow each clear from the kept counts.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "bench/BenchGame.h"
#include "engine/scene/Director.h"
#include "game/data/AchievementKinds.h"
#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"

namespace {

void BM_AchievementDataAllCleared(benchmark::State& state) {
    bench::onHeadless([&](engine::Platform& platform, bench::BenchServices& s) {
        std::unique_ptr<engine::Director> director = bench::startDirector(platform, s);
        GameData& data = *GameData::getInstance();
        HCSVFile stages(",");
        stages.openFile("data/EN/StageDataNormal.csv");
        s.clearStages(stages.getRows());

        std::array<int, kAchievementCount> counters{};
        for (auto _ : state) {
            data.resetRunState();  // no counts kept, no table parsed
            data.languageCode = "EN";
            counters.fill(0);
            data.getAchievementData(counters);
            benchmark::DoNotOptimize(counters);
        }
        int total = 0;
        for (const int c : counters) total += c;
        state.counters["stages"] = stages.getRows();
        state.counters["tags_counted"] = total;
        data.resetRunState();
    });
}
BENCHMARK(BM_AchievementDataAllCleared)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
