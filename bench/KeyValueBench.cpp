// Key-value store costs the game feels: one flushed write per tap that changes progress, and the
// stage list reading every quest's clear flag. Targets: write-and-flush median under 1 ms; 3,000
// int reads under 0.3 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/KeyValueStore.h"

namespace fs = std::filesystem;
using engine::SqliteKeyValueStore;

namespace {

// A fresh folder under /tmp, removed when the benchmark ends.
struct TempStore {
    TempStore() {
        std::string pattern = "/tmp/lumo-kvbench-XXXXXX";
        dir = mkdtemp(pattern.data()) ? pattern : "/tmp";
        path = dir + "/progress.db";
    }
    ~TempStore() {
        if (dir != "/tmp") fs::remove_all(dir);
    }
    std::string dir;
    std::string path;
};

// One upsert per flush, as the game writes (WAL, synchronous=FULL).
void BM_WriteAndFlush(benchmark::State& state) {
    TempStore temp;
    auto store = SqliteKeyValueStore::open(temp.path);
    if (!store) {
        state.SkipWithError("store did not open");
        return;
    }
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        store->setInt("Coins", ++i);
        if (!store->flush()) {
            state.SkipWithError("flush failed");
            break;
        }
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_WriteAndFlush)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// The stage list: 100 stages of 30 quests, one cleared flag each.
void BM_Read3000Ints(benchmark::State& state) {
    TempStore temp;
    std::vector<std::string> keys;
    {
        auto store = SqliteKeyValueStore::open(temp.path);
        for (int stage = 1; stage <= 100; ++stage) {
            for (int quest = 1; quest <= 30; ++quest) {
                keys.push_back("Normal_" + std::to_string(stage) + "_" + std::to_string(quest));
                store->setInt(keys.back(), quest % 2);
            }
        }
        store->flush();
    }
    auto store = SqliteKeyValueStore::open(temp.path);
    for (auto _ : state) {
        int cleared = 0;
        for (const std::string& key : keys) cleared += store->getInt(key, 0);
        benchmark::DoNotOptimize(cleared);
    }
    state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_Read3000Ints)->Unit(benchmark::kMicrosecond);

// Opening reads every key into memory: the start-up cost of a long-played store.
void BM_Open3000Keys(benchmark::State& state) {
    TempStore temp;
    {
        auto store = SqliteKeyValueStore::open(temp.path);
        for (int i = 0; i < 3000; ++i) store->setInt("Normal_" + std::to_string(i), i);
        store->flush();
    }
    for (auto _ : state) {
        auto store = SqliteKeyValueStore::open(temp.path);
        benchmark::DoNotOptimize(store.get());
    }
}
BENCHMARK(BM_Open3000Keys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
