// getAchievementData over the whole pack with every quest cleared: two files parsed and 240 store
// lookups per call, as the achievements dialog and the stage scene's badge pay it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Director.h"
#include "engine/services/Clock.h"
#include "engine/services/Files.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Locale.h"
#include "engine/services/NativeHostBridge.h"
#include "engine/services/Random.h"
#include "game/data/ContentFiles.h"
#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"
#include "game/shell/ScreenRoutes.h"

namespace {

namespace fs = std::filesystem;

void BM_AchievementDataAllCleared(benchmark::State& state) {
    const fs::path folder =
        fs::temp_directory_path() / ("lumo-achievement-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        engine::HeadlessPlatform platform;
        engine::Files files;
        files.addSearchPath(LUMO_ASSET_ROOT);
        auto store = engine::SqliteKeyValueStore::open((folder / "progress.db").string());
        engine::NativeHostBridge bridge;
        engine::FixedClock clock(0);
        engine::FixedLocale locale("en");
        engine::SystemRandom random(1);
        engine::Services services{store.get(), &files, &bridge, &random, &clock, &locale};
        engine::Director director(platform, services);
        installScreenRoutes();
        GameData& data = *GameData::getInstance();
        data.resetRunState();
        data.languageCode = "EN";
        HCSVFile stages(",");
        stages.openFile("data/EN/StageDataNormal.csv");
        for (int s = 1; s <= stages.getRows(); ++s)
            for (int q = 1; q <= 30; ++q)
                store->setInt(GameData::questClearKey(ContentFiles::kMode, s, q), 1);
        store->flush();

        std::array<int, 17> counters{};
        for (auto _ : state) {
            counters.fill(0);
            data.getAchievementData(counters);
            benchmark::DoNotOptimize(counters);
        }
        int total = 0;
        for (const int c : counters) total += c;
        state.counters["stages"] = stages.getRows();
        state.counters["tags_counted"] = total;
        data.resetRunState();
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_AchievementDataAllCleared)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
