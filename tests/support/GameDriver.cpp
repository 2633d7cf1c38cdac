/*
 * Drives the whole game on the headless harness by turning a player's actions into touches and
 * frames. The constructor joins the harness to a recording host and either runs the real launch or
 * leaves the scene to runScene. Lookups walk the running scene's tree by type and picture, and the
 * taps build on them, aiming at the centre of the node found. Actions that change the game run a
 * frame afterwards, so a test can check the result at once.
 */
#include "tests/support/GameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/data/OwnTexts.h"
#include "game/shell/HostCallbacks.h"
#include "game/shell/Startup.h"

namespace test {

namespace {

// Recording mode and the class path are forced whatever the caller passed, while the words are
// filled in just when the caller gave none.
host::DesktopHostOptions recordingHost(host::DesktopHostOptions options) {
    options.recording = true;
    options.classPath = AppActivityClassName;
    if (!options.words) options.words = hostText;
    return options;
}

}  // namespace

engine::Vec2 centre(const engine::Node* node) {
    const engine::Size s = node->contentSize();
    // The midpoint is local to the node, for example (50, 20) for a size of 100 by 40. Converting
    // it to world space accounts for where the parents have put the node.
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

std::string picture(const engine::Sprite* sprite) {
    return sprite && sprite->texture() ? sprite->texture()->path() : std::string();
}

std::string picture(const engine::ImageButton* button) {
    if (!button) return {};
    return picture(button->isEnabled() ? button->normalImage() : button->disabledImage());
}

HarnessOptions GameDriver::harnessOptions(const GameDriverOptions& options) {
    HarnessOptions h;
    h.makeView = !options.launch;  // the delegate's launch makes the view, as on a device
    h.fixtureFolder = options.fixtureFolder;
    h.useAssetRoot = options.useAssetRoot;
    h.language = options.deviceLanguage;
    h.clockSeconds = options.clockSeconds;
    h.randomSeed = options.randomSeed;
    h.dataFolder = options.dataFolder;
    h.wrapStore = options.wrapStore;
    return h;
}

GameDriver::GameDriver(GameDriverOptions options)
    : harness_(harnessOptions(options)),
      host_(harness_.bridge(), recordingHost(options.host), HostCallbacks::nativePaySuccess) {
    // The game's singletons outlive a test's engine: start every driver from a fresh run.
    GameData::getInstance()->resetRunState();
    if (options.launch) {
        // The start-up hook runs before the application instance is fetched and launched. The
        // frame at the end lets the launched game run once before the test looks at it.
        lumoStartup();
        engine::Application& app = *engine::Application::getInstance();
        app.initGLContextAttrs();
        app.applicationDidFinishLaunching();
        harness_.step();
    } else {
        installEngineTexts();  // as the launch does: the engine's words come from the game
    }
}

GameDriver::~GameDriver() = default;

void GameDriver::step(int frames) {
    harness_.step(frames);
}

void GameDriver::completeHost() {
    // Completed work reaches the game on its main thread, so without the following frame a test
    // would still see the old state.
    host_.completePending();
    harness_.step();
}

void GameDriver::runScene(engine::Scene* scene) {
    engine::Director& director = harness_.director();
    // The director takes its first scene through runWithScene. With one already running, the new
    // scene has to replace it.
    if (director.runningScene() == nullptr) {
        director.runWithScene(scene);
    } else {
        director.replaceScene(scene);
    }
    harness_.step();
}

void GameDriver::tap(const engine::Node* node) {
    tapFound(node, "no node to tap");
}

void GameDriver::tapNamed(std::string_view name) {
    tapFound(find(name), "no node named " + std::string(name));
}

void GameDriver::tapPicture(std::string_view path) {
    tapFound(withPicture(path), "no button showing " + std::string(path));
}

void GameDriver::tapFound(const engine::Node* node, const std::string& missing) {
    if (!node) {
        // Records a failure without stopping the test, then returns before the centre of a null
        // node is taken.
        ADD_FAILURE() << missing;
        return;
    }
    harness_.tap(centre(node));
}

void GameDriver::drag(const engine::Node* node, float dy, int steps) {
    if (!node) {
        ADD_FAILURE() << "no node to drag";
        return;
    }
    const engine::Vec2 from = centre(node);
    // The origin is bottom left, so a positive dy drags upwards. The x stays the same throughout.
    harness_.drag(from, {from.x, from.y + dy}, steps);
}

engine::ImageButton* GameDriver::button(std::string_view path, engine::Node* root) const {
    std::vector<engine::ImageButton*> all;
    // Collects hidden buttons as well and returns the first match in tree order. The normal image
    // is compared even for a disabled button, so its path finds it in either state.
    collect(root ? root : runningScene(), all);
    for (engine::ImageButton* b : all)
        if (b->normalImage() && b->normalImage()->texture() && b->normalImage()->texture()->path() == path)
            return b;
    return nullptr;
}

std::vector<engine::Sprite*> GameDriver::sprites(std::string_view path, engine::Node* root) const {
    std::vector<engine::Sprite*> all, out;
    collect(root ? root : runningScene(), all);
    for (engine::Sprite* s : all)
        if (s->texture() && s->texture()->path() == path) out.push_back(s);
    return out;
}

// Buttons are searched before sprites, so when both show the same picture the tap goes to the
// button.
engine::Node* GameDriver::withPicture(std::string_view path) const {
    std::vector<engine::ImageButton*> buttons;
    collect(runningScene(), buttons);
    for (engine::ImageButton* b : buttons)
        if (b->isVisible() && picture(b->normalImage()) == path) return b;
    std::vector<engine::Sprite*> all;
    collect(runningScene(), all);
    for (engine::Sprite* s : all)
        if (s->isVisible() && picture(s) == path) return s;
    return nullptr;
}

bool GameDriver::showsLabel(std::string_view text) const {
    // Compares whole strings: "Level 2" does not match a label reading "Level 2 unlocked".
    const std::vector<std::string> texts = labelTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

size_t GameDriver::effectsPlayed(std::string_view path) {
    const auto& effects = audio().effects();
    return static_cast<size_t>(std::count(effects.begin(), effects.end(), path));
}

}  // namespace test
