/*
 * Builds a scene that holds one layout, with its timeline running and input handlers attached for
 * looking it over. The layout argument is first settled to one asset name, because the loader is
 * given it twice, for the nodes and for the timeline. The listeners go to the Director's
 * dispatcher, tied to the nodes or the scene they serve.
 */
#include "app/Preview.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/input/TouchListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Files.h"

namespace app {

namespace {

// Moves the touch into the node's own space, where its area is simply the rectangle from 0,0 to
// its content size.
bool inside(engine::Node* node, engine::Touch* touch) {
    const engine::Vec2 p = node->convertToNodeSpace(touch->location());
    const engine::Size s = node->contentSize();
    return engine::Rect(0, 0, s.width, s.height).containsPoint(p);
}

void attachTapLoggers(engine::Node* node, engine::EventDispatcher& dispatcher) {
    if (dynamic_cast<engine::Sprite*>(node) && !node->name().empty()) {
        auto* listener = engine::TouchListener::create();
        // Swallowing: only the sprite on top reports a tap, as a button would.
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [node](engine::Touch* t, engine::TouchEvent*) { return inside(node, t); };
        // Tested again on release, so a finger that slid off the sprite logs nothing.
        listener->onTouchEnded = [node](engine::Touch* t, engine::TouchEvent*) {
            if (inside(node, t))
                engine::logTagged(engine::LogLevel::Info, "lumo", "preview: tapped %s", node->name().c_str());
        };
        dispatcher.addListenerWithSceneGraphPriority(listener, node);
    }
    // Children are visited even when the node itself gets no listener, so named sprites below
    // plain containers are found.
    for (engine::Node* child : node->children()) attachTapLoggers(child, dispatcher);
}

}  // namespace

engine::Scene* makePreviewScene(const std::string& layout, engine::Files& files) {
    std::string assetPath = layout;
    std::error_code ec;
    // A file on disk wins over an asset of the same name. For /tmp/ui/Main.csb the folder /tmp/ui
    // joins the search paths and Main.csb becomes the asset name; this must happen before the
    // loads below.
    if (!engine::Files::isSafeRelativePath(layout) || std::filesystem::is_regular_file(layout, ec)) {
        const std::filesystem::path file = std::filesystem::absolute(layout, ec);
        if (std::filesystem::is_regular_file(file, ec)) {
            files.addSearchPath(file.parent_path().string(), true);
            assetPath = file.filename().string();
        }
    }
    auto* scene = engine::Scene::create();
    engine::Node* root = engine::LayoutLoader::loadNode(assetPath);
    scene->addChild(root);
    engine::Timeline* timeline = engine::LayoutLoader::loadTimeline(assetPath);
    root->runAction(timeline);
    // Once, resting on the last frame, so a shot after the animation shows the finished layout; the
    // R key plays it again.
    const int last = std::max(0, timeline->frameCount() - 1);
    // Frames count from 0: 40 frames end at 39, and an empty timeline gives 0 rather than -1.
    timeline->play(0, last, false);
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().eventDispatcher();
    attachTapLoggers(root, dispatcher);
    auto* keys = engine::KeyListener::create();
    // Holding a RefPtr keeps the timeline alive as long as the handler that replays it.
    keys->onKey = [timeline = engine::RefPtr<engine::Timeline>(timeline), last](const engine::KeyEvent& e) {
        if (e.code != engine::KeyCode::Character || (e.text != "r" && e.text != "R")) return false;
        timeline->play(0, last, false);
        return true;
    };
    dispatcher.addKeyListener(keys, scene);
    engine::logTagged(engine::LogLevel::Info, "lumo",
                      "preview: %s (%d timeline frames, played once; R replays)", assetPath.c_str(),
                      timeline->frameCount());
    return scene;
}

}  // namespace app
