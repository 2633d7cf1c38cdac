// The way a player goes, frame by frame: the game launched as the desktop game launches (the desktop
// host and its banner, the title's logo), on the desktop renderer offscreen, each frame through the
// real event loop (events polled, the host advanced, the frame drawn and finished, then paced to
// 60 Hz so the texture cache's worker decodes while the frame waits, as it does in the window). A tap
// is a finger down and, three frames later, up at a node's centre. Each step runs from its tap until
// its screen has settled; its figure is the main-thread CPU of its longest frame. The whole way is
// played twice in one game: first (nothing decoded, no font open) and again.
// Beside it, in the same program, the bare loop: SDL alone on the same offscreen GL, polling events,
// filling the visible pixels with one picture, presenting and finishing each frame at the same pace;
// its figure is its longest frame's main-thread CPU over as many frames.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/HostOverlays.h"
#include "app/Launch.h"
#include "bench/BenchGame.h"
#include "bench/ProcessStats.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"
#include "engine/services/TextureCache.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/ContentFiles.h"
#include "game/data/ContentTables.h"
#include "game/data/GameData.h"
#include "game/navigation/LoadingLayer.h"
#include "game/navigation/NavigationLayout.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/quiz/GameScene.h"
#include "game/quiz/MsgLayer.h"
#include "game/quiz/ResultLayer.h"
#include "game/rewards/AchievementLayer.h"
#include "game/rewards/ShopLayer.h"
#include "game/ui/TopBar.h"
#include "host/desktop/DesktopHost.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
using Clock = std::chrono::steady_clock;

// Sleeps out the rest of a 60 Hz frame that began at `start`.
void pace(Clock::time_point start) {
    const auto target = std::chrono::duration<double>(kFrame);
    const auto spent = Clock::now() - start;
    if (spent < target) std::this_thread::sleep_for(target - spent);
}

template <class T>
T* findIn(Node* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (Node* c : node->children())
        if (T* t = findIn<T>(c)) return t;
    return nullptr;
}

Node* findNamed(Node* node, const std::string& name) {
    return node ? node->findByName(name) : nullptr;
}

ImageButton* buttonShowing(Node* node, const std::string& path) {
    if (!node) return nullptr;
    if (auto* b = dynamic_cast<ImageButton*>(node))
        if (b->isVisible() && b->normalImage() && b->normalImage()->texture() &&
            b->normalImage()->texture()->path() == path)
            return b;
    for (Node* c : node->children())
        if (ImageButton* b = buttonShowing(c, path)) return b;
    return nullptr;
}

