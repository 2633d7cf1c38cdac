// A purchase the host completed is recorded before the callback returns, then credited on the main
// thread together with its removal from the inbox. Killing the game at any moment in between, and
// starting it again, credits the purchase exactly once. One that cannot be recorded (the game has not
// started, the store cannot write) is not credited, and the host delivers it again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <semaphore>
#include <string>
#include <thread>

#include "engine/scene/Director.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/Base64.h"
#include "game/data/GameData.h"
#include "game/navigation/StageScene.h"
#include "game/rewards/RewardsLayout.h"
#include "game/shell/HostCallbacks.h"
#include "game/ui/TopBar.h"
#include "tests/support/ForkedChild.h"
#include "tests/support/GameDriver.h"
#include "tests/support/HeadlessHarness.h"
#include "tests/support/HostMethods.h"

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

std::string makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "lumo-inbox-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern;
}

// What the next launch finds in the store of `dir`: the balance and the purchases still to credit.
struct OnDisk {
    int coins = GameData::kStartingCoins;
    size_t recorded = 0;
};
OnDisk readStore(const std::string& dir) {
    OnDisk d;
    auto store = engine::SqliteKeyValueStore::open(dir + "/progress.db");
    EXPECT_NE(store, nullptr);
    if (!store) return d;
    const std::string coins = parseData(parseData(store->getString(GameData::kCoinKey, "")));
    if (!coins.empty()) d.coins = std::stoi(coins);
    d.recorded = store->recordedPurchases().size();
    return d;
}

// Makes the store refuse every write, as a read-only file or a full disk does, or take them again.
void setWritable(engine::KeyValueStore& store, bool writable) {
    auto& sqlite = dynamic_cast<engine::SqliteKeyValueStore&>(store);
    ASSERT_TRUE(sqlite.executeForTesting(writable ? "PRAGMA query_only=0" : "PRAGMA query_only=1"));
}

// Lets a test's main thread go on once a host thread that ends the process has run the destructors of
// every static made after this one (each singleton the game makes on first use), and holds the
// process open until it is done.
struct AfterStaticDestructors {
    std::atomic<bool> armed{false};
    std::binary_semaphore ran{0};
    std::binary_semaphore resume{0};
    ~AfterStaticDestructors() {
        if (!armed) return;
        ran.release();
        resume.acquire();
    }
};
AfterStaticDestructors gAfterStatics;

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
        if (HostCallbacks::nativePaySuccess(kPack) == HostCallbacks::Delivery::Recorded)
            (void)!write(reportFd, "R", 1);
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
        const test::ForkedChild forked = test::forkWithPipe([&](int toParent) { runGame(dir, toParent); });
        ASSERT_GE(forked.pid, 0);
        const pid_t child = forked.pid;
        char said = 0;
        ASSERT_EQ(read(forked.fromChild, &said, 1), 1) << "the game did not record the purchase";
        ASSERT_EQ(said, 'R');
        // Anywhere from at once to after the credit.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself: " << status;
        beforeCredit += read(forked.fromChild, &said, 1) != 1;
        close(forked.fromChild);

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
    HostCallbacks::Delivery stored = HostCallbacks::Delivery::Retry;
    std::thread host([&] { stored = HostCallbacks::nativePaySuccess(300); });
    host.join();
    EXPECT_EQ(stored, HostCallbacks::Delivery::Recorded);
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

TEST(PurchaseInboxTest, APurchaseTheStoreCannotRecordIsNotCreditedUntilTheHostDeliversItAgain) {
    const std::string dir = makeFolder();
    {
        test::GameDriverOptions o;
        o.launch = false;
        o.dataFolder = dir;
        test::GameDriver driver(o);
        GameData* data = GameData::getInstance();
        data->languageCode = "EN";
        driver.runScene(StageScene::createScene());
        driver.tap(TopBar::kCoinBox);
        setWritable(driver.harness().store(), false);
        driver.tap(ShopLayout::kFirstPack);
        driver.completeHost();
        driver.step();
        EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins) << "credited while it is on no disk";
        EXPECT_TRUE(driver.messageBoxes().empty());
        EXPECT_EQ(driver.host().undeliveredCoins(), 300) << "the host keeps it";

        // Delivered again while the store still cannot write: kept again, nothing credited.
        driver.host().advance(o.host.redeliverSeconds);
        driver.step();
        EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins);
        EXPECT_EQ(driver.host().undeliveredCoins(), 300);

        setWritable(driver.harness().store(), true);
        driver.host().advance(60);
        driver.step();
        EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins + 300);
        EXPECT_EQ(driver.host().undeliveredCoins(), 0);
        ASSERT_EQ(driver.messageBoxes().size(), 1u);
        EXPECT_EQ(driver.messageBoxes()[0].text, "Received 300 coins");
        driver.host().advance(600);
        driver.step();
        EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins + 300) << "credited once";
    }
    const OnDisk next = readStore(dir);
    EXPECT_EQ(next.coins, GameData::kStartingCoins + 300);
    EXPECT_EQ(next.recorded, 0u);
    GameData::getInstance()->resetRunState();
    fs::remove_all(dir);
}

