// The game's page: the browser frame around the game, as app/main.cpp is the desktop's.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/FontFace.h"
#include "app/HostOverlays.h"
#include "app/Launch.h"
#include "engine/core/Log.h"
#include "engine/platform/web/WebKeyValueStore.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Clock.h"
#include "engine/services/Files.h"
#include "engine/services/Locale.h"
#include "engine/services/NativeHostBridge.h"
#include "engine/services/Random.h"
#include "engine/services/Texture.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/data/Language.h"
#include "game/data/OwnTexts.h"
#include "host/web/BrowserPage.h"
#include "host/web/WebHost.h"

namespace {

// clang-format off
// Resolves at the browser's next animation frame, with its time in milliseconds; while the page is
// hidden there is none (no frame is drawn, whatever the browser's animation frames do). Counts the
// time the frame's own work took (the game's code and its WebGL calls, not the browser's drawing).
EM_ASYNC_JS(double, lumoNextFrame, (), {
    const now = performance.now();
    if (Module.lumoFrameStart !== undefined) {
        Module.lumoWorkMs = (Module.lumoWorkMs || 0) + (now - Module.lumoFrameStart);
        Module.lumoWorkFrames = (Module.lumoWorkFrames || 0) + 1;
    }
    while (document.hidden) {
        await new Promise((resolve) => document.addEventListener("visibilitychange", resolve, { once: true }));
    }
    const time = await new Promise((resolve) => requestAnimationFrame(resolve));
    Module.lumoFrameStart = performance.now();
    return time;
});

// A query parameter of the page's address ("lang", "seed"); "" when absent. The caller frees it.
EM_JS(char*, lumoQuery, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    const size = lengthBytesUTF8(value) + 1;
    const out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

EM_JS(char*, lumoBrowserLanguage, (), {
    const value = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
    const size = lengthBytesUTF8(value) + 1;
    const out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

// Log lines reach the console by level, so a page's errors are the game's errors.
EM_JS(void, lumoConsole, (int level, const char* line), {
    const text = UTF8ToString(line);
    if (level >= 2) console.warn(text); else console.log(text);
});

EM_JS(void, lumoFirstFrame, (), {
    if (Module.lumoFirstFrame) Module.lumoFirstFrame();
});

// The page's own words (an error after the start) follow the game's language code.
EM_JS(void, lumoPageLanguage, (const char* code), {
    if (Module.lumoLanguage) Module.lumoLanguage(UTF8ToString(code));
});
// clang-format on

std::string take(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

engine::WebPlatform* gPlatform = nullptr;
uint64_t gFrames = 0;
std::string gAnswer;

}  // namespace

namespace {

// Drawing order: children below zero, the node, then the rest, as the renderer visits them.
void visitShown(engine::Node* node, const std::function<bool(engine::Node*)>& f, bool& stop) {
    if (stop || !node->isVisible()) return;
    const auto& children = node->children();
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) visitShown(children[i], f, stop);
    if (!stop && f(node)) stop = true;
    for (; i < children.size(); ++i) visitShown(children[i], f, stop);
}

std::string cssBox(engine::Node* node) {
    const engine::Affine m = node->nodeToWorldTransform();
    const engine::Size size = node->contentSize();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{size.width, 0},
                                      engine::Vec2{0, size.height}, engine::Vec2{size.width, size.height}}) {
        const engine::Vec2 p = gPlatform->designToCss(m.apply(corner));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    char text[96];
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f %.1f", x0, y0, x1 - x0, y1 - y0);
    return text;
}

}  // namespace

// What the page (and its browser test) may ask of the running game, between frames.
extern "C" {

EMSCRIPTEN_KEEPALIVE uint32_t lumoFrames() {
    return uint32_t(gFrames);
}

// Frames the engine drew (a frame in which nothing changed is not drawn).
EMSCRIPTEN_KEEPALIVE uint32_t lumoFramesDrawn() {
    return engine::Director::exists() ? uint32_t(engine::Director::getInstance().frameStats().framesDrawn)
                                      : 0;
}

// Shown nodes of the running scene in drawing order, then those drawn over it (the save warning), one
// a line: "kind<TAB>what<TAB>x y w h", the box in canvas CSS pixels (origin top left). Kinds: "label"
// (its text), "sprite" (its image path), "node" (its name, named nodes only).
EMSCRIPTEN_KEEPALIVE const char* lumoShownNodes() {
    gAnswer.clear();
    if (!gPlatform || !engine::Director::exists()) return gAnswer.c_str();
    engine::Director& director = engine::Director::getInstance();
    for (engine::Node* root :
         {static_cast<engine::Node*>(director.runningScene()), director.notificationNode()}) {
        if (!root) continue;
        bool stop = false;
        visitShown(
            root,
            [](engine::Node* node) {
                std::string kind, what;
                if (auto* label = dynamic_cast<engine::Label*>(node)) {
                    kind = "label";
                    what = label->string();
                    std::replace(what.begin(), what.end(), '\n', ' ');
                } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node); sprite && sprite->texture()) {
                    kind = "sprite";
                    what = sprite->texture()->path();
                }
                if (!node->name().empty()) {
                    gAnswer += "node\t" + node->name() + "\t" + cssBox(node) + "\n";
                }
                if (!kind.empty()) gAnswer += kind + "\t" + what + "\t" + cssBox(node) + "\n";
                return false;
            },
            stop);
    }
    return gAnswer.c_str();
}

// While a message box shows: its text, a tab, and its OK button's box in canvas CSS pixels; else "".
EMSCRIPTEN_KEEPALIVE const char* lumoMessageBox() {
    gAnswer.clear();
    if (!gPlatform || !gPlatform->messageBox().isShowing()) return gAnswer.c_str();
    const engine::Rect ok = gPlatform->messageBox().okButtonRect(gPlatform->webRenderer().designSize());
    const engine::Vec2 a = gPlatform->designToCss(ok.origin);
    const engine::Vec2 b = gPlatform->designToCss({ok.maxX(), ok.maxY()});
    char box[96];
    std::snprintf(box, sizeof box, "\t%.1f %.1f %.1f %.1f", std::min(a.x, b.x), std::min(a.y, b.y),
                  std::abs(b.x - a.x), std::abs(b.y - a.y));
    gAnswer = gPlatform->messageBox().currentText() + box;
    return gAnswer.c_str();
}

}  // extern "C"

