/*
 * Stands in for the phone's host activity: calls from the game arrive through methods registered
 * on the bridge, are recorded, and either answer at once or queue a task for later. Tasks sit in
 * one list, run by a worker thread on real time or, in recording mode, by completePending and
 * advance on a virtual clock. Finished purchases and video rewards go through deliver, which
 * queues itself again while the game answers Retry. mutex_ guards the state shared between threads
 * and is not recursive, so tasks and callbacks into the game run with it released.
 */
#include "host/desktop/DesktopHost.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"

namespace host {

namespace {

struct Pack {
    const char* method;
    int coins;
};
// Each entry becomes one bridge method of exactly this name, and its coins are the amount handed
// to the game.
constexpr Pack kPacks[] = {
    {"buy300Coins", 300},   {"buy945Coins", 945},     {"buy1725Coins", 1725},
    {"buy3750Coins", 3750}, {"buy13500Coins", 13500}, {"buy60000Coins", 60000},
};

// Appended to IsDownloadProject to form the method name, and looked up as they stand in
// options_.installed.
constexpr const char* kInstallChecks[] = {"Rowan", "Hazel", "Willow", "Cedar",
                                          "Larch", "Maple", "Alder",  "Birch"};
constexpr const char* kStorePages[] = {"Alder", "Birch", "Cedar", "Hazel", "Maple", "Lumo"};
struct Link {
    const char* method;
    const char* notice;  // the id of its words
};
// The registered callbacks keep references to these entries, so the table must live as long as the
// program.
constexpr Link kLinks[] = {
    {"LikeOnFB", "notice.fanPage"},
    {"ShareOnAndroid", "notice.shareSheet"},
    {"OpenMoreGame", "notice.makersGames"},
};
constexpr double kNoticeFadeSeconds = 0.5;
constexpr double kLongestRedeliverSeconds = 60;

}  // namespace

DesktopHost::DesktopHost(engine::NativeHostBridge& bridge, DesktopHostOptions options, PaySuccess paySuccess)
    : bridge_(bridge),
      options_(std::move(options)),
      paySuccess_(std::move(paySuccess)),
      start_(std::chrono::steady_clock::now()) {
    if (options_.classPath.empty())
        engine::logError("host: no activity class path given; no host method is registered");
    else
        registerMethods();
    if (!options_.recording) {
        worker_ = std::thread([this] { workerLoop(); });
    }
}

// The worker is joined first because a running task may still use the host and the game's
// callback. Tasks still queued are dropped unrun, and the count logged at the end covers only
// credits that were tried and answered with Retry.
DesktopHost::~DesktopHost() {
    {
        // Set under the lock so the worker cannot test the flag, miss the wake-up and then sleep
        // on.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    for (const auto& [name, signature] : registered_) {
        bridge_.unregister(options_.classPath, name, signature);
    }
    if (undeliveredCoins_ > 0)
        engine::logError(
            "host: %d coins of completed purchases were never stored by the game; a real store "
            "delivers them again at the next launch",
            undeliveredCoins_);
}

double DesktopHost::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void DesktopHost::record(const std::string& name, const std::string& argument) {
    if (argument.empty()) {
        engine::log("host: %s", name.c_str());
    } else {
        engine::log("host: %s(\"%s\")", name.c_str(), argument.c_str());
    }
    std::lock_guard lock(mutex_);
    // Stamped with real time even in recording mode, unlike the tasks and notices. Taking the
    // stamp under the lock keeps the list in time order.
    calls_.push_back({name, argument, now()});
}

double DesktopHost::hostTime() const {
    return options_.recording ? virtualTime_ : now();
}

std::string DesktopHost::words(std::string_view id, std::string_view detail) const {
    return options_.words ? options_.words(id, detail) : std::string();
}

void DesktopHost::notify(std::string_view id, std::string_view detail) {
    // The words callback runs before the lock is taken, so it may call back into the host.
    const std::string text = words(id, detail);
    if (text.empty()) {
        engine::logTagged(engine::LogLevel::Info, "lumo", "host: %.*s %.*s", int(id.size()), id.data(),
                          int(detail.size()), detail.data());
        return;
    }
    engine::logTagged(engine::LogLevel::Info, "lumo", "host: %s", text.c_str());
    std::lock_guard lock(mutex_);
    const double t = hostTime();
    // Drops finished notices first, so that one no longer showing does not block the same text
    // from being queued again.
    expireNotices(t);
    if (std::find(notices_.begin(), notices_.end(), text) != notices_.end()) return;
    // Only a notice entering an empty queue starts the clock; otherwise the time belongs to the
    // one in front.
    if (notices_.empty()) noticeSince_ = t;
    notices_.push_back(text);
}

void DesktopHost::expireNotices(double t) const {
    // Each notice begins when the one before it ends.
    const double span = std::max(0.1, options_.noticeSeconds);
    // Advances by whole spans instead of jumping to t, so a late call still gives the right place
    // in the queue. With a span of 3, a start of 10 and two notices, t = 14 drops the first and
    // leaves the second 2 seconds.
    while (!notices_.empty() && t >= noticeSince_ + span) {
        notices_.pop_front();
        noticeSince_ += span;
    }
}

// Makes one attempt and queues the next on Retry. A credit enters undeliveredCoins_ at its first
// Retry and leaves it once, when a later attempt is stored or refused, so further retries do not
// count it twice. Without a callback nothing is handed over or counted.
void DesktopHost::deliver(int coins, double retrySeconds, bool again) {
    if (!paySuccess_) return;
    const Delivery answer = paySuccess_(coins);
    if (answer != Delivery::Retry) {
        if (answer == Delivery::Recorded)
            engine::log("host: the game stored the credit of %d coins", coins);
        else
            engine::logError("host: the game refused a credit of %d coins; it is not delivered again", coins);
        if (again) {
            std::lock_guard lock(mutex_);
            undeliveredCoins_ -= coins;
        }
        return;
    }
    engine::logWarning("host: the game could not store the credit of %d coins; delivering it again in %g s",
                       coins, retrySeconds);
    if (!again) {
        {
            std::lock_guard lock(mutex_);
            undeliveredCoins_ += coins;
        }
        // Sent only for the first failed attempt. notify locks mutex_ itself, so the block above
        // has to end before it.
        notify("notice.purchaseKept", std::to_string(coins));
    }
    // Starting from 2 seconds the waits are 2, 4, 8, 16, 32 and then 60 each time.
    const double next = std::min(retrySeconds * 2, kLongestRedeliverSeconds);
    later(retrySeconds, [this, coins, next] { deliver(coins, next, true); });
}

void DesktopHost::later(double seconds, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        double base = options_.recording ? virtualTime_ : now();
        // A negative delay counts as none. The rising order number settles ties between equal due
        // times and tells completePending which tasks are new.
        tasks_.push_back({base + std::max(0.0, seconds), taskOrder_++, std::move(task)});
    }
    // Wakes the worker even when it is sleeping towards another task, since this one may be due
    // sooner.
    wake_.notify_all();
}

