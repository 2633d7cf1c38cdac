#include "engine/platform/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/services/Files.h"

namespace engine {

namespace {

// The canvas's place in the page, for events whose coordinates are the window's.
// clang-format off
EM_JS(void, lumoCanvasOrigin, (const char* selector, double* x, double* y), {
    const canvas = document.querySelector(UTF8ToString(selector));
    const r = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0 };
    HEAPF64[x >> 3] = r.left;
    HEAPF64[y >> 3] = r.top;
});
// clang-format on

Vec2 canvasPoint(const char* selector, long clientX, long clientY) {
    // Mouse events carry window coordinates, so with the canvas at (100, 20) a click at (150, 60)
    // becomes (50, 40). The origin is asked for on each call because scrolling or layout can move
    // the canvas.
    double x = 0, y = 0;
    lumoCanvasOrigin(selector, &x, &y);
    return {float(double(clientX) - x), float(double(clientY) - y)};
}

// The user data of the handlers. The selector is a copy, so canvasPoint can look the canvas up
// without reaching into the platform's private options.
struct Callbacks {
    WebPlatform* platform;
    std::string selector;
};

void queueTouch(WebPlatform& p, TouchPhase phase, Vec2 css) {
    WebPlatform::PendingInput in;
    in.kind = WebPlatform::PendingInput::Kind::Touch;
    in.phase = phase;
    in.css = css;
    p.queueInput(std::move(in));
}

// One browser event can report several fingers. Each changed one goes through route, which may
// drop it or answer with another phase, so the routed phase is queued and not the browser's.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto& cb = *static_cast<Callbacks*>(data);
    WebPlatform& p = *cb.platform;
    const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                             : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                                  : TouchPhase::Cancelled;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did not change; without this test a resting finger
        // would repeat the phase of the one that moved.
        if (!t.isChanged) continue;
        // targetX and targetY are already relative to the canvas, so no origin is subtracted here
        // as it is for the mouse.
        if (std::optional<TouchPhase> routed = p.pointers.route(long(t.identifier), phase))
            queueTouch(p, *routed, {float(t.targetX), float(t.targetY)});
    }
    return EM_TRUE;  // no page scrolling or zooming, no mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto& cb = *static_cast<Callbacks*>(data);
    WebPlatform& p = *cb.platform;
    // Only the main button plays. Moves are let through because their button field says nothing
    // about which button is held.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    // Moves and releases of a mouse that does not play are the page's.
    if (!down && !p.pointers.plays(FirstFinger::kMouse)) return EM_FALSE;
    const TouchPhase phase = down                                 ? TouchPhase::Began
                             : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? TouchPhase::Moved
                                                                  : TouchPhase::Ended;
    if (std::optional<TouchPhase> routed = p.pointers.route(FirstFinger::kMouse, phase))
        queueTouch(p, *routed, canvasPoint(cb.selector.c_str(), e->clientX, e->clientY));
    return EM_TRUE;
}

// One code point of UTF-8, or nothing.
bool isOneCharacter(const char* s) {
    const size_t n = std::strlen(s);
    if (n == 0) return false;
    const auto c = static_cast<unsigned char>(s[0]);
    // The lead byte tells how long the character should be, and the text must be exactly that
    // long. "é" is C3 A9: the lead announces 2 bytes and there are 2, so it passes; "Shift"
    // announces 1 but has 5. A stray continuation byte gives 0, which cannot equal n here.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    return len == n;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* data) {
    auto& cb = *static_cast<Callbacks*>(data);
    if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;  // the browser's own shortcuts
    KeyEvent key;
    if (std::strcmp(e->key, "Backspace") == 0) {
        key.code = KeyCode::Backspace;
    } else if (std::strcmp(e->key, "Enter") == 0) {
        key.code = KeyCode::Enter;
    } else if (std::strcmp(e->key, "Escape") == 0) {
        key.code = KeyCode::Escape;
    } else if (isOneCharacter(e->key) && e->key[0] != ' ') {
        key.code = KeyCode::Character;
        key.text = e->key;
    } else {
        // Named keys such as Tab and the arrows, and the space bar, stay with the page.
        return EM_FALSE;
    }
    WebPlatform::PendingInput in;
    in.kind = WebPlatform::PendingInput::Kind::Key;
    in.key = std::move(key);
    cb.platform->queueInput(std::move(in));
    return EM_TRUE;
}

