// The game on the desktop renderer (offscreen OpenGL, each frame finished before the next; or in a
// window under LUMO_BENCH_WINDOW=1), counted for the whole process: the GL driver draws on threads of
// its own, so the calling thread's CPU alone says little. Beside it, in the same run, a bare SDL
// program filling the same visible pixels with one picture a frame.
//   - the achievements screen during real flings: a finger flicks the list up, lets go, the list
//     coasts to a stop, and the next flick goes the other way; process CPU a frame, in turns with the
//     bare fill in the same process (target: at most 1.2 times the bare fill);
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
#include <vector>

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
// full-screen texture, presenting (and, offscreen, finishing) the frame as the game's loop does. It
// opens a window of its own, so it also runs beside a launched game in the same process.
class BareFill {
public:
    BareFill() {
        window_ = bench::bareWindow(false);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!renderer_) return;
        if (!bench::inWindow()) finish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return;
        for (int y = 0; y < 1136; ++y)
            for (int x = 0; x < 720; ++x)
                static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] =
                    0xFF000000u | uint32_t(x * y);
        texture_ = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        // A bare program's default, whatever scale quality a game in the same process asked for.
        if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    }
    ~BareFill() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    BareFill(const BareFill&) = delete;
    BareFill& operator=(const BareFill&) = delete;

    [[nodiscard]] bool ok() const { return texture_ != nullptr; }
    // One frame: events polled, the screen cleared and filled, presented (and finished offscreen).
    void frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        // glFinish acts on the current context: SDL made the fill's current for the present.
        if (finish_) finish_();
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    void (*finish_)() = nullptr;
};

void BM_BareSdlFill(benchmark::State& state) {
    {
        BareFill bare;
        if (!bare.ok()) {
            state.SkipWithError("no SDL renderer");
        } else {
            measureFrames(state, [&] { bare.frame(); });
        }
    }
    SDL_Quit();
}
BENCHMARK(BM_BareSdlFill)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Stages 1 to 4 cleared: the stage list shows open rows and the achievements claimable ones.
void fourStagesCleared(bench::BenchServices& s) {
    s.clearStages(4);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The achievements dialog over the stage list, as the player opens it, flung as a player flings it:
// the finger put down, moved 60 units a frame for six frames, lifted; the list coasts until it stops,
// and the next flick goes the other way. Every frame moves the list, so every frame draws.
// On a shared machine the CPU a frame drifts by a third within a minute, so the bare fill runs in
// the same process, in turns with the game: each iteration is one round trip of the list (a flick
// up, its coast, a flick down, its coast), then as many bare frames; the multiple is the median of
// the turns' multiples.
void BM_AchievementsScreenFrame(benchmark::State& state) {
    bench::LaunchedGame g(fourStagesCleared);
    if (!g.ok()) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    BareFill bare;
    if (!bare.ok()) {
        state.SkipWithError("no SDL renderer for the bare fill");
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
    double midDraws = 0, midPictures = 0, midHidden = 0, midRedrawn = 0;
    // One frame of the fling; true when the list came to rest after a flick down (a round trip).
    auto flingFrame = [&] {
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
        if (move == 4) {  // the flick's middle frame, for the counters below
            midDraws = double(g.director().frameStats().lastDrawCalls);
            midPictures = double(g.platform().sdlRenderer().picturesShown());
            midHidden = g.platform().sdlRenderer().lastHiddenShare();
            midRedrawn = g.platform().sdlRenderer().lastRedrawShare();
        }
        bool tripDone = false;
        if (move > 8 && now == last) {  // it rests: the next flick, the other way
            move = 0;
            tripDone = dy < 0;
            dy = -dy;
        }
        last = now;
        return tripDone;
    };
    // The first round trip makes the rows' labels; the turns start at rest with a flick up.
    for (int i = 0; i < 2000 && !flingFrame(); ++i) {
    }
    const uint64_t drawn = g.director().frameStats().framesDrawn;
    std::vector<double> game, reference, multiples;
    long gameFrames = 0;
    for (auto _ : state) {
        int frames = 1;
        double start = bench::processCpuSeconds();
        for (; frames < 2000 && !flingFrame(); ++frames) {
        }
        const double gameMs = (bench::processCpuSeconds() - start) * 1e3 / frames;
        start = bench::processCpuSeconds();
        for (int i = 0; i < frames; ++i) bare.frame();
        const double bareMs = (bench::processCpuSeconds() - start) * 1e3 / frames;
        gameFrames += frames;
        game.push_back(gameMs);
        reference.push_back(bareMs);
        multiples.push_back(bareMs > 0 ? gameMs / bareMs : 0);
    }
    state.counters["process_ms"] = median(game);
    state.counters["bare_ms"] = median(reference);
    state.counters["multiple"] = median(multiples);
    state.counters["multiple_min"] =
        multiples.empty() ? 0 : *std::min_element(multiples.begin(), multiples.end());
    state.counters["multiple_max"] =
        multiples.empty() ? 0 : *std::max_element(multiples.begin(), multiples.end());
    state.counters["frames_a_trip"] =
        state.iterations() ? double(gameFrames) / double(state.iterations()) : 0;
    state.counters["frames_drawn_percent"] =
        gameFrames ? double(g.director().frameStats().framesDrawn - drawn) * 100 / double(gameFrames) : 0;
    // In a flick's middle frame: draws, rows drawn from their kept pictures, the share of the screen
    // drawn again and the share left undrawn under covers.
    state.counters["draws"] = midDraws;
    state.counters["redrawn_percent"] = midRedrawn * 100;
    state.counters["pictures"] = midPictures;
    state.counters["hidden_percent"] = midHidden * 100;
    state.SetLabel(g.renderer());
}
BENCHMARK(BM_AchievementsScreenFrame)->Unit(benchmark::kMillisecond)->Iterations(15);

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