// Scans the whole list, which is not kept sorted, for the earliest due time and, among equals, the
// lowest order. The task is moved out and erased, so the caller can release the lock before
// running it.
bool DesktopHost::takeDue(double until, Task& task, uint64_t before) {
    // Caller holds mutex_.
    auto first = tasks_.end();
    for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
        if (it->order >= before) continue;
        if (first == tasks_.end() || it->due < first->due ||
            (it->due == first->due && it->order < first->order))
            first = it;
    }
    if (first == tasks_.end() || first->due > until) {
        return false;
    }
    task = std::move(*first);
    tasks_.erase(first);
    return true;
}

void DesktopHost::workerLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        Task task;
        if (takeDue(now(), task)) {
            // Tasks lock mutex_ themselves, directly or through later and deliver, and would
            // deadlock if it were still held here.
            lock.unlock();
            task.run();
            lock.lock();
            continue;
        }
        if (tasks_.empty()) {
            wake_.wait(lock);
        } else {
            double next = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
                              return a.due < b.due;
                          })->due;
            // A wake-up proves nothing by itself: the loop checks the flag and the due times
            // again, so an early one does no harm.
            wake_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, next - now())));
        }
    }
}

size_t DesktopHost::completePending() {
    size_t ran = 0;
    uint64_t waiting;
    {
        std::lock_guard lock(mutex_);
        // Marks the end of the present queue. If the next order is 5, tasks 0 to 4 run here and a
        // redelivery numbered 5 stays queued.
        waiting = taskOrder_;
    }
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            // Only what was waiting: a purchase delivered again is due later, not in this call.
            if (!takeDue(std::numeric_limits<double>::infinity(), task, waiting)) {
                return ran;
            }
            // The clock follows the tasks but never turns back, and whatever a task schedules is
            // timed from here.
            virtualTime_ = std::max(virtualTime_, task.due);
        }
        task.run();
        ++ran;
    }
}