int main() {
    engine::setLogLevel(engine::LogLevel::Error);  // errors go to stderr (console.error), the rest below
    engine::setLogSink([](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) return;
        const std::string text = line.tag + ": " + line.text;
        lumoConsole(line.level == engine::LogLevel::Warning ? 2 : 1, text.c_str());
    });

    // ---- services
    engine::Files files;
    files.addSearchPath("/assets");
    std::unique_ptr<engine::WebKeyValueStore> store = engine::WebKeyValueStore::open("/progress");
    engine::NativeHostBridge bridge;
    const std::string seed = take(lumoQuery("seed"));
    std::unique_ptr<engine::SystemRandom> random =
        seed.empty() ? std::make_unique<engine::SystemRandom>()
                     : std::make_unique<engine::SystemRandom>(std::strtol(seed.c_str(), nullptr, 10));
    engine::SystemClock clock;
    std::string language = take(lumoQuery("lang"));
    if (language.empty()) language = take(lumoBrowserLanguage());
    std::replace(language.begin(), language.end(), '-', '_');
    engine::FixedLocale locale(language);

    engine::WebPlatformOptions po;
    po.files = &files;
    std::unique_ptr<engine::WebPlatform> platform = engine::WebPlatform::create(po);
    if (!platform) return 1;
    gPlatform = platform.get();
    engine::Services services;
    services.store = store.get();
    services.files = &files;
    services.javaBridge = &bridge;
    services.random = random.get();
    services.clock = &clock;
    services.locale = &locale;

    // The Director, the host and the page live as long as the tab: the loop below never returns.
    static std::optional<engine::Director> director;
    director.emplace(*platform, services);
    static host::BrowserPage page;
    host::DesktopHostOptions hostOptions;
    hostOptions.classPath = AppActivityClassName;
    hostOptions.words = hostText;
    static host::WebHost webHost(bridge, page, hostOptions, app::paySuccessCallback());
    static app::HostOverlays hostOverlays(webHost.desktopHost(), hostOptions.videoSeconds);
    platform->addOverlay(&hostOverlays);

    // Until the game has chosen, the device's language decides the Han glyph shapes.
    platform->setSystemFontFace(app::fontFaceFor(languageForDevice(language)));
    if (!app::launchGame(*director)) {
        engine::logError("launch: the game did not start");
        return 1;
    }
    using OpenProblem = engine::WebKeyValueStore::OpenProblem;
    if (store->openProblem() == OpenProblem::NoStorage) {
        showMessage(kMsgNoBrowserStorage);
    } else if (store->openProblem() == OpenProblem::Damaged) {
        // The same notice as a damaged file on the desktop: how much was kept, and that the rest is lost.
        if (store->keptValues() > 0)
            showSaveRepaired(int(store->keptValues()));
        else
            showMessage(kMsgBrowserSaveDamaged);
    } else if (store->openInAnotherTab()) {
        showMessage(kMsgOpenInAnotherTab);
    }

    std::string faceCode;
    std::string pageLanguage;
    double last = lumoNextFrame();
    while (!director->isEnded()) {
        platform->pollEvents(*director);
        // The game's language code decides the Han glyph shapes (until the start scene chooses it,
        // the code the device's language gives), and which files the page fetches first.
        std::string code = GameData::getInstance()->languageCode;
        if (!isLanguageCode(code)) code = languageForDevice(language);
        if (code != faceCode) {
            faceCode = code;
            platform->setSystemFontFace(app::fontFaceFor(code));
            platform->assets().setLanguage(code);
        }
        const double now = lumoNextFrame();
        const float dt = float(std::clamp((now - last) / 1000.0, 0.0, 0.1));
        last = now;
        webHost.advance(dt);
        director->tick(dt);  // draws; the browser shows the frame when the loop waits for the next
        if (const std::string& chosen = GameData::getInstance()->languageCode; chosen != pageLanguage) {
            pageLanguage = chosen;
            lumoPageLanguage(chosen.c_str());
        }
        if (++gFrames == 1) lumoFirstFrame();
    }
    return 0;
}
