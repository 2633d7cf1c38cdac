#include "tests/support/GameDriver.h"

#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/shell/HostCallbacks.h"
#include "game/shell/Startup.h"

namespace test {

namespace {

host::DesktopHostOptions recordingHost(host::DesktopHostOptions options) {
    options.recording = true;
    options.classPath = AppActivityClassName;
    return options;
}

}  // namespace

HarnessOptions GameDriver::harnessOptions(const GameDriverOptions& options) {
    HarnessOptions h;
    h.makeView = !options.launch;  // the delegate's launch makes the view, as on a device
    h.language = options.deviceLanguage;
    h.clockSeconds = options.clockSeconds;
    h.randomSeed = options.randomSeed;
    return h;
}

GameDriver::GameDriver(GameDriverOptions options)
    : harness_(harnessOptions(options)), host_(harness_.bridge(), recordingHost(options.host), [](int coins) {
          HostCallbacks::nativePaySuccess(coins);
      }) {
    // The game's singletons outlive a test's engine: start every driver from a fresh run.
    GameData::getInstance()->resetRunState();
    if (options.launch) {
        lumoStartup();
        engine::Application& app = *engine::Application::getInstance();
        app.initGLContextAttrs();
        app.applicationDidFinishLaunching();
        harness_.step();
    }
}

GameDriver::~GameDriver() = default;

void GameDriver::step(int frames) {
    harness_.step(frames);
}

void GameDriver::completeHost() {
    host_.completePending();
    harness_.step();
}

void GameDriver::runScene(engine::Scene* scene) {
    engine::Director& director = harness_.director();
    if (director.runningScene() == nullptr) {
        director.runWithScene(scene);
    } else {
        director.replaceScene(scene);
    }
    harness_.step();
}

}  // namespace test