// Runs tasks due within the step, including those queued during it. From 10, advance(5) with a
// purchase due at 12 that keeps failing tries it at 12 and 14, leaves the next try at 18 and ends
// at 15. A task can already be overdue, since completePending may move the clock past a redelivery
// it leaves waiting; it then runs at the starting time, not before it.
size_t DesktopHost::advance(double seconds) {
    double from, until;
    {
        std::lock_guard lock(mutex_);
        from = virtualTime_;
        virtualTime_ += seconds;
        until = virtualTime_;
    }
    size_t ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (!takeDue(until, task)) {
                // Puts the clock at the end of the step, since the last task may have left it
                // earlier.
                virtualTime_ = until;
                return ran;
            }
            // A task runs at its own time, so what it schedules (a purchase delivered again) keeps its
            // spacing.
            virtualTime_ = std::max(from, task.due);
        }
        task.run();
        ++ran;
    }
}

size_t DesktopHost::pendingCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

int DesktopHost::undeliveredCoins() const {
    std::lock_guard lock(mutex_);
    return undeliveredCoins_;
}

std::vector<HostCall> DesktopHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> DesktopHost::callNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& call : calls_) {
        names.push_back(call.name);
    }
    return names;
}

size_t DesktopHost::count(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const HostCall& call) { return call.name == name; }));
}

void DesktopHost::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

HostOverlay DesktopHost::overlay() const {
    std::lock_guard lock(mutex_);
    // The notice and its opacity are filled in on this copy only; overlay_ itself carries just the
    // ad flags.
    HostOverlay out = overlay_;
    const double t = hostTime();
    expireNotices(t);
    if (!notices_.empty()) {
        out.notice = notices_.front();
        // Seconds left for the front notice. Begun at 10 with a span of 3, it has 0.2 left at
        // 12.8, giving an opacity of 0.2 / 0.5 = 0.4.
        const double left = noticeSince_ + std::max(0.1, options_.noticeSeconds) - t;
        out.noticeOpacity = float(std::clamp(left / kNoticeFadeSeconds, 0.0, 1.0));
    }
    return out;
}

bool DesktopHost::isLoggedIn() const {
    std::lock_guard lock(mutex_);
    return loggedIn_;
}

// The timer of the ad stays queued. When it fires it clears the flag again, or does nothing if a
// newer interstitial has taken over.
void DesktopHost::dismissInterstitial() {
    std::lock_guard lock(mutex_);
    overlay_.interstitialShowing = false;
}

// This setter and the two after it write options_ under mutex_ because the registered methods read
// the same fields under it. The game sees the new value at its next query.
void DesktopHost::setNetwork(bool on) {
    std::lock_guard lock(mutex_);
    options_.network = on;
}

void DesktopHost::setNewVersion(int value) {
    std::lock_guard lock(mutex_);
    options_.newVersion = value;
}

void DesktopHost::setInstalled(std::set<std::string> titles) {
    std::lock_guard lock(mutex_);
    options_.installed = std::move(titles);
}

