// The way a player goes, frame by frame, in the game as the desktop game runs it (bench/LaunchedGame.h:
// launched through its delegate, the desktop host and its banner, each frame through the real event
// loop and paced to 60 Hz): title, stage list, quest grid, board, the quest solved, the result, the
// next board, the confirmation and shop dialogs, back to the grid and the stage list, the
// achievements (opened, a reward claimed, the list flung up and down, closed), back to the title. A
// tap is a finger down and, three frames later, up at a node's centre. Each step runs from its tap
// until its screen has settled; its figure is the main-thread CPU of its longest frame. Played the
// first time in a game just launched (stages 2 to 4 cleared, nothing decoded, no font open), again in
// that game, and the first time in a game launched with a 1,000-stage pack.
// Beside it, in the same program, the bare loop: SDL alone on the same GL, polling events, filling
// the visible pixels with one picture and presenting each frame at the same pace; its figure is its
// longest frame's main-thread CPU over as many frames.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/LaunchedGame.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"
#include "engine/services/TextureCache.h"
#include "game/data/AchievementKinds.h"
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

using namespace engine;
using bench::LaunchedGame;
using bench::Longest;

namespace {

using bench::buttonShowing;
using bench::centreOf;

Node* findNamed(Node* node, const std::string& name) {
    return node ? node->findByName(name) : nullptr;
}

// A finger put down at `from`, moved `dy` a frame for `moves` frames, and lifted: the list coasts on.
void fling(LaunchedGame& g, Vec2 from, float dy, int moves, Longest* step) {
    Vec2 at = from;
    g.touch(TouchPhase::Began, at);
    g.frame(step);
    for (int i = 0; i < moves; ++i) {
        at.y += dy;
        g.touch(TouchPhase::Moved, at);
        g.frame(step);
    }
    g.touch(TouchPhase::Ended, at);
    g.frame(step);
}

// The letters of the quest on the board, tapped in answer order.
bool solve(LaunchedGame& g, GameScene* board, Longest* step) {
    GameData& data = *GameData::getInstance();
    const HCSVFile& quests = ContentTables::of(data.languageCode).table(ContentFiles::kQuestFile);
    const int m = ContentFiles::globalQuest(data.currentStage, data.currentQuest);
    for (const std::string& letter : ContentFiles::answerLetters(quests, m)) {
        int tile = -1;
        for (int i = 0; i < GameScene::kTiles && tile < 0; ++i)
            if (board->questBtn[i]->isShown() && board->questLabel[i]->string() == letter) tile = i;
        if (tile < 0) return false;
        g.tap(board->questBtn[tile], step);
    }
    return true;
}

// The first reward button of the list showing its claimable picture.
Sprite* claimableButton(AchievementLayer* dialog) {
    for (int i = 0; dialog && i < kAchievementCount; ++i) {
        Sprite* b = dialog->rewardButton(i);
        if (b && b->texture() && b->texture()->path().find("2_") == std::string::npos) return b;
    }
    return nullptr;
}

// The whole way once: every step's longest frame, in order.
std::vector<Longest> playTheWay(LaunchedGame& g) {
    std::vector<Longest> steps;
    auto step = [&](const char* name) -> Longest* {
        steps.push_back(Longest{name});
        return &steps.back();
    };
    // One step at a time: `steps` grows, so each is filled before the next begins.
    Longest* s = nullptr;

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
    if (GameScene* board = g.on<GameScene>()) solve(g, board, s);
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

    s = step("achievements_claim");  // the dialog is made again, its counts with it
    AchievementLayer* before = g.on<AchievementLayer>();
    s->reached = g.tap(claimableButton(before), s) &&
                 g.until([&] { return g.on<AchievementLayer>() && g.on<AchievementLayer>() != before; }, s);

    s = step("achievements_fling");
    for (int round = 0; round < 2; ++round) {
        fling(g, {360, 300}, 60, 6, s);  // up the list
        g.frames(80, s);                 // it coasts to a stop
        fling(g, {360, 900}, -60, 6, s);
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
std::unique_ptr<LaunchedGame>& theGame() {
    static std::unique_ptr<LaunchedGame> game;
    return game;
}

// Stages 2 to 4 cleared, so rewards are there to claim while stage 1 is played.
void shippedPack(bench::BenchServices& s) {
    for (int stage = 2; stage <= 4; ++stage)
        for (int q = 1; q <= ContentFiles::kQuestsPerStage; ++q)
            s.store->setInt(GameData::questClearKey(ContentFiles::kMode, stage, q), 1);
    s.store->flush();
}

// The shipped content multiplied to 1,000 stages by tools/gen_large_pack.py, laid over the asset root,
// every stage but the first cleared.
void largePack(bench::BenchServices& s) {
    const std::string command = "/usr/bin/python3 '" LUMO_SOURCE_DIR
                                "/tools/gen_large_pack.py' '" LUMO_ASSET_ROOT "' '" +
                                s.folder() + "/pack' --lang EN --stages 1000 >/dev/null";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "bench: %s failed\n", command.c_str());
    s.files.addSearchPath(s.folder() + "/pack", true);
    for (int stage = 2; stage <= 1000; ++stage)
        for (int q = 1; q <= ContentFiles::kQuestsPerStage; ++q)
            s.store->setInt(GameData::questClearKey(ContentFiles::kMode, stage, q), 1);
    s.store->flush();
}

// Argument 0: the first time through, the game just launched; 1: the same way again in that game;
// 2: the first time through a game launched with a 1,000-stage pack.
void BM_NavigationFlow(benchmark::State& state) {
    std::unique_ptr<LaunchedGame>& game = theGame();
    if (state.range(0) != 1)
        game = std::make_unique<LaunchedGame>(state.range(0) == 2 ? largePack : shippedPack);
    // A game still kept at exit (only the first pass asked for) goes before the game's singletons do.
    static const bool ended = std::atexit([] { theGame().reset(); }) == 0;
    (void)ended;
    if (!game || !game->ok()) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    std::vector<Longest> steps;
    for (auto _ : state) steps = playTheWay(*game);
    int reached = 0;
    double longest = 0;
    for (const Longest& s : steps) {
        state.counters[s.name + "_ms"] = s.cpuMs;
        state.counters[s.name + "_wall_ms"] = s.wallMs;
        reached += s.reached;
        longest = std::max(longest, s.cpuMs);
        if (!s.reached)
            std::fprintf(stderr, "bench: the flow's step %s did not reach its screen\n", s.name.c_str());
    }
    state.counters["longest_ms"] = longest;
    state.counters["steps_reached"] = reached;
    state.SetLabel(game->renderer());
    if (state.range(0) != 0) game.reset();
}
BENCHMARK(BM_NavigationFlow)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference: SDL alone, polling, filling, presenting and finishing each frame at 60 Hz.
void BM_BareLoop(benchmark::State& state) {
    SDL_Window* window = bench::bareWindow();
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        state.SkipWithError("no SDL renderer");
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return;
    }
    // Offscreen, as the game's platform does, each frame is finished before the next.
    auto finish =
        bench::inWindow() ? nullptr : reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 1136; ++y)
        for (int x = 0; x < 720; ++x)
            static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] =
                0xFF000000u | uint32_t(x * y);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    double longest = 0, longestWall = 0;
    const int frames = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < frames + 10; ++i) {
            const auto start = bench::Clock::now();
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
                    std::max(longestWall,
                             std::chrono::duration<double, std::milli>(bench::Clock::now() - start).count());
            }
            bench::pace(start);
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
