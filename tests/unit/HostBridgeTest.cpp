// The game's host bridge (SDKInterfaceJNI, FBData, AdmobHelper) and the two host callbacks, on the
// headless engine with host methods registered natively.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "game/bridge/AdmobHelper.h"
#include "game/bridge/FBData.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/shell/HostCallbacks.h"
#include "tests/support/HeadlessHarness.h"

namespace {

// Each test gets its own harness, but GameData is a singleton that outlives it, so SetUp resets
// its run state to keep one test's coins and flags out of the next.
class HostBridge : public ::testing::Test {
protected:
    void SetUp() override { GameData::getInstance()->resetRunState(); }

    // Must stay declared before bridge: members are initialised in declaration order, and bridge
    // is a reference taken from this object.
    test::HeadlessHarness harness;
    engine::NativeHostBridge& bridge = harness.bridge();
    // The host lambdas capture this by reference and append to it, so it holds the order in which
    // the host was reached.
    std::vector<std::string> calls;
};

TEST_F(HostBridge, EachCallShapeReachesTheHostMethodAndReturnsItsResult) {
    bridge.registerVoid(AppActivityClassName, "showAd", [&] { calls.push_back("showAd"); });
    bridge.registerBool(AppActivityClassName, "isNetwork", [] { return true; });
    // A negative result that differs from 0, the value a missing method gives, so a call that
    // failed quietly could not pass for this one.
    bridge.registerInt(AppActivityClassName, "IsNewVersionAvailable", [] { return -7; });
    bridge.registerString(AppActivityClassName, "FBPostWithDialog",
                          [&](const std::string& text) { calls.push_back("post:" + text); });
    auto* sdk = SDKInterfaceJNI::getInstance();

    sdk->CallJavaVoidVoid("showAd");
    EXPECT_TRUE(sdk->CallJavaVoidBool("isNetwork"));
    EXPECT_EQ(sdk->CallJavaVoidInt("IsNewVersionAvailable"), -7);
    // Empty, ASCII, Korean and Chinese text must all arrive byte for byte. The "post:" prefix
    // gives the empty string a visible entry of its own.
    for (const char* text : {"", "plain", "금화 945 지급", "恭喜獲得945金幣"}) {
        sdk->CallJavaStringVoid("FBPostWithDialog", text);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"showAd", "post:", "post:plain", "post:금화 945 지급",
                                               "post:恭喜獲得945金幣"}));
    EXPECT_EQ(bridge.env()->liveLocalRefs(), 0u) << "the class, byte array and string are all deleted";
}