Vec2 centreOf(const Node* node) {
    const Size s = node->contentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

// The longest frames of one step.
struct StepFigure {
    std::string name;
    double cpuMs = 0;   // main-thread CPU of its longest frame
    double wallMs = 0;  // wall time of its longest frame, the pacing sleep aside
    int frames = 0;
    bool reached = false;
};

// The game as the desktop game runs it, offscreen.
class Game {
public:
    Game() {
        platform_ = bench::desktopPlatform(s_);
        if (!platform_) return;
        director_ = std::make_unique<Director>(*platform_, s_.services);
        host::DesktopHostOptions options;
        options.classPath = AppActivityClassName;
        options.recording = true;  // the host's delays on the frame clock, as headless runs have them
        host_ = std::make_unique<host::DesktopHost>(s_.bridge, options, app::paySuccessCallback());
        overlays_ = std::make_unique<app::HostOverlays>(*host_, options.videoSeconds);
        platform_->addOverlay(overlays_.get());
        GameData::getInstance()->resetRunState();
        ContentTables::reset();
        ok_ = app::launchGame(*director_);
    }
    ~Game() {
        if (platform_ && overlays_) platform_->removeOverlay(overlays_.get());
        director_.reset();
        host_.reset();
        overlays_.reset();
        platform_.reset();
        GameData::getInstance()->resetRunState();
        ContentTables::reset();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    [[nodiscard]] bool ok() const { return ok_ && director_; }
    [[nodiscard]] std::string renderer() const { return platform_ ? platform_->rendererName() : "none"; }
    Scene* scene() const { return director_->runningScene(); }
    template <class T>
    T* on() const {
        return findIn<T>(scene());
    }

    // One frame through the event loop, timed into `step`, then paced.
    void frame(StepFigure* step = nullptr) {
        const auto start = Clock::now();
        const double cpu = bench::threadCpuSeconds();
        platform_->pollEvents(*director_);
        host_->advance(kFrame);
        director_->tick(kFrame);
        const double cpuMs = (bench::threadCpuSeconds() - cpu) * 1e3;
        const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (trace_ && cpuMs > 8) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(stderr, "slow %s %.2f ms, ended %ld.%09ld\n", step ? step->name.c_str() : "-", cpuMs,
                         long(now.tv_sec), long(now.tv_nsec));
        }
        if (step) {
            step->cpuMs = std::max(step->cpuMs, cpuMs);
            step->wallMs = std::max(step->wallMs, wallMs);
            ++step->frames;
        }
        pace(start);
    }
    void frames(int n, StepFigure* step = nullptr) {
        for (int i = 0; i < n; ++i) frame(step);
    }
    // Frames until `ready` (at most five seconds), then `settle` more.
    bool until(const std::function<bool()>& ready, StepFigure* step, int settle = 30) {
        bool reached = false;
        for (int i = 0; i < 300 && !(reached = ready()); ++i) frame(step);
        frames(settle, step);
        return reached;
    }

    void touch(TouchPhase phase, Vec2 at) { platform_->injectTouch(*director_, phase, 0, at); }
    void tap(Vec2 at, StepFigure* step) {
        touch(TouchPhase::Began, at);
        frames(3, step);
        touch(TouchPhase::Ended, at);
        frame(step);
    }
    bool tap(const Node* node, StepFigure* step) {
        if (!node) return false;
        tap(centreOf(node), step);
        return true;
    }
    // A finger put down at `from`, moved `dy` a frame for `moves` frames, and lifted: the list coasts on.
    void fling(Vec2 from, float dy, int moves, StepFigure* step) {
        Vec2 at = from;
        touch(TouchPhase::Began, at);
        frame(step);
        for (int i = 0; i < moves; ++i) {
            at.y += dy;
            touch(TouchPhase::Moved, at);
            frame(step);
        }
        touch(TouchPhase::Ended, at);
        frame(step);
    }
    // The letters of the quest on the board, tapped in answer order.
    bool solve(GameScene* board, StepFigure* step) {
        GameData& data = *GameData::getInstance();
        const HCSVFile& quests = ContentTables::of(data.languageCode).table(ContentFiles::kQuestFile);
        const int m = ContentFiles::globalQuest(data.currentStage, data.currentQuest);
        for (const std::string& letter : ContentFiles::answerLetters(quests, m)) {
            int tile = -1;
            for (int i = 0; i < GameScene::kTiles && tile < 0; ++i)
                if (board->questBtn[i]->isShown() && board->questLabel[i]->string() == letter) tile = i;
            if (tile < 0) return false;
            tap(board->questBtn[tile], step);
        }
        return true;
    }

    bench::BenchServices s_;

private:
    std::unique_ptr<SdlPlatform> platform_;
    std::unique_ptr<Director> director_;
    std::unique_ptr<host::DesktopHost> host_;
    std::unique_ptr<app::HostOverlays> overlays_;
    bool ok_ = false;
    bool trace_ = getenv("LUMO_FLOW_TRACE") != nullptr;  // slow frames on stderr, for a profiler
};

// The whole way once: every step's longest frame, in order.
std::vector<StepFigure> playTheWay(Game& g) {
    std::vector<StepFigure> steps;
    auto step = [&](const char* name) -> StepFigure* {
        steps.push_back(StepFigure{name});
        return &steps.back();
    };
    // One step at a time: `steps` grows, so each is filled before the next begins.
    StepFigure* s = nullptr;

    g.until([&] { return g.on<StartScene>() != nullptr; }, nullptr, 120);  // the logo shows 1.5 s

    s = step("title_to_stages");
    g.tap(findNamed(g.scene(), "Btn_play"), s);
    s->reached = g.until([&] { return g.on<StageScene>() != nullptr; }, s);

    s = step("stages_to_grid");
    if (StageScene* stages = g.on<StageScene>()) g.tap(stages->stageButton(0), s);
    s->reached = g.until([&] { return g.on<QuestScene>() != nullptr; }, s);

    s = step("grid_to_board");
    if (QuestScene* grid = g.on<QuestScene>()) g.tap(grid->questPic(0), s);
    s->reached = g.until([&] { return g.on<GameScene>() != nullptr; }, s);

    s = step("board_to_result");
    if (GameScene* board = g.on<GameScene>()) g.solve(board, s);
    s->reached = g.until([&] { return g.on<ResultLayer>() != nullptr; }, s, 80);

    s = step("result_to_next_board");
    GameScene* solved = g.on<GameScene>();
    g.tap(findNamed(g.scene(), "Btn_next"), s);
    s->reached = g.until([&] { return g.on<GameScene>() && g.on<GameScene>() != solved; }, s);

    s = step("board_confirmation_dialog");
    g.tap(buttonShowing(g.scene(), "images/GameScene/HintBtn.png"), s);
    const bool asked = g.until([&] { return g.on<MsgLayer>() != nullptr; }, s, 70);
    g.tap(findNamed(g.scene(), "NoBtn"), s);
    s->reached = asked && g.until([&] { return g.on<MsgLayer>() == nullptr; }, s, 10);

    s = step("board_shop_dialog");
    g.tap(TopBar::kCoinBox, s);
    const bool shown = g.until([&] { return g.on<ShopLayer>() != nullptr; }, s, 70);
    g.tap(buttonShowing(g.scene(), "images/ShopPage/CloseBtnEN.png"), s);
    s->reached = shown && g.until([&] { return g.on<ShopLayer>() == nullptr; }, s, 10);

    s = step("board_back_to_grid");
    g.tap(TopBar::kBack, s);
    s->reached = g.until([&] { return g.on<QuestScene>() != nullptr; }, s);

    s = step("grid_back_to_stages");
    g.tap(TopBar::kBack, s);
    s->reached = g.until([&] { return g.on<StageScene>() != nullptr; }, s);

    s = step("stages_to_achievements");
    if (StageScene* stages = g.on<StageScene>()) g.tap(stages->achievementButton(), s);
    s->reached = g.until([&] { return g.on<AchievementLayer>() != nullptr; }, s, 70);

    s = step("achievements_fling");
    for (int round = 0; round < 2; ++round) {
        g.fling({360, 300}, 60, 6, s);  // up the list
        g.frames(80, s);                // it coasts to a stop
        g.fling({360, 900}, -60, 6, s);
        g.frames(80, s);
    }
    s->reached = g.on<AchievementLayer>() != nullptr;

    s = step("achievements_close");
    AchievementLayer* dialog = g.on<AchievementLayer>();
    g.tap(buttonShowing(g.scene(), "images/AchievementLayer/Btn_esc2.png"), s);
    s->reached = g.until([&] { return g.on<StageScene>() && !g.on<AchievementLayer>(); }, s) && dialog;

    s = step("stages_back_to_title");
    g.tap(TopBar::kBack, s);
    s->reached = g.until([&] { return g.on<StartScene>() != nullptr; }, s);
    return steps;
}

// Played once and kept, so the second pass plays the same game again.
std::unique_ptr<Game>& theGame() {
    static std::unique_ptr<Game> game;
    return game;
}

// Argument 0: the first time through (the game just launched); 1: the same way again.
void BM_NavigationFlow(benchmark::State& state) {
    std::unique_ptr<Game>& game = theGame();
    if (state.range(0) == 0) game = std::make_unique<Game>();
    if (!game || !game->ok()) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    std::vector<StepFigure> steps;
    for (auto _ : state) steps = playTheWay(*game);
    int reached = 0;
    double longest = 0;
    for (const StepFigure& s : steps) {
        state.counters[s.name + "_ms"] = s.cpuMs;
        state.counters[s.name + "_wall_ms"] = s.wallMs;
        reached += s.reached;
        longest = std::max(longest, s.cpuMs);
        if (!s.reached) std::fprintf(stderr, "bench: the flow's step %s did not reach its screen\n", s.name.c_str());
    }
    state.counters["longest_ms"] = longest;
    state.counters["steps_reached"] = reached;
    state.SetLabel(game->renderer());
    if (state.range(0) == 1) game.reset();
}
BENCHMARK(BM_NavigationFlow)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference: SDL alone, polling, filling, presenting and finishing each frame at 60 Hz.
void BM_BareLoop(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 720, 1136, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        state.SkipWithError("no SDL renderer");
        SDL_Quit();
        return;
    }
    auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 1136; ++y)
        for (int x = 0; x < 720; ++x)
            static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] = 0xFF000000u | uint32_t(x * y);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    double longest = 0, longestWall = 0;
    const int frames = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < frames + 10; ++i) {
            const auto start = Clock::now();
            const double cpu = bench::threadCpuSeconds();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            if (finish) finish();
            if (i >= 10) {  // after the first frames, which set up the GL state
                longest = std::max(longest, (bench::threadCpuSeconds() - cpu) * 1e3);
                longestWall =
                    std::max(longestWall, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            pace(start);
        }
    }
    state.counters["longest_ms"] = longest;
    state.counters["longest_wall_ms"] = longestWall;
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
// As many frames as one pass of the flow plays, about.
BENCHMARK(BM_BareLoop)->Arg(1500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
