#pragma once
// The game as the desktop game runs it: launched through its delegate (the title and its logo), the
// desktop host answering every host call and its banner drawn over the scene, on the desktop platform
// (offscreen, or in a window under LUMO_BENCH_WINDOW=1). Frames go through the real event loop:
// events polled, the host advanced, the frame drawn and presented, then paced to 60 Hz so the texture
// cache's workers decode while the frame waits, as they do in the game's own loop. Programs that use
// it add app/HostOverlays.cpp and app/Launch.cpp (bench/CMakeLists.txt).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/HostOverlays.h"
#include "app/Launch.h"
#include "bench/BenchGame.h"
#include "bench/ProcessStats.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Sprite.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/ContentTables.h"
#include "game/data/GameData.h"
#include "host/desktop/DesktopHost.h"

namespace bench {

constexpr float kFrame = 1.0f / 60;
using Clock = std::chrono::steady_clock;

// Sleeps out the rest of a 60 Hz frame that began at `start`.
inline void pace(Clock::time_point start) {
    const auto target = std::chrono::duration<double>(kFrame);
    const auto spent = Clock::now() - start;
    if (spent < target) std::this_thread::sleep_for(target - spent);
}

template <class T>
T* findIn(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (engine::Node* c : node->children())
        if (T* t = findIn<T>(c)) return t;
    return nullptr;
}

// The visible button showing `path` as its normal image under `node`.
inline engine::ImageButton* buttonShowing(engine::Node* node, const std::string& path) {
    if (!node) return nullptr;
    if (auto* b = dynamic_cast<engine::ImageButton*>(node))
        if (b->isVisible() && b->normalImage() && b->normalImage()->texture() &&
            b->normalImage()->texture()->path() == path)
            return b;
    for (engine::Node* c : node->children())
        if (engine::ImageButton* b = buttonShowing(c, path)) return b;
    return nullptr;
}

inline engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size s = node->contentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

// The longest frames of a stretch of play.
struct Longest {
    std::string name;
    double cpuMs = 0;   // main-thread CPU of its longest frame
    double wallMs = 0;  // wall time of its longest frame, the pacing sleep aside
    int frames = 0;
    bool reached = false;
};

class LaunchedGame {
public:
    // `prepare(services)` runs before the launch: a pack laid over the asset root, a store filled.
    explicit LaunchedGame(const std::function<void(BenchServices&)>& prepare = {}) {
        if (prepare) prepare(s);
        platform_ = desktopPlatform(s);
        if (!platform_) return;
        director_ = std::make_unique<engine::Director>(*platform_, s.services);
        host::DesktopHostOptions options;
        options.classPath = AppActivityClassName;
        options.recording = true;  // the host's delays on the frame clock, advanced once a frame
        host_ = std::make_unique<host::DesktopHost>(s.bridge, options, app::paySuccessCallback());
        overlays_ = std::make_unique<app::HostOverlays>(*host_, options.videoSeconds);
        platform_->addOverlay(overlays_.get());
        GameData::getInstance()->resetRunState();
        ContentTables::reset();
        ok_ = app::launchGame(*director_);
    }
    ~LaunchedGame() {
        if (platform_ && overlays_) platform_->removeOverlay(overlays_.get());
        director_.reset();
        host_.reset();
        overlays_.reset();
        platform_.reset();
        GameData::getInstance()->resetRunState();
        ContentTables::reset();
    }
    LaunchedGame(const LaunchedGame&) = delete;
    LaunchedGame& operator=(const LaunchedGame&) = delete;

    [[nodiscard]] bool ok() const { return ok_ && director_; }
    [[nodiscard]] std::string renderer() const { return platform_ ? platform_->rendererName() : "none"; }
    [[nodiscard]] engine::Scene* scene() const { return director_->runningScene(); }
    [[nodiscard]] engine::Director& director() { return *director_; }
    [[nodiscard]] engine::SdlPlatform& platform() { return *platform_; }
    [[nodiscard]] host::DesktopHost& host() { return *host_; }
    template <class T>
    T* on() const {
        return findIn<T>(scene());
    }

    // One frame through the event loop, timed into `into`, then paced.
    void frame(Longest* into = nullptr) {
        const auto start = Clock::now();
        const double cpu = threadCpuSeconds();
        platform_->pollEvents(*director_);
        host_->advance(kFrame);
        director_->tick(kFrame);
        const double cpuMs = (threadCpuSeconds() - cpu) * 1e3;
        const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (trace_ && cpuMs > 8) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(stderr, "slow %s %.2f ms, ended %ld.%09ld\n", into ? into->name.c_str() : "-", cpuMs,
                         long(now.tv_sec), long(now.tv_nsec));
        }
        if (into) {
            into->cpuMs = std::max(into->cpuMs, cpuMs);
            into->wallMs = std::max(into->wallMs, wallMs);
            ++into->frames;
        }
        pace(start);
    }
    void frames(int n, Longest* into = nullptr) {
        for (int i = 0; i < n; ++i) frame(into);
    }
    // Frames until `ready` (at most five seconds), then `settle` more; whether it became ready.
    bool until(const std::function<bool()>& ready, Longest* into, int settle = 30) {
        bool reached = false;
        for (int i = 0; i < 300 && !(reached = ready()); ++i) frame(into);
        frames(settle, into);
        return reached;
    }

    void touch(engine::TouchPhase phase, engine::Vec2 at) {
        platform_->injectTouch(*director_, phase, 0, at);
    }
    // A finger down and, three frames later, up.
    void tap(engine::Vec2 at, Longest* into) {
        touch(engine::TouchPhase::Began, at);
        frames(3, into);
        touch(engine::TouchPhase::Ended, at);
        frame(into);
    }
    bool tap(const engine::Node* node, Longest* into) {
        if (!node) return false;
        tap(centreOf(node), into);
        return true;
    }

    BenchServices s;

private:
    std::unique_ptr<engine::SdlPlatform> platform_;
    std::unique_ptr<engine::Director> director_;
    std::unique_ptr<host::DesktopHost> host_;
    std::unique_ptr<app::HostOverlays> overlays_;
    bool ok_ = false;
    bool trace_ = std::getenv("LUMO_FLOW_TRACE") != nullptr;  // slow frames on stderr, for a profiler
};

}  // namespace bench