// The handlers under the wrong signatures write to calls, so a lookup that matched by name alone
// would be caught by the final empty check even if the returned value happened to look right.
TEST_F(HostBridge, AMissingMethodGivesTheDefault) {
    // The right names under other signatures, and names the host does not have.
    bridge.registerInt(AppActivityClassName, "isNetwork", [&] {
        calls.push_back("int");
        return 5;
    });
    bridge.registerBool(AppActivityClassName, "IsNewVersionAvailable", [&] {
        calls.push_back("bool");
        return true;
    });
    bridge.registerVoid(AppActivityClassName, "FBPostWithDialog", [&] { calls.push_back("void"); });
    auto* sdk = SDKInterfaceJNI::getInstance();

    EXPECT_FALSE(sdk->CallJavaVoidBool("isNetwork"));
    EXPECT_EQ(sdk->CallJavaVoidInt("IsNewVersionAvailable"), 0);
    sdk->CallJavaStringVoid("FBPostWithDialog", "text");
    sdk->CallJavaVoidVoid("noSuchMethod");
    EXPECT_FALSE(sdk->CallJavaVoidBool("noSuchMethod"));
    EXPECT_EQ(sdk->CallJavaVoidInt("noSuchMethod"), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(GameData::getInstance()->isNetWork()) << "a host without isNetwork is offline";
    EXPECT_FALSE(FBData::getInstance()->getIsFBLogined());
    EXPECT_EQ(bridge.env()->liveLocalRefs(), 0u);
}

// The lambda reads loggedIn by reference, so the host's answer changes between two identical
// calls; an answer remembered from the first call would fail the second check.
TEST_F(HostBridge, FacebookStateIsAlwaysAskedOfTheHost) {
    bool loggedIn = false;
    bridge.registerBool(AppActivityClassName, "getIsFBLogined", [&] { return loggedIn; });
    EXPECT_FALSE(FBData::getInstance()->getIsFBLogined());
    loggedIn = true;
    EXPECT_TRUE(FBData::getInstance()->getIsFBLogined());
}

// isAdShowing is a static member shared by the whole process. The test ends with showAd, which
// leaves the flag true, as the first check needs to find it.
TEST_F(HostBridge, BannerStateChangesOnlyWhenTheHostHasTheMethod) {
    EXPECT_TRUE(AdmobHelper::isAdShowing) << "true at load";
    AdmobHelper::hideAd();
    EXPECT_TRUE(AdmobHelper::isAdShowing) << "no host method, no change";

    bridge.registerVoid(AppActivityClassName, "hideAd", [&] { calls.push_back("hideAd"); });
    bridge.registerVoid(AppActivityClassName, "showAd", [&] { calls.push_back("showAd"); });
    AdmobHelper::hideAd();
    EXPECT_FALSE(AdmobHelper::isAdShowing);
    AdmobHelper::showAd();
    EXPECT_TRUE(AdmobHelper::isAdShowing);
    EXPECT_EQ(calls, (std::vector<std::string>{"hideAd", "showAd"}));
}

TEST_F(HostBridge, MessageBoxFromAHostThreadShowsOnTheMainThread) {
    std::thread host([] {
        HostCallbacks::MessageBox("연결되었습니다", "데이터");
        HostCallbacks::MessageBox("no title", "");
    });
    // Joining first makes the next check certain: both calls have returned, so an empty list means
    // the boxes are waiting, not that the thread was slow.
    host.join();
    EXPECT_TRUE(harness.messageBoxes().empty()) << "shown at the next frame, not on the host thread";
    harness.step();
    ASSERT_EQ(harness.messageBoxes().size(), 2u);
    EXPECT_EQ(harness.messageBoxes()[0].text, "연결되었습니다");
    EXPECT_EQ(harness.messageBoxes()[0].title, "데이터");
    EXPECT_EQ(harness.messageBoxes()[1].text, "no title");
    EXPECT_EQ(harness.messageBoxes()[1].title, "");
}

TEST_F(HostBridge, PurchaseCreditsOnTheMainThreadAndShowsItsMessage) {
    // One purchase in one language. A null text means that no message box is expected, though the
    // coins are still credited.
    struct Case {
        const char* code;
        int amount;
        const char* text;
        const char* title;
    };
    // The languages put the amount at different places in the sentence, so the rows check the
    // formatting as well as the choice of text and title.
    const Case cases[] = {
        {"EN", 945, "Received 945 coins", "Message"},
        {"JP", 300, "300 ゴールドゲット", "メッセージ"},
        {"DE", 60000, "Grhalte 60000 Gold-Münzen gratis", "Message"},
        {"KO", 1725, "금화 1725 지급", "데이터"},
        {"CN", 3750, "恭喜获得3750金币", "讯息"},
        {"HK", 13500, "恭喜獲得13500金幣", "訊息"},
        {"XX", 10, nullptr, nullptr},  // no row: credited, nothing shown
    };
    GameData* data = GameData::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        data->languageCode = c.code;
        // Cleared for each case, so that finding it true afterwards can be put down to this
        // purchase and not to the one before.
        data->isCoinChanged = false;
        // Boxes pile up over the cases, so each case compares with the count just before it: one
        // more for "EN", the same count for "XX".
        size_t boxes = harness.messageBoxes().size();
        int before = data->getUserCoin();
        std::thread host([&] { HostCallbacks::nativePaySuccess(c.amount); });
        host.join();
        EXPECT_EQ(data->getUserCoin(), before) << "nothing changes on the host thread";
        // The frame step is what moves the purchase into the balance: for the first row the coins
        // go from before to before + 945 here.
        harness.step();
        EXPECT_EQ(data->getUserCoin(), before + c.amount);
        EXPECT_TRUE(data->isCoinChanged);
        if (c.text == nullptr) {
            EXPECT_EQ(harness.messageBoxes().size(), boxes);
        } else {
            ASSERT_EQ(harness.messageBoxes().size(), boxes + 1);
            EXPECT_EQ(harness.messageBoxes().back().text, c.text);
            EXPECT_EQ(harness.messageBoxes().back().title, c.title);
        }
    }
}

TEST_F(HostBridge, PurchasesFromHostThreadsWhileFramesRunBalanceTheLedger) {
    GameData* data = GameData::getInstance();
    data->languageCode = "EN";
    const int start = data->getUserCoin();
    constexpr int kThreads = 8, kEach = 250;
    // Counts the host threads still paying. The main thread reads it while they lower it, so it
    // has to be atomic.
    std::atomic<int> paying{kThreads};
    std::atomic<int> recorded{0};
    std::vector<std::thread> hosts;
    int credits = 0;
    for (int t = 0; t < kThreads; ++t) {
        // Adds up the expected total on the main thread with the formula the host thread uses.
        // Amounts run from 1 to 9: t = 7, i = 249 gives 1 + 256 % 9 = 5. Change both places
        // together.
        for (int i = 0; i < kEach; ++i) credits += 1 + (t + i) % 9;
        // t is captured by value because the loop goes on changing it while the thread runs; the
        // two atomics are shared by reference.
        hosts.emplace_back([t, &paying, &recorded] {
            // The comparison yields 0 or 1, so recorded counts the purchases that were reported as
            // Recorded.
            for (int i = 0; i < kEach; ++i)
                recorded +=
                    HostCallbacks::nativePaySuccess(1 + (t + i) % 9) == HostCallbacks::Delivery::Recorded;
            --paying;
        });
    }
    // Frames run, and credit, while the hosts pay.
    while (paying > 0) harness.step();
    for (auto& h : hosts) h.join();
    // A purchase can arrive after the last frame in the loop has done its crediting and before
    // paying is seen as 0; one more frame after the joins picks it up.
    harness.step();
    EXPECT_EQ(recorded, kThreads * kEach);
    EXPECT_EQ(data->getUserCoin(), start + credits);
    EXPECT_EQ(harness.messageBoxes().size(), size_t(kThreads * kEach));
    // With the exact balance above, an empty record means that purchases are taken out of the
    // store once credited, and are not left there to be credited again.
    EXPECT_TRUE(harness.store().recordedPurchases().empty());
}

}  // namespace
