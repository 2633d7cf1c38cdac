// A purchase the host completed is recorded before the callback returns, then credited on the main
// thread together with its removal from the inbox. Killing the game at any moment in between, and
// starting it again, credits the purchase exactly once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "game/data/GameData.h"
#include "game/shell/HostCallbacks.h"
#include "tests/support/HeadlessHarness.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPack = 945;

bool longRuns() {
    const char* v = std::getenv("LUMO_LONG_TESTS");
    return v && std::string_view(v) == "1";
}

test::HarnessOptions inFolder(const std::string& dir) {
    test::HarnessOptions o;
    o.dataFolder = dir;
    return o;
}

// The game as it starts: credits what an earlier run recorded, then runs frames. `amount` > 0: the
// host completes a purchase on its own thread; 'R' is reported once the callback returned, 'C' once
// the main thread credited it.
[[noreturn]] void runGame(const std::string& dir, int reportFd) {
    test::HeadlessHarness harness(inFolder(dir));
    GameData* data = GameData::getInstance();
    data->resetRunState();
    data->languageCode = "EN";
    HostCallbacks::creditRecordedPurchases();
    std::thread host([&] {
        if (HostCallbacks::nativePaySuccess(kPack)) (void)!write(reportFd, "R", 1);
    });
    host.join();
    harness.step(1);
    (void)!write(reportFd, "C", 1);
    pause();  // waits for the kill
    _exit(0);
}

TEST(PurchaseInboxTest, AKillBetweenTheHostsCompletionAndTheCreditCreditsExactlyOnce) {
    std::string pattern = (fs::temp_directory_path() / "lumo-inbox-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    const int rounds = longRuns() ? 240 : 30;
    std::mt19937 random(945);
    int beforeCredit = 0;
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runGame(dir, fds[1]);
        }
        close(fds[1]);
        char said = 0;
        ASSERT_EQ(read(fds[0], &said, 1), 1) << "the game did not record the purchase";
        ASSERT_EQ(said, 'R');
        // Anywhere from at once to after the credit.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself: " << status;
        beforeCredit += read(fds[0], &said, 1) != 1;
        close(fds[0]);

        // The next launch: every purchase so far, each once, and nothing left in the inbox.
        test::HeadlessHarness harness(inFolder(dir));
        GameData* data = GameData::getInstance();
        data->resetRunState();
        data->languageCode = "EN";
        HostCallbacks::creditRecordedPurchases();
        EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins + kPack * (round + 1));
        EXPECT_TRUE(harness.store().recordedPurchases().empty());
        EXPECT_FALSE(harness.store().isSaveFailing());
    }
    std::cout << rounds << " kills, " << beforeCredit << " of them before the credit\n";
    fs::remove_all(dir);
}

TEST(PurchaseInboxTest, APurchaseWithNoSceneRunningIsCreditedAndTheHostIsToldItIsStored) {
    test::HeadlessHarness harness;
    GameData* data = GameData::getInstance();
    data->resetRunState();
    data->languageCode = "EN";
    ASSERT_EQ(harness.runningScene(), nullptr);
    bool stored = false;
    std::thread host([&] { stored = HostCallbacks::nativePaySuccess(300); });
    host.join();
    EXPECT_TRUE(stored);
    // On disk before any frame ran.
    ASSERT_EQ(harness.store().recordedPurchases().size(), 1u);
    EXPECT_EQ(harness.store().recordedPurchases()[0].amount, 300);
    EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins);
    harness.step(1);
    EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins + 300);
    EXPECT_TRUE(data->isCoinChanged);
    EXPECT_TRUE(harness.store().recordedPurchases().empty());
    ASSERT_EQ(harness.messageBoxes().size(), 1u);
    EXPECT_EQ(harness.messageBoxes()[0].text, "Received 300 coins");
    // A second frame credits nothing more.
    harness.step(2);
    EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins + 300);
    data->resetRunState();
}

}  // namespace