TEST(PurchaseInboxTest, APurchaseBeforeTheGameStartedIsDeliveredAgainOnceItCanBeRecorded) {
    ASSERT_FALSE(engine::Director::exists());
    engine::NativeHostBridge bridge;
    host::DesktopHostOptions o;
    o.classPath = AppActivityClassName;
    o.recording = true;
    host::DesktopHost host(bridge, o, HostCallbacks::nativePaySuccess);
    test::callHost(bridge, "buy945Coins", "()V");
    EXPECT_EQ(host.completePending(), 1u);
    EXPECT_EQ(host.undeliveredCoins(), 945);

    test::HeadlessHarness harness;  // the game starts
    GameData* data = GameData::getInstance();
    data->resetRunState();
    data->languageCode = "EN";
    host.advance(o.redeliverSeconds);
    EXPECT_EQ(host.undeliveredCoins(), 0);
    EXPECT_EQ(harness.store().recordedPurchases().size(), 1u) << "on disk before the host was told";
    harness.step();
    EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins + 945);
    ASSERT_EQ(harness.messageBoxes().size(), 1u);
    EXPECT_EQ(harness.messageBoxes()[0].text, "Received 945 coins");
    data->resetRunState();
}

TEST(PurchaseInboxTest, AnAmountNoPurchaseBringsIsRefusedAndLogged) {
    struct Case {
        int amount;
        HostCallbacks::Delivery answer;
    };
    using D = HostCallbacks::Delivery;
    const Case cases[] = {
        {-300, D::Refused},    {0, D::Refused},
        {INT_MIN, D::Refused}, {HostCallbacks::kMaxPurchaseCoins + 1, D::Refused},
        {INT_MAX, D::Refused}, {1, D::Recorded},
        {60000, D::Recorded},  {HostCallbacks::kMaxPurchaseCoins, D::Recorded},
    };
    test::HeadlessHarness harness;
    GameData* data = GameData::getInstance();
    data->resetRunState();
    data->languageCode = "EN";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const int before = data->getUserCoin();
        harness.clearLog();
        D answer = D::Retry;
        std::thread host([&] { answer = HostCallbacks::nativePaySuccess(c.amount); });
        host.join();
        harness.step();
        EXPECT_EQ(answer, c.answer);
        if (c.answer == D::Refused) {
            EXPECT_EQ(data->getUserCoin(), before);
            EXPECT_TRUE(harness.logged("refused a credit of " + std::to_string(c.amount) + " coins"));
            EXPECT_TRUE(harness.store().recordedPurchases().empty());
        } else {
            EXPECT_EQ(data->getUserCoin(), before + c.amount);
        }
    }
    data->resetRunState();
}

// A host thread that ends the process (as System.exit does on the Java side) runs the static
// destructors while the main thread is crediting a purchase; what the main thread uses stays whole.
[[noreturn]] void creditWhileAHostThreadEndsTheProcess(const std::string& dir, int reportFd) {
    test::HeadlessHarness harness(inFolder(dir));
    GameData* data = GameData::getInstance();
    data->resetRunState();
    data->languageCode = "EN";
    std::thread([] { HostCallbacks::nativePaySuccess(kPack); }).join();
    harness.step();  // an ordinary credit first
    std::thread([] { HostCallbacks::nativePaySuccess(kPack); }).join();
    gAfterStatics.armed = true;
    std::thread([] { std::exit(0); }).detach();
    gAfterStatics.ran.acquire();
    // The frame's hand-over: the second credit runs now.
    harness.director().mainThreadQueue().drain();
    (void)!write(reportFd, "C", 1);
    gAfterStatics.resume.release();
    for (;;) pause();  // the exiting thread ends the process
}

TEST(PurchaseInboxTest, AHostThreadEndingTheProcessWhileTheMainThreadCreditsLeavesTheCreditWhole) {
    const std::string dir = makeFolder();
    const test::ForkedChild forked =
        test::forkWithPipe([&](int toParent) { creditWhileAHostThreadEndsTheProcess(dir, toParent); });
    ASSERT_GE(forked.pid, 0);
    const pid_t child = forked.pid;
    char said = 0;
    EXPECT_EQ(read(forked.fromChild, &said, 1), 1) << "the credit did not finish";
    close(forked.fromChild);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the process did not end as the host thread asked: status " << status;
    // The ledger: the starting coins and both credits, nothing left to credit.
    const OnDisk next = readStore(dir);
    EXPECT_EQ(next.coins, GameData::kStartingCoins + 2 * kPack);
    EXPECT_EQ(next.recorded, 0u);
    fs::remove_all(dir);
}

}  // namespace
