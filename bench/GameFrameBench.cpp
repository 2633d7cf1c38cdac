// The game on the desktop renderer (offscreen OpenGL, each frame finished before the next; or in a
// window under LUMO_BENCH_WINDOW=1), counted for the whole process: the GL driver draws on threads of
// its own, so the calling thread's CPU alone says little. Beside it, in the same run, a bare SDL
// program filling the same visible pixels with one picture a frame.
//   - the achievements screen during real flings: a finger flicks the list up, lets go, the list
//     coasts to a stop, and the next flick goes the other way; process CPU a frame (target: at most
//     1.2 times the bare fill);
//   - a still title screen in the game's own frame loop (events polled, paced to 60 Hz): process
//     CPU a frame (target: under 5 % of a 60 Hz frame);
//   - the quest grid opened the first time: from the tap on its stage, through the loading overlay's
//     creation and its frames, to the grid drawn, nothing of it cached; the main-thread CPU of the
//     longest frame (target: under 16 ms);
//   - peak memory after visiting all eight quest grids, over the peak after the first (target: 1.3);
//   - peak memory of an hour-long monkey run, over its peak after the first minute (target: 1.1).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/FrameLoop.h"
#include "bench/BenchGame.h"
#include "bench/LaunchedGame.h"
#include "bench/ProcessStats.h"
#include "engine/input/KeyEvent.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/scene/Director.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "engine/services/TextureCache.h"
#include "game/data/GameData.h"
#include "game/navigation/LoadingLayer.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/rewards/AchievementLayer.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

// The game's services and the desktop platform, headless; every stage open.
struct Game {
    Game() {
        s.clearStages(4);
        platform = bench::desktopPlatform(s);
        if (!platform) return;
        director = bench::startDirector(*platform, s);
        director->runWithScene(Scene::create());
        director->tick(kFrame);
    }
    ~Game() {
        director.reset();
        platform.reset();
        GameData::getInstance()->resetRunState();
    }
    void open(Scene* scene, int frames = 3) {
        director->replaceScene(scene);
        for (int i = 0; i < frames; ++i) director->tick(kFrame);
    }
    template <class T>
    T* find() const {
        std::function<T*(Node*)> in = [&](Node* n) -> T* {
            if (auto* t = dynamic_cast<T*>(n)) return t;
            for (Node* c : n->children())
                if (T* t = in(c)) return t;
            return nullptr;
        };
        return director->runningScene() ? in(director->runningScene()) : nullptr;
    }
    // The stage list, then the loading overlay towards stage `stage`'s grid, until the grid runs.
    // Returns the main-thread CPU of the longest frame on the way (the one that builds the grid).
    double openGrid(int stage) {
        open(StageScene::createScene());
        GameData::getInstance()->currentStage = stage;
        find<StageScene>()->addChild(LoadingLayer::createLayer(2), 5);
        double longest = 0;
        for (int i = 0; i < 600 && !find<QuestScene>(); ++i) {
            const double before = bench::threadCpuSeconds();
            director->tick(kFrame);
            longest = std::max(longest, bench::threadCpuSeconds() - before);
            if (!find<QuestScene>()) SDL_Delay(1);  // the frame images decode on the cache's worker meanwhile
        }
        director->tick(kFrame);
        return longest;
    }

    bench::BenchServices s;
    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<Director> director;
};

// Process CPU a frame over the loop, and how many frames were drawn.
template <class Frame>
void measureFrames(benchmark::State& state, Frame frame) {
    const double start = bench::processCpuSeconds();
    for (auto _ : state) frame();
    state.counters["process_ms"] =
        state.iterations() ? (bench::processCpuSeconds() - start) * 1e3 / double(state.iterations()) : 0;
}

