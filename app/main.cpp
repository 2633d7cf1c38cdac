// The `lumo` executable: the desktop (or headless) frame around the game.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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
#include "game/data/OwnTexts.h"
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

// The command line, checked: the options, the scene to start at and the script to play.
struct Run {
    app::Options options;
    const app::StartAtEntry* startAt = nullptr;
    std::optional<app::ScriptRunner> script;
};

// Fills `run`; the exit status when there is nothing to run (help shown, or an error told).
std::optional<int> readCommandLine(int argc, char** argv, Run& run) {
    std::string error;
    std::optional<app::Options> parsed = app::parseOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "lumo: %s\n", error.c_str());
        return 2;
    }
    run.options = std::move(*parsed);
    const app::Options& o = run.options;
    if (o.help) {
        std::fputs(app::helpText(), stdout);
        return 0;
    }
    run.startAt = app::findStartAt(o.startAt);
    if (!run.startAt) {
        std::fprintf(stderr, "lumo: --start-at: unknown scene '%s' (known: %s)\n", o.startAt.c_str(),
                     app::startAtNames().c_str());
        return 2;
    }
    if (!o.script.empty()) {
        auto frames = app::parseScript(o.script, error);
        if (!frames) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        std::string shots = o.shots.empty() ? std::string(".") : o.shots;
        std::error_code ec;
        fs::create_directories(shots, ec);
        run.script.emplace(std::move(*frames), shots);
    }
    return std::nullopt;
}

// What the game reaches through the Director: assets, the progress store, the host bridge,
// randomness, clock and locale.
struct GameServices {
    engine::Files files;
    std::unique_ptr<engine::SqliteKeyValueStore> store;
    engine::NativeHostBridge bridge;
    std::unique_ptr<engine::SystemRandom> random;
    engine::SystemClock clock;
    std::unique_ptr<engine::Locale> locale;
    engine::Services services;
};

