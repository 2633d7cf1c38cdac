// The `lumo` executable: the desktop (or headless) frame around the game.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/FontFace.h"
#include "app/FrameLoop.h"
#include "app/HostOverlays.h"
#include "app/Launch.h"
#include "app/Options.h"
#include "app/Preview.h"
#include "app/Script.h"
#include "app/StartAt.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/scene/Director.h"
#include "engine/services/Clock.h"
#include "engine/services/Files.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Locale.h"
#include "engine/services/NativeHostBridge.h"
#include "engine/services/Random.h"
#include "engine/services/TextureCache.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/data/Language.h"
#include "game/shell/AppDelegate.h"
#include "host/desktop/DesktopHost.h"

namespace fs = std::filesystem;

namespace {

// The build's asset root: <build>/assets beside <build>/app/lumo.
std::string defaultAssetRoot() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path().parent_path() / "assets";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return "assets";
}

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "lumo").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local/share/lumo").string();
    return ".lumo";
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<app::Options> parsed = app::parseOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "lumo: %s\n", error.c_str());
        return 2;
    }
    const app::Options& o = *parsed;
    if (o.help) {
        std::fputs(app::helpText(), stdout);
        return 0;
    }
    const app::StartAtEntry* startAt = app::findStartAt(o.startAt);
    if (!startAt) {
        std::fprintf(stderr, "lumo: --start-at: unknown scene '%s' (known: %s)\n", o.startAt.c_str(),
                     app::startAtNames().c_str());
        return 2;
    }
    std::optional<app::ScriptRunner> script;
    if (!o.script.empty()) {
        auto frames = app::parseScript(o.script, error);
        if (!frames) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        std::string shots = o.shots.empty() ? std::string(".") : o.shots;
        std::error_code ec;
        fs::create_directories(shots, ec);
        script.emplace(std::move(*frames), shots);
    }
    const bool headless = o.headless;

    // ---- services
    engine::Files files;
    const std::string assets = o.assets.empty() ? defaultAssetRoot() : o.assets;
    if (!fs::is_directory(assets))
        engine::logError("%s: no asset root there; images and texts will be missing", assets.c_str());
    files.addSearchPath(assets);
    const std::string dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    std::string storeError;
    std::unique_ptr<engine::SqliteKeyValueStore> store =
        engine::SqliteKeyValueStore::open((fs::path(dataDir) / "progress.db").string(), &storeError);
    if (!store) {
        // Nothing was touched: the player fixes the cause and starts again with all progress.
        std::fprintf(stderr, "lumo: %s\n", storeError.c_str());
        if (!headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Lumo", storeError.c_str(), nullptr);
        return 1;
    }
    if (o.reducedMotion) {
        store->setInt(kReducedMotionKey, *o.reducedMotion ? 1 : 0);
        store->flush();
    }
    engine::NativeHostBridge bridge;
    std::unique_ptr<engine::SystemRandom> random =
        o.seed ? std::make_unique<engine::SystemRandom>(*o.seed) : std::make_unique<engine::SystemRandom>();
    engine::SystemClock clock;
    std::unique_ptr<engine::Locale> locale;
    if (o.lang.empty())
        locale = std::make_unique<engine::SystemLocale>();
    else
        locale = std::make_unique<engine::FixedLocale>(o.lang);

    // ---- platform and Director
    engine::SdlPlatformOptions po;
    po.headless = headless;
    po.width = o.windowWidth;
    po.height = o.windowHeight;
    po.files = &files;
    po.windowTitle = "Lumo";
    std::unique_ptr<engine::SdlPlatform> platform = engine::SdlPlatform::create(po);
    if (!platform) {
        // The platform logged why, in one line.
        return 1;
    }
    engine::Services services;
    services.store = store.get();
    services.files = &files;
    services.javaBridge = &bridge;
    services.random = random.get();
    services.clock = &clock;
    services.locale = locale.get();
    int exitCode = 0;
    {
        engine::Director director(*platform, services);
        // Headless, a scripted run must show the same pictures every time: decodes finish on frames.
        director.textureCache().setFrameClock(headless);

        host::DesktopHostOptions hostOptions;
        hostOptions.classPath = AppActivityClassName;
        hostOptions.network = !o.offline;
        hostOptions.newVersion = o.newVersion ? 1 : 0;
        hostOptions.installed = o.installed;
        // Headless, the host's delays (purchases, login, ads) run on the frame clock, so a script
        // sees the same screens on every run.
        hostOptions.recording = headless;
        host::DesktopHost desktopHost(bridge, hostOptions, app::paySuccessCallback());
        app::HostOverlays hostOverlays(desktopHost, hostOptions.videoSeconds);
        platform->addOverlay(&hostOverlays);

        // The game's language code decides the Han glyph shapes; until the start scene chooses it,
        // the code the device's language will give.
        std::string faceCode;
        auto followLanguage = [&] {
            std::string code = GameData::getInstance()->languageCode;
            if (!isLanguageCode(code)) code = languageForDevice(locale->deviceLanguage());
            if (code == faceCode) return;
            faceCode = code;
            const int face = app::fontFaceFor(code);
            platform->setSystemFontFace(face);
            engine::logTagged(engine::LogLevel::Info, "lumo", "text: %s glyph shapes, font face %d",
                              code.c_str(), face);
        };
        followLanguage();
        if (!app::launchGame(director)) {
            engine::logError("launch: the game did not start");
            platform->removeOverlay(&hostOverlays);
            return 1;
        }
        if (const auto& repair = store->repair())
            director.messageBox().show(app::repairNotice(*repair), "Message");
        if (o.stats) director.setDisplayStats(true);
        if (!o.preview.empty()) {
            platform->sdlRenderer().setClearColor(engine::Color4B{92, 96, 108, 255});
            director.replaceScene(app::makePreviewScene(o.preview, files));
        } else if (engine::Scene* first = startAt->make(o.stage, o.quest)) {
            director.replaceScene(first);
        }

        app::FrameLoopOptions loop;
        loop.headless = headless;
        loop.frames = o.frames;
        loop.beforeTick = followLanguage;
        if (!app::runFrameLoop(*platform, director, desktopHost, script ? &*script : nullptr, loop))
            exitCode = 1;
        director.textureCache().waitForWorker();
        // What the host handed over in the last frame (a completed purchase's credit) still lands.
        director.mainThreadQueue().drain();
        platform->removeOverlay(&hostOverlays);
        if (!store->flush()) {
            std::fprintf(stderr, "lumo: the latest progress could not be saved in %s (see the log above)\n",
                         store->path().c_str());
            exitCode = 1;
        }
    }
    return exitCode;
}
