/*
 * Drives a DesktopHost the way the game does, by calling static Java methods by name and signature
 * over a NativeHostBridge, and checks its answers, notices, purchases, ads and links. Coins travel
 * back through the callback given to the constructor, and the Delivery it returns decides whether
 * the host delivers the same purchase again. Most tests use the recording options and move time
 * themselves with advance() or completePending(). Two leave recording off and wait for the host's
 * own thread, so what their callbacks touch is guarded by a mutex.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/NativeHostBridge.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/OwnTexts.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/HostMethods.h"

namespace {

using host::DesktopHost;
using host::DesktopHostOptions;

// The host registers its methods under this class, so lookups in the tests must name the same one.
const char* const kClass = AppActivityClassName;

using test::callHost;
using test::kHostMethods;

// Every delivery, answered from `answers` in turn (Recorded once they run out).
struct Recorded {
    // Holds the coins of each delivery, whatever was answered, so a purchase delivered twice shows
    // up as two entries.
    std::vector<int> credits;
    std::deque<host::Delivery> answers;
    // The callback keeps a pointer to this object, so a Recorded has to outlive its host. The
    // tests declare it before the host for that reason.
    DesktopHost::PaySuccess callback() {
        return [this](int coins) {
            credits.push_back(coins);
            if (answers.empty()) return host::Delivery::Recorded;
            const host::Delivery answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

// As the game wires it: recording, the notices in the game's words.
DesktopHostOptions recording() {
    DesktopHostOptions options;
    options.classPath = kClass;
    options.recording = true;
    // Turns a notice's key into the text shown. Without it the overlay's notice stays empty and
    // the key goes to the log.
    options.words = hostText;
    return options;
}

TEST(DesktopHost, AnswersEveryHostMethodByNameAndSignature) {
    engine::NativeHostBridge bridge;
    Recorded paid;
    DesktopHostOptions options = recording();
    options.installed = {"Alder", "Birch"};
    options.newVersion = 3;
    DesktopHost host(bridge, options, paid.callback());

    for (const test::HostMethod& m : kHostMethods) {
        SCOPED_TRACE(m.name);
        // Without this the names of earlier calls would still be in the list, which must hold this
        // one call alone.
        host.clearCalls();
        callHost(bridge, m.name, m.signature, "posted text");
        ASSERT_EQ(host.callNames(), std::vector<std::string>{m.name});
        // The same name under another signature is not the host's method.
        engine::JavaMethodInfo info;
        EXPECT_FALSE(bridge.getStaticMethodInfo(info, kClass, m.name, "(I)V"));
    }
    // Only the table's last method is left in the list. It takes no text, so the text handed to
    // callHost must not show up as its argument.
    EXPECT_EQ(host.calls().front().argument, "");
    // Local references made for the string arguments must have been released, or they would pile
    // up with each call.
    EXPECT_EQ(bridge.env()->liveLocalRefs(), 0u);
}

TEST(DesktopHost, AnswersFromItsOptions) {
    engine::NativeHostBridge bridge;
    Recorded paid;
    DesktopHostOptions options = recording();
    options.installed = {"Alder", "Birch"};
    options.newVersion = 2;
    options.network = false;
    DesktopHost host(bridge, options, paid.callback());

    EXPECT_EQ(callHost(bridge, "isNetwork", "()Z"), 0);
    EXPECT_EQ(callHost(bridge, "IsNewVersionAvailable", "()I"), 2);
    // One method per title, with the title as the end of its name. The answer is 1 just for the
    // titles listed in options.installed.
    const std::pair<const char*, int> installed[] = {
        {"Rowan", 0}, {"Hazel", 0}, {"Willow", 0}, {"Cedar", 0},
        {"Larch", 0}, {"Maple", 0}, {"Alder", 1},  {"Birch", 1},
    };
    for (const auto& [title, answer] : installed) {
        SCOPED_TRACE(title);
        EXPECT_EQ(callHost(bridge, std::string("IsDownloadProject") + title, "()I"), answer);
    }
    // The answer follows the host's present state and not the options it was built with.
    host.setNetwork(true);
    EXPECT_EQ(callHost(bridge, "isNetwork", "()Z"), 1);

    // These characters take several bytes each, so the text shows whether it survives the way
    // through a Java string unchanged.
    callHost(bridge, "FBPostWithDialog", "(Ljava/lang/String;)V", "나의 점수 — 我的分數");
    EXPECT_EQ(host.calls().back().argument, "나의 점수 — 我的分數");
    EXPECT_NE(host.overlay().notice.find("나의 점수"), std::string::npos);
}

TEST(DesktopHost, SandboxPurchaseCreditsItsPackOnce) {
    const std::pair<const char*, int> packs[] = {
        {"buy300Coins", 300},   {"buy945Coins", 945},     {"buy1725Coins", 1725},
        {"buy3750Coins", 3750}, {"buy13500Coins", 13500}, {"buy60000Coins", 60000},
    };
    for (const auto& [method, coins] : packs) {
        SCOPED_TRACE(method);
        // A new bridge, host and record for each pack, so no credit or pending purchase carries
        // over to the next.
        engine::NativeHostBridge bridge;
        Recorded paid;
        DesktopHost host(bridge, recording(), paid.callback());
        callHost(bridge, method, "()V");
        EXPECT_TRUE(paid.credits.empty()) << "a purchase completes later, not inside the call";
        // The first call delivers the one waiting purchase. It is answered Recorded, so the second
        // call finds nothing.
        EXPECT_EQ(host.completePending(), 1u);
        EXPECT_EQ(host.completePending(), 0u);
        EXPECT_EQ(paid.credits, std::vector<int>{coins});
    }
}

TEST(DesktopHost, APurchaseIsDeliveredAgainUntilTheGameStoresOrRefusesIt) {
    struct Case {
        const char* name;
        std::deque<host::Delivery> answers;
        // Host times of the deliveries: the first after the purchase's 0.4 s, then 2, 4, 8 ... s apart.
        std::vector<double> at;
        // Coins paid for but neither stored nor refused. A refusal settles a purchase too, so it
        // leaves 0.
        int undeliveredAtEnd;
    };
    using D = host::Delivery;
    // The wait doubles after each Retry and stops growing at 60 s: 0.4 + 2 = 2.4, + 4 = 6.4, + 8 =
    // 14.4, + 16 = 30.4, + 32 = 62.4. The next wait would be 64 s but is cut to 60, giving 122.4
    // and then 182.4.
    const Case cases[] = {
        {"stored at once", {D::Recorded}, {0.4}, 0},
        {"stored at the third delivery", {D::Retry, D::Retry, D::Recorded}, {0.4, 2.4, 6.4}, 0},
        {"refused", {D::Refused}, {0.4}, 0},
        {"refused once delivered again", {D::Retry, D::Refused}, {0.4, 2.4}, 0},
        {"never stored: a minute apart at most",
         {D::Retry, D::Retry, D::Retry, D::Retry, D::Retry, D::Retry, D::Retry, D::Retry},
         {0.4, 2.4, 6.4, 14.4, 30.4, 62.4, 122.4, 182.4},
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::NativeHostBridge bridge;
        std::vector<double> at;
        std::deque<D> answers = c.answers;
        // The test's own clock, which the callback reads to stamp a delivery. It has to be set
        // before each call that may deliver.
        double now = 0;
        DesktopHost host(bridge, recording(), [&](int coins) {
            EXPECT_EQ(coins, 300);
            at.push_back(now);
            if (answers.empty()) return D::Retry;
            const D answer = answers.front();
            answers.pop_front();
            return answer;
        });
        callHost(bridge, "buy300Coins", "()V");
        // completePending() delivers without waiting, so the clock is put by hand to the moment
        // the purchase would have completed.
        now = 0.4;
        EXPECT_EQ(host.completePending(), 1u) << "only what was waiting: a redelivery comes later";
        if (c.answers.front() == D::Retry) {
            EXPECT_EQ(host.overlay().notice, "The store keeps 300 coins until the game can save them");
        }
        // 1830 steps of 0.1 s end at 183.4, past the eighth delivery at 182.4 and well before a
        // ninth at 242.4. The clock is moved before advance(), so a delivery is stamped with the
        // end of its step, up to 0.1 s late. The tolerance of 0.11 allows for that and for
        // rounding.
        for (int step = 1; step <= 1830; ++step) {
            now = 0.4 + step * 0.1;
            host.advance(0.1);
        }
        ASSERT_EQ(at.size(), c.at.size());
        for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], c.at[i], 0.11) << "delivery " << i;
        EXPECT_EQ(host.undeliveredCoins(), c.undeliveredAtEnd);
    }
}

TEST(DesktopHost, APurchaseNotStoredIsDeliveredAgainOnTheHostThread) {
    engine::NativeHostBridge bridge;
    // The mutex, the condition and the counter are declared before the host, so they are still
    // alive while its thread may run the callback.
    std::mutex mutex;
    std::condition_variable done;
    int deliveries = 0;
    DesktopHostOptions options;
    // Recording stays at its default here, so the host's own thread completes the purchase and
    // nothing calls advance(). The short times keep the test quick.
    options.classPath = kClass;
    options.purchaseSeconds = 0.01;
    options.redeliverSeconds = 0.01;
    DesktopHost host(bridge, options, [&](int) {
        std::lock_guard lock(mutex);
        // Notifying before the count goes up is fine, because the waiter needs the mutex to look
        // at it and the callback holds that until it returns.
        done.notify_all();
        return ++deliveries < 3 ? host::Delivery::Retry : host::Delivery::Recorded;
    });
    callHost(bridge, "buy945Coins", "()V");
    std::unique_lock lock(mutex);
    // The predicate also covers deliveries made before the wait began. Ten seconds is only the
    // limit for a failing run.
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return deliveries == 3; }));
    // The count reaches 3 inside the callback, before the host has seen the answer Recorded. The
    // coins may therefore still count as undelivered for a moment, and the loop polls for up to
    // about ten seconds.
    lock.unlock();
    // Once stored, nothing is left to deliver.
    for (int i = 0; i < 10000 && host.undeliveredCoins() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(host.undeliveredCoins(), 0);
    EXPECT_EQ(host.pendingCount(), 0u);
}

TEST(DesktopHost, PurchaseCompletesOnTheHostThread) {
    engine::NativeHostBridge bridge;
    std::mutex mutex;
    std::condition_variable done;
    std::vector<int> credits;
    // Written by the callback and read by the test, both under the mutex.
    std::thread::id creditThread;
    DesktopHostOptions options;
    options.classPath = kClass;
    options.purchaseSeconds = 0.01;
    DesktopHost host(bridge, options, [&](int coins) {
        std::lock_guard lock(mutex);
        credits.push_back(coins);
        creditThread = std::this_thread::get_id();
        done.notify_all();
        return host::Delivery::Recorded;
    });
    callHost(bridge, "buy945Coins", "()V");
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return !credits.empty(); }));
    EXPECT_EQ(credits, std::vector<int>{945});
    // The coins arrive on another thread than the one that made the purchase, so a callback must
    // not count on running on the caller's thread.
    EXPECT_NE(creditThread, std::this_thread::get_id());
}

TEST(DesktopHost, AdsAndFacebookFollowTheirTimers) {
    engine::NativeHostBridge bridge;
    Recorded paid;
    DesktopHostOptions options = recording();
    DesktopHost host(bridge, options, paid.callback());

    callHost(bridge, "showAd", "()V");
    EXPECT_TRUE(host.overlay().bannerVisible);
    callHost(bridge, "hideAd", "()V");
    EXPECT_FALSE(host.overlay().bannerVisible);

    callHost(bridge, "displayInterstitial", "()V");
    EXPECT_TRUE(host.overlay().interstitialShowing);
    // An interstitial ends in two ways: dismissed as by a tap, or, when shown again below, by its
    // timer running out.
    host.dismissInterstitial();
    EXPECT_FALSE(host.overlay().interstitialShowing);
    callHost(bridge, "displayInterstitial", "()V");
    host.advance(options.interstitialSeconds);
    EXPECT_FALSE(host.overlay().interstitialShowing) << "an untapped interstitial closes on its own";

    callHost(bridge, "showUnityAds", "()V");
    EXPECT_TRUE(host.overlay().videoShowing);
    // Half of the video is no reason for a reward. The second advance() goes past the end, and the
    // coins must arrive exactly once.
    host.advance(options.videoSeconds / 2);
    EXPECT_TRUE(host.overlay().videoShowing);
    EXPECT_TRUE(paid.credits.empty());
    host.advance(options.videoSeconds);
    EXPECT_FALSE(host.overlay().videoShowing);
    EXPECT_EQ(paid.credits, std::vector<int>{options.videoReward});

    EXPECT_EQ(callHost(bridge, "getIsFBLogined", "()Z"), 0);
    callHost(bridge, "FBLogin", "()V");
    EXPECT_EQ(callHost(bridge, "getIsFBLogined", "()Z"), 0) << "the login takes a moment";
    host.advance(options.loginSeconds);
    EXPECT_EQ(callHost(bridge, "getIsFBLogined", "()Z"), 1);
}

TEST(DesktopHost, LinksShowWhatAPhoneWouldOpenAndLogItAtTheDefaultLevel) {
    engine::NativeHostBridge bridge;
    DesktopHost host(bridge, recording(), {});
    std::vector<std::string> infoLines;
    // The sink refers to infoLines, a local of this test, so the previous sink has to be put back
    // before the test ends.
    engine::LogSink previous = engine::setLogSink([&](const engine::LogLine& line) {
        if (line.level >= engine::LogLevel::Info) infoLines.push_back(line.text);
    });
    const std::pair<const char*, const char*> kCases[] = {
        {"DownloadProjectAlder", "Would open the store page of Alder"},
        {"DownloadProjectLumo", "Would open the store page of Lumo"},
        {"LikeOnFB", "Would open the fan page on Facebook"},
        {"ShareOnAndroid", "Would open the share sheet"},
        {"OpenMoreGame", "Would open the store's list of the maker's games"},
        {"FBInviteFriend", "Would open the Facebook friend invitation"},
    };
    for (const auto& [method, notice] : kCases) {
        SCOPED_TRACE(method);
        infoLines.clear();
        callHost(bridge, method, "()V");
        EXPECT_EQ(host.overlay().notice, notice);
        EXPECT_EQ(infoLines, std::vector<std::string>{std::string("host: ") + notice});
        // Lets the notice run out. Otherwise the next one would queue behind it and the overlay
        // would still show the old text.
        host.advance(3.0);
    }
    engine::setLogSink(previous);
}

TEST(DesktopHost, WithoutTheGamesWordsANoticeIsOnlyLogged) {
    engine::NativeHostBridge bridge;
    DesktopHostOptions options = recording();
    // With no words to look up, the log line is made of the notice's key and its argument:
    // "notice.storePage Alder".
    options.words = nullptr;
    DesktopHost host(bridge, options, {});
    std::vector<std::string> infoLines;
    engine::LogSink previous = engine::setLogSink([&](const engine::LogLine& line) {
        if (line.level >= engine::LogLevel::Info) infoLines.push_back(line.text);
    });
    callHost(bridge, "DownloadProjectAlder", "()V");
    engine::setLogSink(previous);
    EXPECT_EQ(host.overlay().notice, "");
    EXPECT_EQ(infoLines, std::vector<std::string>{"host: notice.storePage Alder"});
}

TEST(DesktopHost, NoticesFadeAfterAFewSecondsAndQueue) {
    engine::NativeHostBridge bridge;
    DesktopHostOptions options = recording();
    DesktopHost host(bridge, options, {});
    // Two notices in a row: the second waits until the first has had its full time.
    callHost(bridge, "FBInviteFriend", "()V");
    callHost(bridge, "FBPostWithDialog", "(Ljava/lang/String;)V", "score");
    host.advance(1.0);
    EXPECT_EQ(host.overlay().notice, "Would open the Facebook friend invitation");
    EXPECT_EQ(host.overlay().noticeOpacity, 1.0f);
    // After the first second this leaves 0.25 s. The fade takes the last half second, so the
    // opacity is 0.25 / 0.5 = 0.5.
    host.advance(options.noticeSeconds - 1.25);  // a quarter of a second left: half faded
    EXPECT_NEAR(host.overlay().noticeOpacity, 0.5f, 1e-3);
    host.advance(0.25);
    EXPECT_EQ(host.overlay().notice, "Would post on Facebook: score") << "the next one follows";
    EXPECT_EQ(host.overlay().noticeOpacity, 1.0f);
    // The second notice's time starts when it appears and not when it was queued, so one full
    // noticeSeconds is needed to end it.
    host.advance(options.noticeSeconds);
    EXPECT_EQ(host.overlay().notice, "");
    EXPECT_EQ(host.overlay().noticeOpacity, 0.0f);
}

TEST(DesktopHost, UnregistersItsMethodsWhenDestroyed) {
    // The bridge outlives the host here. A method left registered would let a later call reach a
    // host that is gone.
    engine::NativeHostBridge bridge;
    { DesktopHost host(bridge, recording(), {}); }
    engine::JavaMethodInfo info;
    EXPECT_FALSE(bridge.getStaticMethodInfo(info, kClass, "isNetwork", "()Z"));
}

}  // namespace
