// Runs a fuzz target without libFuzzer: every file of the corpus folders, then fixed-seed mutations
// of them (bit flips, byte insertions and deletions, repeated chunks, splices). Same seed, same
// inputs, so a failure in the test suite replays exactly. A crashing input is written next to the
// working folder as replay-crash-<target> before the process dies.
//   <target>_replay [--mutations N] [--seed S] [--max-len BYTES] DIR_OR_FILE...
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// From the sanitizer runtime when there is one.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

std::string gCrashPath;
std::vector<uint8_t> gCurrent;
std::string gCurrentName;

void dumpCurrent() {
    static bool dumped = false;
    if (dumped) return;
    dumped = true;
    // Plain POSIX calls: this runs from a signal handler or a dying sanitizer.
    const int fd = ::open(gCrashPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        size_t done = 0;
        while (done < gCurrent.size()) {
            const ssize_t n = ::write(fd, gCurrent.data() + done, gCurrent.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::close(fd);
    }
    const std::string line = "replay: failing input (" + gCurrentName + ") written to " + gCrashPath + "\n";
    (void)!::write(2, line.data(), line.size());
}

void onSignal(int signal) {
    dumpCurrent();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void run(const std::vector<uint8_t>& input, std::string name) {
    gCurrent = input;
    gCurrentName = std::move(name);
    // A copy in its own allocation, so reads past the end are caught as they are under libFuzzer.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[std::max<size_t>(input.size(), 1)]);
    std::copy(input.begin(), input.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), input.size());
}

// Bytes that mean something to the parsers under test.
constexpr const char kTokens[] = "\",\n\r\0\xEF\xBB\xBF{}[]:=+/-0123456789 \t\\";

std::vector<uint8_t> mutate(std::vector<uint8_t> data, const std::vector<std::vector<uint8_t>>& corpus,
                            std::mt19937_64& rng, size_t maxLen) {
    auto below = [&rng](size_t n) { return n == 0 ? 0 : size_t(rng() % n); };
    const int rounds = 1 + int(below(4));
    for (int r = 0; r < rounds; ++r) {
        switch (below(7)) {
            case 0:  // flip a bit
                if (!data.empty()) data[below(data.size())] ^= uint8_t(1u << below(8));
                break;
            case 1:  // insert a random byte
                data.insert(data.begin() + std::ptrdiff_t(below(data.size() + 1)), uint8_t(rng()));
                break;
            case 2:  // insert a token byte
                data.insert(data.begin() + std::ptrdiff_t(below(data.size() + 1)),
                            uint8_t(kTokens[below(sizeof kTokens - 1)]));
                break;
            case 3: {  // delete a run
                if (data.empty()) break;
                const size_t at = below(data.size());
                const size_t n = 1 + below(std::min<size_t>(16, data.size() - at));
                data.erase(data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
                break;
            }
            case 4: {  // repeat a chunk in place
                if (data.empty()) break;
                const size_t at = below(data.size());
                const size_t n = 1 + below(std::min<size_t>(64, data.size() - at));
                const std::vector<uint8_t> chunk(data.begin() + std::ptrdiff_t(at),
                                                 data.begin() + std::ptrdiff_t(at + n));
                data.insert(data.begin() + std::ptrdiff_t(at), chunk.begin(), chunk.end());
                break;
            }
            case 5: {  // splice: our head, another input's tail
                const std::vector<uint8_t>& other = corpus[below(corpus.size())];
                const size_t head = below(data.size() + 1);
                const size_t from = below(other.size() + 1);
                data.resize(head);
                data.insert(data.end(), other.begin() + std::ptrdiff_t(from), other.end());
                break;
            }
            case 6:  // overwrite a byte with an extreme value
                if (!data.empty()) data[below(data.size())] = below(2) ? 0xFF : 0x00;
                break;
        }
    }
    if (data.size() > maxLen) data.resize(maxLen);
    return data;
}

}  // namespace

int main(int argc, char** argv) {
    long mutations = 2000;
    unsigned long long seed = 1;
    size_t maxLen = 64 * 1024;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mutations" && i + 1 < argc)
            mutations = std::atol(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--max-len" && i + 1 < argc)
            maxLen = std::strtoull(argv[++i], nullptr, 10);
        else
            inputs.emplace_back(arg);
    }
    gCrashPath = "replay-crash-" + fs::path(argv[0]).filename().string();
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(dumpCurrent);
    ::signal(SIGABRT, onSignal);
    ::signal(SIGSEGV, onSignal);
    ::signal(SIGFPE, onSignal);

    std::vector<std::vector<uint8_t>> corpus;
    std::vector<std::string> names;
    for (const fs::path& input : inputs) {
        if (fs::is_directory(input)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::recursive_directory_iterator(input))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());  // directory order is not fixed; the mutations must be
            for (const fs::path& f : files) {
                corpus.push_back(readFile(f));
                names.push_back(f.string());
            }
        } else if (fs::is_regular_file(input)) {
            corpus.push_back(readFile(input));
            names.push_back(input.string());
        } else {
            std::fprintf(stderr, "replay: no such corpus: %s\n", input.string().c_str());
            return 2;
        }
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "replay: the corpus is empty\n");
        return 2;
    }

    for (size_t i = 0; i < corpus.size(); ++i) run(corpus[i], names[i]);
    run({}, "empty input");

    std::mt19937_64 rng(seed);
    std::vector<uint8_t> last = corpus.front();
    for (long m = 0; m < mutations; ++m) {
        // Mostly fresh mutations of a corpus file; sometimes keep mutating the last one, to go deeper.
        const std::vector<uint8_t>& base = (rng() % 4 == 0) ? last : corpus[rng() % corpus.size()];
        last = mutate(base, corpus, rng, maxLen);
        run(last, "mutation " + std::to_string(m) + " with seed " + std::to_string(seed));
    }
    std::printf("replay: %zu corpus files and %ld mutations (seed %llu) passed\n", corpus.size(), mutations,
                seed);
    return 0;
}