// The reference: SDL alone, on the same GL, filling the 720 x 1136 visible pixels once a frame with a
// full-screen texture, presenting (and, offscreen, finishing) the frame as the game's loop does.
void BM_BareSdlFill(benchmark::State& state) {
    SDL_Window* window = bench::bareWindow();
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        state.SkipWithError("no SDL renderer");
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return;
    }
    auto finish =
        bench::inWindow() ? nullptr : reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 1136; ++y)
        for (int x = 0; x < 720; ++x)
            static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] =
                0xFF000000u | uint32_t(x * y);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    measureFrames(state, [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        if (finish) finish();
    });
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_BareSdlFill)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Stages 1 to 4 cleared: the stage list shows open rows and the achievements claimable ones.
void fourStagesCleared(bench::BenchServices& s) {
    s.clearStages(4);
}

// The achievements dialog over the stage list, as the player opens it, flung as a player flings it:
// the finger put down, moved 60 units a frame for six frames, lifted; the list coasts until it stops,
// and the next flick goes the other way. Every frame moves the list, so every frame draws.
void BM_AchievementsScreenFrame(benchmark::State& state) {
    bench::LaunchedGame g(fourStagesCleared);
    if (!g.ok()) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    g.director().replaceScene(StageScene::createScene());
    g.frames(30);
    if (!g.tap(g.on<StageScene>() ? g.on<StageScene>()->achievementButton() : nullptr, nullptr)) {
        state.SkipWithError("no achievements icon");
        return;
    }
    g.frames(90);  // the opening settles, labels rasterised
    AchievementLayer* dialog = g.on<AchievementLayer>();
    if (!dialog) {
        state.SkipWithError("the achievements did not open");
        return;
    }
    ScrollView* list = dialog->list();
    float dy = 60;
    int move = 0;  // frames of the flick so far; past 7 the list coasts
    Vec2 finger{360, 400};
    float last = list->contentOffset().y;
    const uint64_t drawn = g.director().frameStats().framesDrawn;
    measureFrames(state, [&] {
        if (move == 0) {
            finger = {360, dy > 0 ? 300.0f : 900.0f};
            g.touch(TouchPhase::Began, finger);
        } else if (move <= 6) {
            finger.y += dy;
            g.touch(TouchPhase::Moved, finger);
        } else if (move == 7) {
            g.touch(TouchPhase::Ended, finger);
        }
        ++move;
        g.platform().pollEvents(g.director());
        g.director().tick(bench::kFrame);
        const float now = list->contentOffset().y;
        if (move > 8 && now == last) {  // it rests: the next flick, the other way
            move = 0;
            dy = -dy;
        }
        last = now;
    });
    state.counters["frames_drawn_percent"] =
        state.iterations()
            ? double(g.director().frameStats().framesDrawn - drawn) * 100 / double(state.iterations())
            : 0;
    state.counters["draws"] = double(g.director().frameStats().lastDrawCalls);
    // Rows drawn from their kept pictures, and the share of the screen left undrawn under covers.
    state.counters["pictures"] = double(g.platform().sdlRenderer().picturesShown());
    state.counters["hidden_percent"] = g.platform().sdlRenderer().lastHiddenShare() * 100;
    state.SetLabel(g.renderer());
}
BENCHMARK(BM_AchievementsScreenFrame)->Unit(benchmark::kMillisecond)->Iterations(1200);

