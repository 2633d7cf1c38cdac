// One frame (tick: update, draw, present, the frame finished) of the SDL renderer on a busy screen at
// 720 x 1136, headless (offscreen OpenGL): the calling thread's CPU, and the whole process's (the GL
// driver draws on threads of its own).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/ProcessStats.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Clock.h"
#include "engine/services/Files.h"
#include "engine/services/Locale.h"
#include "engine/services/NativeHostBridge.h"
#include "engine/services/Random.h"
#include "engine/services/Texture.h"

using namespace engine;

namespace {

Texture* solid(const char* name, int w, int h, uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return Texture::create(name, DecodedImage{w, h, std::shared_ptr<void>(s, [](void* p) {
                                                  SDL_FreeSurface(static_cast<SDL_Surface*>(p));
                                              })});
}

// The quiz board's load, generously: a background, 21 letter tiles and 20 answer slots with their
// letters, buttons, and a crowd of decorations (300 sprites and 60 labels in all), some rotated,
// scaled and translucent.
void buildBusyScene(Scene* scene) {
    auto* background = Sprite::createWithTexture(solid("bg", 360, 568, 0xFF203048u));
    background->setPosition(360, 568);
    background->setScale(2.0f);
    scene->addChild(background);
    Texture* tile = solid("tile", 90, 90, 0xFFF0E0C0u);
    Texture* slot = solid("slot", 60, 60, 0xFF405070u);
    Texture* dot = solid("dot", 24, 24, 0xFFFFC040u);
    int labels = 0;
    for (int i = 0; i < 21; ++i) {
        auto* t = Sprite::createWithTexture(tile);
        t->setPosition(70 + float(i % 7) * 96, 120 + float(i / 7) * 100);
        auto* letter = Label::createWithSystemFont(std::string(1, char('A' + i)), "", 48);
        letter->setPosition(45, 45);
        letter->setColor(Color3B{40, 30, 20});
        t->addChild(letter);
        ++labels;
        scene->addChild(t);
    }
    for (int i = 0; i < 20; ++i) {
        auto* s = Sprite::createWithTexture(slot);
        s->setPosition(50 + float(i % 10) * 66, 480 + float(i / 10) * 70);
        auto* letter = Label::createWithSystemFont(std::string(1, char('a' + i)), "", 36);
        letter->setPosition(30, 30);
        s->addChild(letter);
        ++labels;
        scene->addChild(s);
    }
    for (int i = 0; scene->children().size() < 300; ++i) {
        auto* d = Sprite::createWithTexture(dot);
        d->setPosition(float((i * 37) % 700) + 10, 640 + float((i * 53) % 480));
        d->setRotation(float(i * 13 % 360));
        d->setScale(0.6f + float(i % 5) * 0.2f, 1.0f);
        d->setOpacity(uint8_t(120 + i % 120));
        scene->addChild(d);
    }
    for (; labels < 60; ++labels) {
        auto* l = Label::createWithSystemFont("Stage " + std::to_string(labels) + " 스테이지", "", 24);
        l->setPosition(float(80 + (labels % 4) * 170), float(700 + (labels % 19) * 22));
        scene->addChild(l);
    }
}

void BM_SdlFrameBusyScreen(benchmark::State& state) {
    Files files;
    NativeHostBridge bridge;
    SystemRandom random(1);
    FixedClock clock;
    FixedLocale locale("en");
    SdlPlatformOptions options;
    options.headless = true;
    options.files = &files;
    std::unique_ptr<SdlPlatform> platform = SdlPlatform::create(options);
    if (!platform) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    Services services;
    services.files = &files;
    services.javaBridge = &bridge;
    services.random = &random;
    services.clock = &clock;
    services.locale = &locale;
    {
        Director director(*platform, services);
        GLView* view = GLView::create("bench");
        director.setOpenGLView(view);
        view->setDesignResolutionSize(720, 1136, ResolutionPolicy::ExactFit);
        auto* scene = Scene::create();
        buildBusyScene(scene);
        director.runWithScene(scene);
        for (int i = 0; i < 3; ++i) {  // uploads and text rasterisation happen once, outside the timing
            director.tick(1.0f / 60);
        }
        // Something moves every frame, as on a busy board, so every frame is drawn and finished.
        Node* first = scene->children().front();
        const double cpu = bench::processCpuSeconds();
        int n = 0;
        for (auto _ : state) {
            first->setPositionX(360 + float(++n % 2));
            director.tick(1.0f / 60);
        }
        state.counters["process_ms"] =
            state.iterations() ? (bench::processCpuSeconds() - cpu) * 1e3 / double(state.iterations()) : 0;
        state.counters["draws"] = double(director.frameStats().lastDrawCalls);
        state.SetLabel(platform->rendererName());
    }
}
BENCHMARK(BM_SdlFrameBusyScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