// Queued with the input, so going to the background is delivered after the touches and keys that
// came before it.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    auto& cb = *static_cast<Callbacks*>(data);
    WebPlatform::PendingInput in;
    in.kind =
        e->hidden ? WebPlatform::PendingInput::Kind::Background : WebPlatform::PendingInput::Kind::Foreground;
    cb.platform->queueInput(std::move(in));
    return EM_FALSE;
}

// The platform that is open (one at a time), for what the page's tests ask below.
WebPlatform* gOpen = nullptr;

}  // namespace

class WebPlatform::View : public GLView {
public:
    View(std::string_view title, Size frameSize) : GLView(title, frameSize) {}
};

WebPlatform::WebPlatform(const WebPlatformOptions& options) : options_(options), audio_(options.files) {
    if (options_.files) options_.files->setArrival(&assets_);
}

std::unique_ptr<WebPlatform> WebPlatform::create(const WebPlatformOptions& options) {
    std::unique_ptr<WebPlatform> platform(new WebPlatform(options));
    // On failure the half-opened platform is destroyed here; its destructor copes with a missing
    // renderer and context.
    if (!platform->open()) return nullptr;
    return platform;
}

bool WebPlatform::open() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.majorVersion = 1;
    const char* canvas = options_.canvas.c_str();
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attrs);
    if (context <= 0) {
        logError("this browser gives the page no WebGL (%d); the game cannot be drawn", int(context));
        return false;
    }
    context_ = int(context);
    gOpen = this;
    emscripten_webgl_make_context_current(context);
    text_.setFiles(options_.files);
    renderer_ = std::make_unique<WebRenderer>(text_);
    updateCanvasSize();

    // Lives as long as the page: the handlers below keep pointing at it.
    auto* cb = new Callbacks{this, options_.canvas};
    emscripten_set_touchstart_callback(canvas, cb, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas, cb, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas, cb, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas, cb, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(canvas, cb, EM_TRUE, onMouse);
    // A drag that leaves the canvas still ends where the button comes up.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, cb, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, cb, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, cb, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(cb, EM_FALSE, onVisibility);
    logTagged(LogLevel::Info, "lumo", "platform: WebGL %d x %d pixels (%.2f per CSS pixel)", pixelWidth_,
              pixelHeight_, emscripten_get_device_pixel_ratio());
    return true;
}

WebPlatform::~WebPlatform() {
    if (gOpen == this) gOpen = nullptr;
    if (options_.files && options_.files->arrival() == &assets_) options_.files->setArrival(nullptr);
    renderer_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
}

// A canvas of 360 x 568 CSS pixels at a device pixel ratio of 2 gets a drawing buffer of 720 x
// 1136.
void WebPlatform::updateCanvasSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &cssW, &cssH);
    // A canvas that is not laid out reports zero. Keeping the last size avoids a division by zero
    // in cssToDesign.
    if (cssW <= 0 || cssH <= 0) return;
    const double ratio = std::max(0.25, emscripten_get_device_pixel_ratio());
    const int w = std::max(1, int(std::lround(cssW * ratio)));
    const int h = std::max(1, int(std::lround(cssH * ratio)));
    // Stored before the early return below: 360 CSS pixels at ratio 2 and 720 at ratio 1 both make
    // 720 buffer pixels, yet touches must be scaled differently.
    cssWidth_ = cssW;
    cssHeight_ = cssH;
    // Until there is a view the work is done even for an unchanged size, so the canvas element is
    // set up when the measured size happens to equal the members' initial values.
    if (w == pixelWidth_ && h == pixelHeight_ && view_) return;
    pixelWidth_ = w;
    pixelHeight_ = h;
    sizeChanged_ = true;
    emscripten_set_canvas_element_size(options_.canvas.c_str(), w, h);
    if (renderer_) renderer_->setPixelSize(w, h);
    if (view_) view_->setFrameSize({float(w), float(h)});
}