// The title screen of a launched game once its logo has gone, in the game's own frame loop (events
// polled, the frame ticked, the rest of the 60 Hz frame slept): nothing changes, so nothing is drawn
// or presented. Process CPU over the frames.
void BM_StillTitleFrame(benchmark::State& state) {
    bench::LaunchedGame g;
    if (!g.ok()) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    g.frames(150);  // the logo shows for 1.5 s
    const uint64_t drawn = g.director().frameStats().framesDrawn;
    long frames = 0;
    const double start = bench::processCpuSeconds();
    for (auto _ : state) {
        app::FrameLoopOptions loop;
        loop.frames = 60;
        app::runFrameLoop(g.platform(), g.director(), g.host(), nullptr, loop);
        frames += loop.frames;
    }
    const double ms = frames ? (bench::processCpuSeconds() - start) * 1e3 / double(frames) : 0;
    state.counters["process_ms"] = ms;
    state.counters["frames_drawn"] = double(g.director().frameStats().framesDrawn - drawn);
    state.counters["budget_percent"] = ms / (1000.0 / 60) * 100;
}
BENCHMARK(BM_StillTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// A stage's grid opened for the first time, as a player opens it: the tap on the stage's row (the
// frame that makes the loading overlay), the overlay's frames, the grid built and first drawn, each
// frame through the event loop and paced. Nothing of the grid is cached: each of the eight stages
// once, the cache emptied before each.
void BM_QuestGridFirstOpen(benchmark::State& state) {
    bench::LaunchedGame g(fourStagesCleared);
    if (!g.ok()) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    double longest = 0, longestWall = 0;
    int stage = 0;
    for (auto _ : state) {
        g.director().replaceScene(StageScene::createScene());
        g.frames(20);
        g.director().textureCache().removeAll();
        StageScene* stages = g.on<StageScene>();
        ScrollView* list = stages->stageScrollView();
        Sprite* row = stages->stageButton(stage++ % 8);
        // The row brought into the middle of the view, as a player scrolls to it.
        list->setContentOffset({0, std::clamp(list->viewSize().height / 2 - row->positionY(),
                                              list->minContainerOffset().y, 0.0f)});
        g.frames(5);
        bench::Longest open{"grid"};
        g.tap(row, &open);
        g.until([&] { return g.on<QuestScene>() != nullptr; }, &open, 5);
        longest = std::max(longest, open.cpuMs);
        longestWall = std::max(longestWall, open.wallMs);
    }
    state.counters["main_thread_ms"] = longest;
    state.counters["wall_ms"] = longestWall;
}
BENCHMARK(BM_QuestGridFirstOpen)->Unit(benchmark::kMillisecond)->Iterations(8);

// Peak resident memory after the first grid, and after all eight, each visited and left.
void BM_PeakMemoryAllGrids(benchmark::State& state) {
    for (auto _ : state) {
        Game g;
        if (!g.director) {
            state.SkipWithError("no SDL renderer");
            return;
        }
        g.openGrid(1);
        g.open(StageScene::createScene());
        const double first = bench::statusMegabytes("VmHWM");
        for (int round = 0; round < 2; ++round)
            for (int s = 1; s <= 8; ++s) {
                g.openGrid(s);
                g.open(StageScene::createScene());
            }
        const double all = bench::statusMegabytes("VmHWM");
        state.counters["first_MB"] = first;
        state.counters["all_MB"] = all;
        state.counters["ratio"] = first > 0 ? all / first : 0;
        state.counters["cache_MB"] = double(g.director->textureCache().bytes()) / double(1 << 20);
    }
}
BENCHMARK(BM_PeakMemoryAllGrids)->Unit(benchmark::kMillisecond)->Iterations(1);

// A monkey over the whole game for an hour of game time, in ticks of half a second (7,200 ticks):
// a tap at a random point every tick, the back key now and then. Peak resident memory after the
// first minute and at the end.
void BM_MonkeyHourPeakMemory(benchmark::State& state) {
    constexpr float kTick = 0.5f;
    constexpr int kMinute = int(60 / kTick);
    constexpr int kHour = int(3600 / kTick);
    for (auto _ : state) {
        Game g;
        if (!g.director) {
            state.SkipWithError("no SDL renderer");
            return;
        }
        g.open(StartScene::createScene());
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        double minute = 0;
        for (int t = 1; t <= kHour; ++t) {
            const Vec2 at{float(next() % 720), float(next() % 1136)};
            g.platform->injectTouch(*g.director, TouchPhase::Began, 0, at);
            g.platform->injectTouch(*g.director, TouchPhase::Ended, 0, at);
            if (next() % 16 == 0) g.platform->injectKey(*g.director, KeyEvent{KeyCode::Escape, {}});
            g.director->tick(kTick);
            if (t == kMinute) minute = bench::statusMegabytes("VmHWM");
        }
        const double hour = bench::statusMegabytes("VmHWM");
        state.counters["minute_MB"] = minute;
        state.counters["hour_MB"] = hour;
        state.counters["ratio"] = minute > 0 ? hour / minute : 0;
    }
}
BENCHMARK(BM_MonkeyHourPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
