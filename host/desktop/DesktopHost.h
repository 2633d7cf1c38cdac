#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/services/NativeHostBridge.h"
#include "engine/services/PurchaseDelivery.h"

namespace host {

struct DesktopHostOptions {
    // The class path to register every method under: the one the game calls (its
    // AppActivityClassName), given by whoever wires the host to the game. Empty registers nothing.
    std::string classPath;
    bool network = true;
    int newVersion = 0;               // IsNewVersionAvailable
    std::set<std::string> installed;  // {"Alder", "Birch"}: IsDownloadProjectAlder and ...Birch answer 1
    // Recording mode (tests, headless runs, the browser): no host thread; what would complete later
    // waits until completePending() or advance() moves the host's clock past it.
    bool recording = false;
    double purchaseSeconds = 0.4;      // sandbox store
    double loginSeconds = 0.5;         // Facebook login
    double interstitialSeconds = 3.0;  // shown until tapped or this long
    double videoSeconds = 2.0;
    int videoReward = 10;  // coins credited when a video ad has played
    // A purchase the game could not store is delivered again after this long, then after twice as
    // long each time, up to a minute: a real store re-delivers what was not acknowledged.
    double redeliverSeconds = 2.0;
    double noticeSeconds = 3.0;  // how long one host notice shows, its fade included
    // The words of a notice in the player's language, by id ("notice.storePage") and detail (a
    // title, a post); whoever wires the host to the game gives the game's own texts. The host has no
    // words of its own: unset, a notice is only logged.
    std::function<std::string(std::string_view id, std::string_view detail)> words;
};

// One call the game made into the host.
struct HostCall {
    std::string name;
    std::string argument;  // the text of FBPostWithDialog; "" otherwise
    double time = 0;       // seconds since the host was made
};

// What the platform draws over the scene for the host: ad placeholders and a line of host notice.
struct HostOverlay {
    bool bannerVisible = false;
    bool interstitialShowing = false;
    bool videoShowing = false;
    // What a phone would do now (a Facebook post or invite, a store page, the share sheet); "" for
    // none. Notices show one at a time, in order, each for a few seconds.
    std::string notice;
    float noticeOpacity = 0;  // 1, falling to 0 over the notice's last half second
};

// What the game answers when the host delivers a purchase.
using Delivery = engine::PurchaseDelivery;

// The host activity on the desktop: every host method registered natively on a NativeHostBridge.
// Completed purchases and video rewards reach the game through `paySuccess`, called on the host's own
// thread (or, in recording mode, on the thread that completes them). One the game could not store is
// delivered again later, until it is stored or the host is destroyed (logged).
class DesktopHost {
public:
    using PaySuccess = std::function<Delivery(int coins)>;

    // `bridge` must outlive the host; the methods are unregistered when the host is destroyed.
    DesktopHost(engine::NativeHostBridge& bridge, DesktopHostOptions options, PaySuccess paySuccess);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // ---- record (thread-safe)
    [[nodiscard]] std::vector<HostCall> calls() const;
    [[nodiscard]] std::vector<std::string> callNames() const;
    [[nodiscard]] size_t count(std::string_view name) const;
    void clearCalls();

    // ---- state
    [[nodiscard]] HostOverlay overlay() const;
    [[nodiscard]] bool isLoggedIn() const;
    // A tap on the interstitial placeholder closes it.
    void dismissInterstitial();
    // Queues the notice `id` with its detail in the words of DesktopHostOptions::words (logged at
    // once); one already waiting is not queued twice.
    void notify(std::string_view id, std::string_view detail = {});
    // The words for `id` ("" without any).
    [[nodiscard]] std::string words(std::string_view id, std::string_view detail = {}) const;
    void setNetwork(bool on);
    void setNewVersion(int value);
    void setInstalled(std::set<std::string> titles);

    // ---- recording mode
    // Runs what is waiting (purchases, login, ends of ads) now, on the calling thread; returns how many.
    size_t completePending();
    // Moves the host's clock on and runs what falls due, in order.
    size_t advance(double seconds);
    [[nodiscard]] size_t pendingCount() const;
    // Coins of completed purchases (and rewards) the game has not stored yet; they wait for redelivery.
    [[nodiscard]] int undeliveredCoins() const;

private:
    struct Task {
        double due;
        uint64_t order;
        std::function<void()> run;
    };

    void registerMethods();
    void record(const std::string& name, const std::string& argument = {});
    // Caller holds mutex_: drops the notices whose time is over at host time `t`.
    void expireNotices(double t) const;
    double hostTime() const;  // caller holds mutex_
    void later(double seconds, std::function<void()> task);
    // Hands a completed purchase or reward to the game; when it is not stored, schedules the next
    // attempt after `retrySeconds`. `again`: an earlier attempt was not stored.
    void deliver(int coins, double retrySeconds, bool again);
    void workerLoop();
    double now() const;
    // The first task due by `until` among those ordered before `before`.
    bool takeDue(double until, Task& task, uint64_t before = UINT64_MAX);

    engine::NativeHostBridge& bridge_;
    DesktopHostOptions options_;
    PaySuccess paySuccess_;
    std::chrono::steady_clock::time_point start_;
    std::vector<std::pair<std::string, std::string>> registered_;  // name, signature

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<HostCall> calls_;
    std::vector<Task> tasks_;
    uint64_t taskOrder_ = 0;
    double virtualTime_ = 0;  // recording mode clock
    uint64_t interstitialId_ = 0;
    HostOverlay overlay_;
    // Expired lazily, also by overlay(): the notices follow the host's clock.
    mutable std::deque<std::string> notices_;  // the first one shows
    mutable double noticeSince_ = 0;           // host time the first one began to show
    bool loggedIn_ = false;
    int undeliveredCoins_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace host