void DesktopHost::registerMethods() {
    const std::string& cls = options_.classPath;
    auto addVoid = [&](const std::string& name, std::function<void()> fn) {
        bridge_.registerVoid(cls, name, [this, name, fn = std::move(fn)] {
            record(name);
            if (fn) {
                fn();
            }
        });
        registered_.emplace_back(name, "()V");
    };
    auto addBool = [&](const std::string& name, std::function<bool()> fn) {
        bridge_.registerBool(cls, name, [this, name, fn = std::move(fn)] {
            record(name);
            return fn();
        });
        registered_.emplace_back(name, "()Z");
    };
    auto addInt = [&](const std::string& name, std::function<int()> fn) {
        bridge_.registerInt(cls, name, [this, name, fn = std::move(fn)] {
            record(name);
            return fn();
        });
        registered_.emplace_back(name, "()I");
    };

    // Facebook: the login completes after a delay; the game polls getIsFBLogined.
    addVoid("FBLogin", [this] {
        // Until this task runs getIsFBLogined answers false; afterwards it stays true for the life
        // of the host.
        later(options_.loginSeconds, [this] {
            std::lock_guard lock(mutex_);
            loggedIn_ = true;
        });
    });
    addBool("getIsFBLogined", [this] { return isLoggedIn(); });
    // Registered without a helper because it takes a text, which is recorded along with the name.
    bridge_.registerString(cls, "FBPostWithDialog", [this](const std::string& text) {
        record("FBPostWithDialog", text);
        notify("notice.postOnFacebook", text);
    });
    registered_.emplace_back("FBPostWithDialog", "(Ljava/lang/String;)V");
    addVoid("FBInviteFriend", [this] { notify("notice.inviteFriends"); });

    addBool("isNetwork", [this] {
        std::lock_guard lock(mutex_);
        return options_.network;
    });
    addInt("IsNewVersionAvailable", [this] {
        std::lock_guard lock(mutex_);
        return options_.newVersion;
    });

    // Ads.
    addVoid("showAd", [this] {
        std::lock_guard lock(mutex_);
        overlay_.bannerVisible = true;
    });
    addVoid("hideAd", [this] {
        std::lock_guard lock(mutex_);
        overlay_.bannerVisible = false;
    });
    addVoid("displayInterstitial", [this] {
        uint64_t id;
        {
            std::lock_guard lock(mutex_);
            overlay_.interstitialShowing = true;
            id = ++interstitialId_;
        }
        later(options_.interstitialSeconds, [this, id] {
            std::lock_guard lock(mutex_);
            // With 3 seconds each, an ad shown at 0 and another at 2 leave the first timer without
            // effect at 3, and the second closes at 5.
            if (interstitialId_ == id) {  // a later interstitial keeps its own time
                overlay_.interstitialShowing = false;
            }
        });
    });
    addVoid("showUnityAds", [this] {
        {
            std::lock_guard lock(mutex_);
            overlay_.videoShowing = true;
        }
        later(options_.videoSeconds, [this] {
            {
                std::lock_guard lock(mutex_);
                overlay_.videoShowing = false;
            }
            engine::log("host: video finished, reward %d coins", options_.videoReward);
            // Outside the lock, which deliver takes itself, and after the flag is cleared, so the
            // video is already gone when the game is credited.
            deliver(options_.videoReward, options_.redeliverSeconds, false);
        });
    });

    // Sandbox store: every purchase succeeds.
    for (const Pack& pack : kPacks) {
        // Copied for the task, which runs long after this loop has ended.
        int coins = pack.coins;
        std::string method = pack.method;
        addVoid(method, [this, coins, method] {
            later(options_.purchaseSeconds, [this, coins, method] {
                engine::log("host: %s completed, %d coins", method.c_str(), coins);
                deliver(coins, options_.redeliverSeconds, false);
            });
        });
    }

    for (const char* title : kInstallChecks) {
        std::string name = title;
        // Answers an int, 1 or 0: IsDownloadProjectCedar gives 1 when the installed set holds
        // Cedar.
        addInt(std::string("IsDownloadProject") + title, [this, name] {
            std::lock_guard lock(mutex_);
            return options_.installed.count(name) != 0 ? 1 : 0;
        });
    }
    for (const char* title : kStorePages) {
        // Keeping the bare pointer is enough, as it points to a string literal.
        addVoid(std::string("DownloadProject") + title, [this, title] { notify("notice.storePage", title); });
    }
    for (const Link& link : kLinks) {
        addVoid(link.method, [this, &link] { notify(link.notice); });
    }
}

}  // namespace host