GLView* WebPlatform::createView(std::string_view title) {
    // The page keeps its own title (index.html); the view's name is the engine's.
    auto* view = new View(title, {float(pixelWidth_), float(pixelHeight_)});
    view_ = view;
    renderer_->setView(view);
    view->autorelease();
    return view;
}

Vec2 WebPlatform::cssToDesign(float x, float y) const {
    const Vec2 pixel{float(x * static_cast<float>(pixelWidth_) / cssWidth_),
                     float(y * static_cast<float>(pixelHeight_) / cssHeight_)};
    return view_ ? view_->windowToDesign(pixel) : Vec2{pixel.x, float(pixelHeight_) - pixel.y};
}

Vec2 WebPlatform::designToCss(Vec2 design) const {
    const Vec2 pixel = view_ ? view_->designToWindow(design) : Vec2{design.x, float(pixelHeight_) - design.y};
    return {float(pixel.x * cssWidth_ / pixelWidth_), float(pixel.y * cssHeight_ / pixelHeight_)};
}

bool WebPlatform::pollEvents(Director& director) {
    updateCanvasSize();
    assets_.poll();
    while (!pending_.empty()) {
        PendingInput in = std::move(pending_.front());
        pending_.pop_front();
        switch (in.kind) {
            case PendingInput::Kind::Touch:
                // One finger (or the mouse) at a time plays, so one engine touch id is enough.
                overlays_.injectTouch(director, in.phase, 0, cssToDesign(in.css.x, in.css.y));
                break;
            case PendingInput::Kind::Key:
                overlays_.injectKey(director, in.key);
                break;
            case PendingInput::Kind::Background:
                if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
                break;
            case PendingInput::Kind::Foreground:
                if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
                break;
        }
    }
    return true;
}

void WebPlatform::present() {
    sizeChanged_ = false;
    redraw_ = false;
    overlays_.draw(*renderer_);
    renderer_->flush();
}

}  // namespace engine

// What the page's tests ask of the renderer: they compare the pixels its savings draw with every draw
// as recorded. Nothing a player does reaches them.
extern "C" {

// From the next frame on, every draw as recorded (1) or with the savings (0); the next frame is drawn.
EMSCRIPTEN_KEEPALIVE void lumoDrawEverything(int everything) {
    if (!engine::gOpen) return;
    engine::gOpen->webRenderer().setDrawsEverything(everything != 0);
    engine::gOpen->redrawNextFrame();
}

// The next frame is drawn, also when nothing changed, and its pixels kept for lumoCapturedPixels.
EMSCRIPTEN_KEEPALIVE void lumoCaptureFrame() {
    if (!engine::gOpen) return;
    engine::gOpen->webRenderer().captureNextFrame();
    engine::gOpen->redrawNextFrame();
}

// The kept pixels: RGBA, rows top down, the canvas's width by its height; null before a capture.
EMSCRIPTEN_KEEPALIVE const uint8_t* lumoCapturedPixels() {
    if (!engine::gOpen || engine::gOpen->webRenderer().capturedPixels().empty()) return nullptr;
    return engine::gOpen->webRenderer().capturedPixels().data();
}

// Of the last frame drawn: "draw-calls hidden-share pictures-shown".
EMSCRIPTEN_KEEPALIVE const char* lumoDrawCounts() {
    static char text[64];
    if (!engine::gOpen) return "";
    const engine::WebRenderer::FrameCounts& c = engine::gOpen->webRenderer().lastFrame();
    std::snprintf(text, sizeof text, "%d %.4f %d", c.drawCalls, c.hiddenShare, c.picturesShown);
    return text;
}

}  // extern "C"
