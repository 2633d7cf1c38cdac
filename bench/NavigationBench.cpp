// Building the navigation scenes (start, stage list, quest grid) and running their first frame,
// headless, with the shipped pack and with a synthetic pack of 100 stages whose 3,000 quests are
// all cleared (the most the stage list reads: 30 clear keys per stage twice, every badge key).
// Target: each under 4 ms headless.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/services/Clock.h"
#include "engine/services/Files.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Locale.h"
#include "engine/services/NativeHostBridge.h"
#include "engine/services/Random.h"
#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/shell/ScreenRoutes.h"

using namespace engine;

namespace {

constexpr int kSyntheticStages = 100;

struct Bench {
    explicit Bench(bool synthetic) {
        std::string pattern = "/tmp/lumo-navbench-XXXXXX";
        dir = mkdtemp(pattern.data()) ? pattern : "/tmp";
        if (synthetic) {
            writeSyntheticPack();
            files.addSearchPath(dir + "/pack");
        }
        files.addSearchPath(LUMO_ASSET_ROOT);
        store = SqliteKeyValueStore::open(dir + "/progress.db");
        services.store = store.get();
        services.files = &files;
        services.javaBridge = &bridge;
        services.random = &random;
        services.clock = &clock;
        services.locale = &locale;
        director = std::make_unique<Director>(platform, services);
        installScreenRoutes();
        GLView* view = GLView::create("bench");
        director->setOpenGLView(view);
        view->setDesignResolutionSize(720, 1136, ResolutionPolicy::ExactFit);
        GameData* data = GameData::getInstance();
        data->resetRunState();
        data->languageCode = "EN";
        data->currentStage = 1;
        if (synthetic) {
            for (int s = 1; s <= kSyntheticStages; ++s)
                for (int q = 1; q <= 30; ++q) store->setInt(GameData::questClearKey("Normal", s, q), 1);
            store->flush();
        }
        director->runWithScene(Scene::create());
        director->tick(1.0f / 60);
    }
    ~Bench() {
        director.reset();
        store.reset();
        GameData::getInstance()->resetRunState();
        std::filesystem::remove_all(dir);
    }

    // Quest pictures of the shipped first stage, reused for every synthetic stage.
    void writeSyntheticPack() {
        Files shipped;
        shipped.addSearchPath(LUMO_ASSET_ROOT);
        const std::string shippedStage = shipped.readText("data/EN/StageDataNormal.csv").value_or("");
        std::string firstRow = shippedStage.substr(0, shippedStage.find('\n'));
        const std::string base = dir + "/pack/data/EN/";
        std::filesystem::create_directories(base);
        std::ofstream stage(base + "StageDataNormal.csv"), quests(base + "QuestDataNormal.csv"),
            guess(base + "GuessWhatData.csv");
        for (int s = 1; s <= kSyntheticStages; ++s) stage << firstRow << '\n';
        for (int m = 1; m <= kSyntheticStages * 30; ++m) {
            quests << m << ",songs,groups,level" << ((m - 1) / 30 % 8 + 1) << "\nA,B\n\n";
            guess << m << ",song\n";
        }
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

    std::string dir;
    Files files;
    std::unique_ptr<SqliteKeyValueStore> store;
    NativeHostBridge bridge;
    SystemRandom random{1};
    FixedClock clock;
    FixedLocale locale{"en"};
    Services services;
    HeadlessPlatform platform;
    std::unique_ptr<Director> director;
};

void BM_StartScene(benchmark::State& state) {
    Bench b(state.range(0) != 0);
    b.run(state, [] { return StartScene::createScene(); });
}
void BM_StageScene(benchmark::State& state) {
    Bench b(state.range(0) != 0);
    b.run(state, [] { return StageScene::createScene(); });
}
void BM_QuestScene(benchmark::State& state) {
    Bench b(state.range(0) != 0);
    b.run(state, [] { return QuestScene::createScene(); });
}

// Argument 0: the shipped pack; 1: the synthetic 100-stage pack, all cleared.
BENCHMARK(BM_StartScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
