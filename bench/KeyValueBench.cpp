// Key-value store costs the game feels: one flushed write per tap that changes progress, and the
// stage list reading every quest's clear flag, and opening the store. Targets: write-and-flush median
// under 1 ms, beside a bare fdatasync of the same disk; 3,000 int reads under 0.3 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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

// The disk's own part of a flush, beside it: eight bytes rewritten and fdatasync'd in the same folder.
void BM_BareFdatasync(benchmark::State& state) {
    TempStore temp;
    const int fd = ::open((temp.dir + "/sync.bin").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot make the file");
        return;
    }
    std::vector<double> micros;
    uint64_t i = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        ++i;
        if (::pwrite(fd, &i, sizeof i, 0) != sizeof i || ::fdatasync(fd) != 0) {
            state.SkipWithError("write or fdatasync failed");
            break;
        }
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    ::close(fd);
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_BareFdatasync)->Iterations(5000)->Unit(benchmark::kMicrosecond);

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

// Opening reads every key into memory: the start-up cost of a long-played store (3,000 keys: 100
// stages cleared; 30,000: 1,000 stages).
void BM_OpenKeys(benchmark::State& state) {
    TempStore temp;
    {
        auto store = SqliteKeyValueStore::open(temp.path);
        for (int i = 0; i < state.range(0); ++i) store->setInt("Normal_" + std::to_string(i), i);
        store->flush();
    }
    for (auto _ : state) {
        auto store = SqliteKeyValueStore::open(temp.path);
        benchmark::DoNotOptimize(store.get());
    }
}
BENCHMARK(BM_OpenKeys)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The purchase inbox's write (a purchase recorded durably before the host's callback returns) beside
// the floor it stands on: a bare write and fdatasync of a file in the same folder, in the same run.
// Target: the record costs at most twice the bare fdatasync.
void BM_PurchaseInboxVersusFdatasync(benchmark::State& state) {
    TempStore temp;
    auto store = SqliteKeyValueStore::open(temp.path);
    const int fd = ::open((temp.dir + "/bare").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (!store || fd < 0) {
        state.SkipWithError("store or file did not open");
        if (fd >= 0) ::close(fd);
        return;
    }
    const std::string page(4096, 'p');  // what one WAL frame appends
    std::vector<double> inbox, bare;
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    off_t offset = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        if (!store->recordPurchase(300)) {
            state.SkipWithError("record failed");
            break;
        }
        inbox.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
        begin = std::chrono::steady_clock::now();
        if (::pwrite(fd, page.data(), page.size(), offset) != static_cast<ssize_t>(page.size()) ||
            ::fdatasync(fd) != 0) {
            state.SkipWithError("bare write failed");
            break;
        }
        bare.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
        // Within a few pages, as the WAL reuses its start after a checkpoint.
        offset = (offset + 4096) % (64 * 4096);
    }
    ::close(fd);
    if (inbox.empty() || bare.empty()) return;
    state.counters["inbox_us"] = median(inbox);
    state.counters["fdatasync_us"] = median(bare);
    state.counters["ratio"] =
        state.counters["inbox_us"] / std::max(1e-3, double(state.counters["fdatasync_us"]));
}
BENCHMARK(BM_PurchaseInboxVersusFdatasync)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