// False when the progress store cannot be opened (told on stderr and, with a window, in a box).
bool openServices(const app::Options& o, GameServices& s) {
    const std::string assets = o.assets.empty() ? defaultAssetRoot() : o.assets;
    if (!fs::is_directory(assets))
        engine::logError("%s: no asset root there; images and texts will be missing", assets.c_str());
    s.files.addSearchPath(assets);
    const std::string dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    std::string storeError;
    s.store = engine::SqliteKeyValueStore::open((fs::path(dataDir) / "progress.db").string(), &storeError);
    if (!s.store) {
        // Nothing was touched: the player fixes the cause and starts again with all progress.
        std::fprintf(stderr, "lumo: %s\n", storeError.c_str());
        if (!o.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Lumo", storeError.c_str(), nullptr);
        return false;
    }
    if (o.reducedMotion) {
        s.store->setInt(kReducedMotionKey, *o.reducedMotion ? 1 : 0);
        s.store->flush();
    }
    s.random =
        o.seed ? std::make_unique<engine::SystemRandom>(*o.seed) : std::make_unique<engine::SystemRandom>();
    if (o.lang.empty())
        s.locale = std::make_unique<engine::SystemLocale>();
    else
        s.locale = std::make_unique<engine::FixedLocale>(o.lang);
    s.services.store = s.store.get();
    s.services.files = &s.files;
    s.services.javaBridge = &s.bridge;
    s.services.random = s.random.get();
    s.services.clock = &s.clock;
    s.services.locale = s.locale.get();
    return true;
}

// The SDL window (or, headless, its offscreen stand-in); null when it cannot be made (logged).
std::unique_ptr<engine::SdlPlatform> openPlatform(const app::Options& o, engine::Files& files) {
    engine::SdlPlatformOptions po;
    po.headless = o.headless;
    po.width = o.windowWidth;
    po.height = o.windowHeight;
    po.files = &files;
    return engine::SdlPlatform::create(po);
}

host::DesktopHostOptions hostOptions(const app::Options& o) {
    host::DesktopHostOptions h;
    h.classPath = AppActivityClassName;
    h.words = hostText;
    h.network = !o.offline;
    h.newVersion = o.newVersion ? 1 : 0;
    h.installed = o.installed;
    // Headless, the host's delays (purchases, login, ads) run on the frame clock, so a script sees
    // the same screens on every run.
    h.recording = o.headless;
    return h;
}

// The desktop host standing in for the phone's host activity, its overlays drawn by the platform.
struct Host {
    Host(const app::Options& o, engine::NativeHostBridge& bridge, engine::SdlPlatform& platform)
        : options(hostOptions(o)),
          desktop(bridge, options, app::paySuccessCallback()),
          overlays(desktop, options.videoSeconds),
          platform_(platform) {
        platform_.addOverlay(&overlays);
    }
    ~Host() { platform_.removeOverlay(&overlays); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    host::DesktopHostOptions options;
    host::DesktopHost desktop;
    app::HostOverlays overlays;

private:
    engine::SdlPlatform& platform_;
};

// Called before every frame: the game's language code decides the Han glyph shapes; until the start
// scene chooses it, the code the device's language will give.
std::function<void()> fontFollowingLanguage(engine::SdlPlatform& platform, const engine::Locale& locale) {
    return [&platform, &locale, faceCode = std::string()]() mutable {
        std::string code = GameData::getInstance()->languageCode;
        if (!isLanguageCode(code)) code = languageForDevice(locale.deviceLanguage());
        if (code == faceCode) return;
        faceCode = code;
        const int face = app::fontFaceFor(code);
        platform.setSystemFontFace(face);
        engine::logTagged(engine::LogLevel::Info, "lumo", "text: %s glyph shapes, font face %d", code.c_str(),
                          face);
    };
}

// The game launched as on a device, a repaired store told, then the first scene: the previewed
// layout or the --start-at scene. False when the launch failed.
bool startGame(engine::Director& director, engine::SdlPlatform& platform, const Run& run, GameServices& s) {
    const app::Options& o = run.options;
    if (!app::launchGame(director)) {
        engine::logError("launch: the game did not start");
        return false;
    }
    if (const auto& repair = s.store->repair()) showSaveRepaired(repair->rowsKept, repair->rowsLost);
    if (o.stats) director.setDisplayStats(true);
    if (!o.preview.empty()) {
        platform.sdlRenderer().setClearColor(engine::Color4B{92, 96, 108, 255});
        director.replaceScene(app::makePreviewScene(o.preview, s.files));
    } else if (engine::Scene* first = run.startAt->make(o.stage, o.quest)) {
        director.replaceScene(first);
    }
    return true;
}

// After the last frame: the decodes and hand-overs still under way land (a purchase completed in
// the last frame is credited), then the progress is saved. False when it could not be.
bool finishRun(engine::Director& director, engine::SqliteKeyValueStore& store) {
    director.textureCache().waitForWorker();
    director.mainThreadQueue().drain();
    if (store.flush()) return true;
    std::fprintf(stderr, "lumo: the latest progress could not be saved in %s (see the log above)\n",
                 store.path().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Run run;
    if (std::optional<int> status = readCommandLine(argc, argv, run)) return *status;
    const app::Options& o = run.options;
    GameServices services;
    if (!openServices(o, services)) return 1;
    std::unique_ptr<engine::SdlPlatform> platform = openPlatform(o, services.files);
    if (!platform) return 1;  // the platform logged why, in one line

    engine::Director director(*platform, services.services);
    // Headless, a scripted run must show the same pictures every time: decodes finish on frames.
    director.textureCache().setFrameClock(o.headless);
    Host host(o, services.bridge, *platform);
    app::FrameLoopOptions loop;
    loop.headless = o.headless;
    loop.frames = o.frames;
    loop.beforeTick = fontFollowingLanguage(*platform, *services.locale);
    loop.beforeTick();
    if (!startGame(director, *platform, run, services)) return 1;

    app::ScriptRunner* script = run.script ? &*run.script : nullptr;
    const bool played = app::runFrameLoop(*platform, director, host.desktop, script, loop);
    const bool saved = finishRun(director, *services.store);
    return played && saved ? 0 : 1;
}
