// HCSVFile parse speed on the largest content file of the pack, and the file opened as the game opens it
// beside Python's csv module opening it in the same run (the ratio is the figure that matters across
// machines).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/services/Files.h"
#include "game/data/HCSVFile.h"

namespace {

namespace fs = std::filesystem;

fs::path largestContentFile() {
    fs::path best;
    std::uintmax_t bestSize = 0;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(LUMO_ASSET_ROOT) / "data", error)) {
        if (entry.path().extension() != ".csv") continue;
        const auto size = entry.file_size(error);
        if (size > bestSize) {
            bestSize = size;
            best = entry.path();
        }
    }
    return best;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// MB/s of csv.reader on the file as the game opens it (read from disk, decoded, parsed), best of
// several rounds; 0 when Python cannot run.
double pythonMegabytesPerSecond(const fs::path& file) {
    const std::string script =
        "import csv,os,sys,time\n"
        "size=os.path.getsize(sys.argv[1])\n"
        "best=1e9\n"
        "for _ in range(7):\n"
        "    n=0;t=time.perf_counter()\n"
        "    while True:\n"
        "        with open(sys.argv[1],encoding='utf-8-sig',newline='') as f: rows=list(csv.reader(f))\n"
        "        n+=1\n"
        "        if time.perf_counter()-t>0.05: break\n"
        "    best=min(best,(time.perf_counter()-t)/n)\n"
        "print(size/best/1e6)\n";
    const fs::path scriptFile = fs::temp_directory_path() / "lumo_csv_bench.py";
    std::ofstream(scriptFile) << script;
    const std::string command = "/usr/bin/python3 '" + scriptFile.string() + "' '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return 0;
    double mbps = 0;
    if (std::fscanf(pipe, "%lf", &mbps) != 1) mbps = 0;
    pclose(pipe);
    fs::remove(scriptFile);
    return mbps;
}

void BM_CsvParseLargestFile(benchmark::State& state) {
    const fs::path file = largestContentFile();
    if (file.empty()) {
        state.SkipWithError("no content pack under LUMO_ASSET_ROOT/data");
        return;
    }
    const std::string bytes = readAll(file);
    int rows = 0;
    for (auto _ : state) {
        HCSVFile table(",");
        table.appendText(bytes);
        rows = table.getRows();
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["rows"] = rows;
    state.counters["bytes"] = double(bytes.size());
    state.SetLabel(file.parent_path().filename().string() + "/" + file.filename().string());
}
BENCHMARK(BM_CsvParseLargestFile);

// Runs after the parse benchmark: the file as the game opens it (the file service's one sized read,
// then the parse), beside Python's csv module opening the same file, and the ratio of the two.
void BM_CsvVersusPython(benchmark::State& state) {
    const fs::path file = largestContentFile();
    if (file.empty()) {
        state.SkipWithError("no content pack under LUMO_ASSET_ROOT/data");
        return;
    }
    engine::Files files;
    files.addSearchPath(LUMO_ASSET_ROOT);
    const std::string relative = fs::relative(file, LUMO_ASSET_ROOT).string();
    int64_t parsed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto bytes = files.readBytes(relative);
        HCSVFile table(",");
        if (bytes)
            table.appendText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        benchmark::DoNotOptimize(table.getRows());
        parsed += bytes ? int64_t(bytes->size()) : 0;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double ours = elapsed > 0 ? double(parsed) / elapsed / 1e6 : 0;
    const double python = pythonMegabytesPerSecond(file);
    state.counters["ours_MBps"] = ours;
    state.counters["python_MBps"] = python;
    state.counters["ratio"] = python > 0 ? ours / python : 0;
}
BENCHMARK(BM_CsvVersusPython)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
