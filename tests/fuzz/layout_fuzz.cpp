// The layout loader on any bytes as a .csb file: the tree, its timeline, and a few played frames on
// a headless Director. A malformed file loads what can be read, and never crashes or recurses deep.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/RefPtr.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Scene.h"
#include "tests/fuzz/FuzzEngine.h"

namespace {

constexpr const char* kPath = "fuzz/layout.csb";

// Errors logged about the layout file itself (a missing image of a sprite is the file service's line).
int countErrors(const std::function<void()>& run) {
    int errors = 0;
    engine::LogSink previous = engine::setLogSink([&errors](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error && line.text.rfind(kPath, 0) == 0) ++errors;
    });
    run();
    engine::setLogSink(std::move(previous));
    return errors;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Engine& engine = fuzz::Engine::get();
    engine::Director& director = engine.director();
    if (!director.runningScene()) {
        director.runWithScene(engine::Scene::create());
        director.tick(1.0f / 60);
    }
    engine.write(kPath, std::string_view(reinterpret_cast<const char*>(data), size));

    engine::RefPtr<engine::Node> root;
    engine::RefPtr<engine::Timeline> timeline;
    const int errors = countErrors([&] {
        root = engine::LayoutLoader::loadNode(kPath);
        timeline = engine::LayoutLoader::loadTimeline(kPath);
    });
    FUZZ_CHECK(root && timeline);
    (void)errors;
    // Loading the unchanged file again reads the same layout and logs nothing new.
    const int again = countErrors([&] {
        engine::RefPtr<engine::Node> second = engine::LayoutLoader::loadNode(kPath);
        FUZZ_CHECK(second && second->children().size() == root->children().size());
    });
    FUZZ_CHECK(again == 0);

    // Play it as the game does: on the root in the running scene, once and then looping.
    engine::Scene* scene = director.runningScene();
    scene->addChild(root.get());
    root->runAction(timeline.get());
    const int frames = timeline->frameCount();
    timeline->play(0, frames, false);
    for (int i = 0; i < 3; ++i) director.tick(1.0f / 60);
    timeline->play(frames / 2, frames, true);
    director.tick(0.5f);
    director.tick(1.0f / 60);
    timeline->gotoFrame(frames > INT_MAX - 7 ? INT_MAX : frames + 7);  // past the end rests there
    FUZZ_CHECK(timeline->currentFrame() >= 0);
    root->removeFromParent();
    director.tick(1.0f / 60);
    return 0;
}
