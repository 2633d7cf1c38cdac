// One headless frame of a busy scene: input dispatch, updates, interval callbacks, actions, the draw
// traversal and the pool drain, over 2,000 sprites and labels.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/input/TouchListener.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Files.h"
#include "engine/services/TextureCache.h"

using namespace engine;

namespace {

// Turns its node a little every frame, forever.
class Spin : public Action {
public:
    static Spin* create() {
        auto* s = new Spin();
        s->autorelease();
        return s;
    }
    void step(float dt) override { target_->setRotation(target_->rotation() + 90 * dt); }
    bool isDone() const override { return false; }
};

// Moves its sprite up 0.1 a frame for the first half second and down 0.1 a frame for the next,
// then starts again. Only the turning points follow dt, the step is fixed per call. update() runs
// once scheduleUpdate() has been called on the node, which make() leaves to its caller.
class Bobbing : public Sprite {
public:
    static Bobbing* make(Texture* texture) {
        auto* b = new Bobbing();
        b->initWithTexture(texture);
        b->autorelease();
        return b;
    }
    void update(float dt) override {
        phase_ += dt;
        setPositionY(positionY() + (phase_ > 0.5f ? -0.1f : 0.1f));
        if (phase_ > 1) phase_ = 0;
    }

private:
    float phase_ = 0;
};

// Builds the scene once, outside the timed loop, so an iteration costs one touch and one tick. The
// director is given pointers to files and services, so both are declared before it and outlive it.
void BM_HeadlessFrame(benchmark::State& state) {
    setLogLevel(LogLevel::Error);
    HeadlessPlatform platform;
    Files files;
    Services services;
    services.files = &files;
    Director director(platform, services);
    GLView* view = GLView::create("bench");
    view->setDesignResolutionSize(720, 1136, ResolutionPolicy::ExactFit);
    director.setOpenGLView(view);
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    Texture* texture = director.textureCache().load("images/bench.png");  // the placeholder

    constexpr int kGroups = 40, kPerGroup = 50;  // 40 groups of 25 sprites and 25 labels
    int claimed = 0;
    for (int g = 0; g < kGroups; ++g) {
        Node* group = Node::create();
        // Eight columns and five rows: group 39 lands at (630, 880), inside the 720 x 1136 design
        // area.
        group->setPosition(float(g % 8) * 90, float(g / 8) * 220);
        scene->addChild(group, g % 3);
        for (int i = 0; i < kPerGroup; ++i) {
            Node* node;
            if (i % 2 == 0) {
                // Of a group's 25 sprites, five bob, five spin, five listen for touches and ten
                // stay still, so over the 40 groups each kind of work has 200 nodes.
                Sprite* sprite = (i % 10 == 0) ? Bobbing::make(texture) : Sprite::createWithTexture(texture);
                if (i % 10 == 0) sprite->scheduleUpdate();
                if (i % 10 == 2) sprite->runAction(Spin::create());
                if (i % 10 == 4) {
                    auto* listener = TouchListener::create();
                    listener->onTouchBegan = [sprite, &claimed](Touch* t, TouchEvent*) {
                        const Vec2 p = sprite->convertToNodeSpace(t->location());
                        // The point is already in the sprite's own space, so the test holds while
                        // the sprite's group is offset.
                        const bool inside = Rect(0, 0, 64, 64).containsPoint(p);
                        claimed += inside;
                        return inside;
                    };
                    director.eventDispatcher().addListenerWithSceneGraphPriority(listener, sprite);
                }
                node = sprite;
            } else {
                Label* label = Label::createWithSystemFont("Label " + std::to_string(i), "", 18);
                // Flipping the lowest bit changes the opacity by one step, such as 255 to 254 and
                // back, so the label really changes about every sixth frame.
                if (i % 10 == 1)
                    label->schedule(
                        "tick", [label](float) { label->setOpacity(label->opacity() ^ 1); }, 0.1f);
                node = label;
            }
            node->setPosition(float(i % 5) * 16, float(i / 5) * 20);
            // Orders run from -1 to 2: sprites get -1 or 1 and labels 0 or 2, so the two kinds
            // alternate in layers and insertion order is not draw order.
            group->addChild(node, i % 4 - 1);
        }
    }
    // Takes the first frame's one-off work out of the measurement.
    director.tick(1.0f / 60);

    uint64_t drawCalls = 0;
    double frameSeconds = 0;
    for (auto _ : state) {
        director.injectTouch(TouchPhase::Began, 0, {360, 568});
        director.injectTouch(TouchPhase::Ended, 0, {360, 568});
        director.tick(1.0f / 60);
        // Overwritten each time, so the counter reports the last frame, while the seconds are
        // summed and averaged below.
        drawCalls = director.frameStats().lastDrawCalls;
        frameSeconds += director.frameStats().lastFrameSeconds;
    }
    state.counters["nodes"] = double(kGroups * kPerGroup);
    state.counters["draw_calls"] = double(drawCalls);
    // The Director's own measure of tick(), in milliseconds a frame (target: under 0.5).
    state.counters["frame_ms"] = state.iterations() ? frameSeconds * 1e3 / double(state.iterations()) : 0;
    benchmark::DoNotOptimize(claimed);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
