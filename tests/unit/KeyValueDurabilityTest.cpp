#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/services/KeyValueStore.h"
#include "tests/support/ForkedChild.h"

namespace fs = std::filesystem;
using engine::SqliteKeyValueStore;

namespace {

// The child: set and flush increasing counters, and report each value once its flush has returned.
[[noreturn]] void writeLoop(const std::string& path, int reportFd, int start) {
    auto store = SqliteKeyValueStore::open(path);
    if (!store) _exit(2);
    for (int i = start;; ++i) {
        store->setInt("counter", i);
        store->setString("text", "stage " + std::to_string(i));
        store->setInt("slot" + std::to_string(i % 64), i);
        if (!store->flush()) _exit(3);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

// Reads everything the child reported; the last whole value wins.
int lastReported(int fd, int last) {
    int value = 0;
    while (read(fd, &value, sizeof value) == sizeof value) last = std::max(last, value);
    return last;
}

TEST(KeyValueDurabilityTest, KillNineLosesNoReturnedFlush) {
    std::string pattern = (fs::path(::testing::TempDir()) / "kvkill-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/progress.db";

    std::mt19937 rng(20240517);
    std::uniform_int_distribution<int> delayMs(0, 20);
    int flushed = 0;  // the highest value any child reported as flushed
    int kills = 0;
    for (; kills < 120; ++kills) {
        SCOPED_TRACE("kill " + std::to_string(kills));
        const test::ForkedChild forked =
            test::forkWithPipe([&](int toParent) { writeLoop(path, toParent, flushed + 1); });
        ASSERT_GE(forked.pid, 0);
        const pid_t child = forked.pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        flushed = lastReported(forked.fromChild, flushed);
        close(forked.fromChild);

        auto store = SqliteKeyValueStore::open(path);
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(store->movedAsidePath(), std::nullopt);
        const int counter = store->getInt("counter", 0);
        ASSERT_GE(counter, flushed);
        // One flush is one transaction: the other keys of the same flush are there with it.
        EXPECT_EQ(store->getString("text", ""), counter ? "stage " + std::to_string(counter) : "");
        if (counter) {
            EXPECT_EQ(store->getInt("slot" + std::to_string(counter % 64), 0), counter);
        }
        // A flush may have committed without being reported; the next child goes on from there.
        flushed = counter;
    }
    EXPECT_GT(flushed, kills) << "the children flushed too little to test anything";
    fs::remove_all(pattern);
}

}  // namespace
