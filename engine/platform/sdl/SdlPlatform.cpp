/*
 * Runs the engine on SDL, either in a visible window or headless on an offscreen driver or a plain
 * memory surface. open() does the set-up in a fixed order (video, image library, window, renderer,
 * fonts, audio), and the destructor takes it down again, also after an open() that stopped
 * halfway. createView() then shows the window and decides whether frames may be redrawn in part.
 * In the running loop pollEvents() turns SDL events into touches, keys and background notices, and
 * present() finishes a frame. Both share windowChanged_, which is set by window events and overlay
 * changes and cleared by present().
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/DesignSize.h"
#include "engine/core/Log.h"
#include "engine/input/KeyEvent.h"
#include "engine/platform/sdl/WindowShape.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

constexpr int kWindowWidth = 450;
constexpr int kWindowHeight = 710;
// Headless runs default to the design size, so one design unit maps to one pixel unless the
// options give another size.
constexpr int kShotWidth = static_cast<int>(kDesignSize.width);
constexpr int kShotHeight = static_cast<int>(kDesignSize.height);

// One engine Character event per UTF-8 character.
std::vector<std::string> splitUtf8(const char* text) {
    std::vector<std::string> out;
    for (const char* p = text; *p;) {
        const auto c = static_cast<unsigned char>(*p);
        // The lead byte gives the length, and a stray continuation byte counts as 1, so the loop
        // always moves on. "aé" is the bytes 61 C3 A9 and yields "a" and "é". The loop below stops
        // at the terminator, so a sequence cut short is not read past its end.
        const int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        int n = 0;
        while (n < len && p[n]) ++n;
        out.emplace_back(p, size_t(n));
        p += n;
    }
    return out;
}

#if defined(__SANITIZE_ADDRESS__)
// The GL driver keeps one-time allocations until exit and is unloaded at SDL_Quit, after which
// LeakSanitizer cannot name the library (tests/lsan.supp suppresses by name). Keep it loaded.
void pinGraphicsDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part :
                 {"gallium", "_dri", "EGL", "GLX", "LLVM", "glapi", "GL.so", "drm", "vulkan"}) {
                if (name.find(part) != std::string_view::npos) {
                    // RTLD_NOLOAD keeps this from loading anything new: it only finds the library
                    // already in memory and marks it as not to be unloaded.
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            // Zero tells dl_iterate_phdr to go on with the next library.
            return 0;
        },
        nullptr);
}
#else
void pinGraphicsDrivers() {}
#endif

}  // namespace

class SdlPlatform::View : public GLView {
public:
    View(std::string_view title, Size frameSize) : GLView(title, frameSize) {}
};

SdlPlatform::SdlPlatform(const SdlPlatformOptions& options) : options_(options) {}

// Returns null when open() fails; the destructor then releases whatever had been opened by that
// point.
std::unique_ptr<SdlPlatform> SdlPlatform::create(const SdlPlatformOptions& options) {
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform(options));
    if (!platform->open()) return nullptr;
    return platform;
}

// Windowed runs fail at the first missing piece, while headless ones step down from an offscreen
// window to a software renderer on a memory surface. Image support only logs an error. A missing
// label font stops both kinds of run.
bool SdlPlatform::open() {
    if (options_.headless) {
        // Explicitly, or SDL tries Wayland and X11 first and complains without a display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // An audio driver chosen in the environment wins over the dummy one.
        if (!getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // SDL reads this hint when a texture is created, so it has to be set before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A positive size in the options wins; otherwise headless takes the design size and a window
    // starts at 450 x 710.
    int width = options_.width > 0 ? options_.width : options_.headless ? kShotWidth : kWindowWidth;
    int height = options_.height > 0 ? options_.height : options_.headless ? kShotHeight : kWindowHeight;

    const char* requested = getenv("SDL_VIDEODRIVER");
    const bool explicitDriver = requested && *requested;
    // Naming a driver in SDL_VIDEODRIVER skips this check and the one after SDL_Init, so a caller
    // may ask for an invisible driver on purpose.
    if (!options_.headless && !explicitDriver && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        logError(
            "no display here (neither DISPLAY nor WAYLAND_DISPLAY is set); run with --headless, or take "
            "screenshots with ./lumo shot SCRIPT");
        return false;
    }
    sdlReady_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (sdlReady_ && !options_.headless && !explicitDriver) {
        // SDL falls back to its offscreen driver by itself: a window nobody can see is no window.
        const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy") {
            logError(
                "no display could be opened; run with --headless, or take screenshots with ./lumo shot "
                "SCRIPT");
            return false;
        }
    }
    if (!sdlReady_) {
        if (!options_.headless) {
            logError("no display: %s (run with --headless, or take screenshots with ./lumo shot)",
                     SDL_GetError());
            return false;
        }
        logWarning("offscreen video unavailable (%s); drawing with the software renderer", SDL_GetError());
        // The video start failed together with the events, so events are started alone to let
        // pollEvents() work.
        SDL_Init(SDL_INIT_EVENTS);
    }
    // Before any worker thread decodes an image.
    const int imgFlags = IMG_INIT_PNG | IMG_INIT_JPG;
    // IMG_Init returns the formats it could start. PNG is the one checked; missing JPG support
    // goes unreported here.
    imgReady_ = (IMG_Init(imgFlags) & IMG_INIT_PNG) != 0;
    if (!imgReady_) logError("SDL_image: no PNG support: %s", IMG_GetError());

    // Headless with the software option makes no window at all and goes straight to the memory
    // surface below.
    if (sdlReady_ && !(options_.headless && options_.software)) {
        // The window stays hidden until createView() has given it its title.
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
        if (!options_.headless) {
            flags |= SDL_WINDOW_RESIZABLE;
            // The renderer never tests depth or stencil; without those buffers a CPU rasteriser takes
            // its fast paths. (Headless shots keep the default surface, so they stay as they were.)
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        }
        window_ = SDL_CreateWindow(options_.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (window_) SDL_GetWindowSize(window_, &shapedSize_.width, &shapedSize_.height);
        if (window_) {
            Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
            if (options_.vsync && !options_.headless) rflags |= SDL_RENDERER_PRESENTVSYNC;
            sdlRenderer_ = SDL_CreateRenderer(window_, -1, rflags);
            // Second try with no demands, which lets SDL pick any renderer, its software one
            // included.
            if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, 0);
        } else if (!options_.headless) {
            logError("cannot open a window: %s", SDL_GetError());
            return false;
        }
    }
    if (!sdlRenderer_) {
        if (!options_.headless) {
            logError("cannot make a renderer: %s", SDL_GetError());
            return false;
        }
        // Reached headless when there is no window or no renderer for it. surface_ being set later
        // tells present() that there is nothing to swap.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        sdlRenderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!sdlRenderer_) {
            logError("cannot make even a software renderer: %s", SDL_GetError());
            return false;
        }
    }
    // The renderer has to exist by now, since making it is what loads the driver libraries to be
    // pinned.
    pinGraphicsDrivers();
    if (options_.headless && rendererName().rfind("opengl", 0) == 0)
        glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    // The renderer keeps a reference to text_, whose files and font path are filled in just below.
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, text_);
    renderer_->setClearColor(Color4B{0, 0, 0, 255});
    renderer_->warmUp();
    text_.setFiles(options_.files);
    if (!options_.systemFontPath.empty()) text_.setSystemFontPath(options_.systemFontPath);
    // Without a label font every label, tile letters included, would be blank: no game to play.
    if (!text_.hasLabelFont()) {
        logError(
            "no font for the labels: neither %s in the asset root nor %s could be opened (install "
            "fonts-noto-cjk, or build the asset root)",
            SdlText::kShippedFaces[text_.systemFontFace()],
            options_.systemFontPath.empty() ? SdlText::kSystemFontPath : options_.systemFontPath.c_str());
        return false;
    }
    audio_ = std::make_unique<SdlAudio>(options_.files);
    // From here on typed letters arrive as SDL_TEXTINPUT, and pollEvents() ignores the matching
    // key-down events.
    SDL_StartTextInput();
    const char* audioDriver = SDL_GetCurrentAudioDriver();
    const char* videoDriver = SDL_GetCurrentVideoDriver();
    logTagged(LogLevel::Info, "lumo", "platform: SDL %s renderer, %d x %d%s, video %s, audio %s",
              rendererName().c_str(), width, height, options_.headless ? ", headless" : "",
              videoDriver ? videoDriver : "none", audioDriver ? audioDriver : "off");
    return true;
}

// Tears down in reverse of open(): users of SDL objects first, then the SDL renderer, the surface
// or window it draws to, and the libraries last. The checks matter because open() may have stopped
// before making some of them.
SdlPlatform::~SdlPlatform() {
    audio_.reset();
    renderer_.reset();  // its textures go while their renderer still exists
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (imgReady_) IMG_Quit();
    SDL_Quit();
}

// Gives "none" when there is no renderer or SDL cannot describe it, so callers can compare the
// result without a null check.
std::string SdlPlatform::rendererName() const {
    SDL_RendererInfo info;
    if (sdlRenderer_ && SDL_GetRendererInfo(sdlRenderer_, &info) == 0 && info.name) return info.name;
    return "none";
}

// Size of the drawing target in real pixels, which on a high-DPI display is larger than the window
// size in points.
Size SdlPlatform::pixelSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    return {float(w), float(h)};
}

GLView* SdlPlatform::createView(std::string_view title) {
    if (window_) {
        // A title from the options has precedence over the one passed in.
        if (options_.windowTitle.empty()) SDL_SetWindowTitle(window_, std::string(title).c_str());
        logTagged(LogLevel::Info, "lumo", "platform: window \"%s\"", SDL_GetWindowTitle(window_));
        if (!options_.headless) SDL_ShowWindow(window_);
    }
    // The test draws and presents its own colours, so it belongs here, before the first real
    // frame. Its last colour is black, the same as the clear colour set in open().
    renderer_->setKeepsFrames(surfaceKeepsFrames());
    if (renderer_->keepsFrames())
        logTagged(LogLevel::Info, "lumo",
                  "platform: the surface keeps its pixels; a frame draws again only what changed");
    auto* view = new View(title, pixelSize());
    view_ = view;
    renderer_->setView(view);
    view->autorelease();
    return view;
}

bool SdlPlatform::surfaceKeepsFrames() {
    // Only a rasteriser on the CPU is known to keep the back buffer across every present; a GPU driver
    // that copies now may flip buffers after a fullscreen change, and there a whole frame is cheap.
    if (!surface_ && rendererName() != "software") {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        // The function is looked up at run time and called only with a current GL context. Without
        // a name nothing matches below, and the answer is the cautious one: whole frames.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name =
            getString && SDL_GL_GetCurrentContext() ? getString(kGlRenderer) : nullptr;
        const std::string_view gl = name ? reinterpret_cast<const char*>(name) : "";
        const bool software = gl.find("llvmpipe") != std::string_view::npos ||
                              gl.find("softpipe") != std::string_view::npos ||
                              gl.find("SwiftShader") != std::string_view::npos;
        if (!software) return false;
    }
    // Two presents of two colours, each read back: a driver that hands out another buffer after a
    // present shows the other colour (or nothing) at least once.
    const SDL_Rect pixel{0, 0, 1, 1};
    // 0xFF203040 is drawn as red 0x20, green 0x30, blue 0x40 and must read back as the same
    // number. Two different colours are needed, because a single one could match a stale buffer by
    // chance.
    for (const uint32_t colour : {0xFF203040u, 0xFF000000u}) {
        SDL_SetRenderDrawColor(sdlRenderer_, uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour),
                               255);
        SDL_RenderSetClipRect(sdlRenderer_, nullptr);
        SDL_RenderClear(sdlRenderer_);
        if (window_ && !surface_) SDL_RenderPresent(sdlRenderer_);
        uint32_t read = 0;
        if (SDL_RenderReadPixels(sdlRenderer_, &pixel, SDL_PIXELFORMAT_ARGB8888, &read, 4) != 0 ||
            read != colour)
            return false;
    }
    return true;
}

void SdlPlatform::keepWindowShape(int width, int height) {
    const WindowSize after{width, height};
    const WindowSize before = shapedSize_;
    shapedSize_ = after;
    // A maximised or full-screen window is the window manager's size to keep.
    if (!window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN))) return;
    WindowSize bounds;
    SDL_Rect usable;
    // A display index of -1 (unknown) becomes 0, the first display. If the query fails, bounds
    // keeps its default value.
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable) == 0) {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
        // Window sizes exclude the frame, so the borders come off: 1920 x 1080 usable with a
        // 30-point title bar leaves 1920 x 1050.
        bounds = {usable.w - left - right, usable.h - top - bottom};
    }
    const WindowSize shaped = keepShape(before, after, {720, 1136}, bounds);
    if (shaped == after) return;
    shapedSize_ = shaped;
    SDL_SetWindowSize(window_, shaped.width, shaped.height);
}

void SdlPlatform::updateFrameSize() {
    if (view_) view_->setFrameSize(pixelSize());
}

// Setting windowChanged_ makes needsRedraw() true, so the overlay shows up even if the scene is at
// rest; removal needs the same to make it disappear.
void SdlPlatform::addOverlay(OverlaySource* overlay) {
    overlays_.addOverlay(overlay);
    windowChanged_ = true;
}

void SdlPlatform::removeOverlay(OverlaySource* overlay) {
    overlays_.removeOverlay(overlay);
    windowChanged_ = true;
}

Vec2 SdlPlatform::windowPointToDesign(float x, float y) const {
    // Mouse coordinates are in window points; the view works in drawable pixels (high DPI).
    int ww = 1, wh = 1;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    const Size px = pixelSize();
    // With a window 450 points wide and 900 pixels of output, x = 100 becomes pixel 200. The max()
    // guards against dividing by a zero window size.
    const Vec2 pixel{x * px.width / float(std::max(ww, 1)), y * px.height / float(std::max(wh, 1))};
    return view_ ? view_->windowToDesign(pixel) : Vec2{pixel.x, px.height - pixel.y};
}

// pollEvents() sends its own touches and keys through this method and injectKey(), so injected
// input takes the same path as real input.
void SdlPlatform::injectTouch(Director& director, TouchPhase phase, int id, Vec2 location) {
    overlays_.injectTouch(director, phase, id, location);
}

void SdlPlatform::injectKey(Director& director, const KeyEvent& event) {
    overlays_.injectKey(director, event);
}

// Empties the event queue and returns false once a quit or close was seen. The loop does not stop
// at that event: those queued behind it are still delivered.
bool SdlPlatform::pollEvents(Director& director) {
    SDL_Event e;
    bool keepRunning = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                keepRunning = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) keepRunning = false;
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    windowChanged_ = true;
                    // The window's contents may be lost or have another size, so a partial redraw
                    // on top of the old frame would not be enough.
                    renderer_->invalidateFrame();
                }
                if (e.window.event == SDL_WINDOWEVENT_RESIZED)
                    keepWindowShape(e.window.data1, e.window.data2);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    if (window_) SDL_GetWindowSize(window_, &shapedSize_.width, &shapedSize_.height);
                    updateFrameSize();
                }
                // A minimised window is the desktop's "app in the background".
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
                    minimised_ = true;
                    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
                }
                // SDL also reports RESTORED when a maximised window returns to normal size. The
                // flag limits the foreground call to windows that were minimised, so the two calls
                // come in pairs.
                if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimised_) {
                    minimised_ = false;
                    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL makes mouse events out of touches as well; dropping those keeps a finger
                // from being reported twice. The mouse always uses touch id 0.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown_ = true;
                    injectTouch(director, TouchPhase::Began, 0,
                                windowPointToDesign(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                // Movement counts as a touch only while the left button is held, since hovering
                // has no meaning for touches.
                if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                    injectTouch(director, TouchPhase::Moved, 0,
                                windowPointToDesign(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                // mouseDown_ ensures that an Ended follows a Began: a release whose press was not
                // seen here is ignored.
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown_ = false;
                    injectTouch(director, TouchPhase::Ended, 0,
                                windowPointToDesign(float(e.button.x), float(e.button.y)));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const int64_t key = int64_t(e.tfinger.fingerId);
                // SDL's finger ids are arbitrary 64-bit values, so each new contact gets the next
                // number from a counter and keeps it until it lifts.
                if (e.type == SDL_FINGERDOWN) fingerIds_[key] = nextFingerId_++;
                auto it = fingerIds_.find(key);
                // A move or lift of a finger whose press was not seen has no number and is
                // dropped.
                if (it == fingerIds_.end()) break;
                const Size px = pixelSize();
                // Finger positions come as fractions of the window, so they scale directly to
                // pixels: 0.5 of 900 is 450.
                const Vec2 pixel{e.tfinger.x * px.width, e.tfinger.y * px.height};
                const Vec2 at = view_ ? view_->windowToDesign(pixel) : pixel;
                const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
                injectTouch(director, phase, it->second, at);
                // Erased only after the touch is sent, as the call above still reads the number
                // through `it`.
                if (e.type == SDL_FINGERUP) fingerIds_.erase(it);
                break;
            }
            // Repeats are not filtered out, so holding Backspace keeps sending it. Keys without a
            // mapping leave the switch before injectKey().
            case SDL_KEYDOWN: {
                KeyEvent key;
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_BACKSPACE)
                    key.code = KeyCode::Backspace;
                else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK)  // AC_BACK: Android's back key
                    key.code = KeyCode::Escape;
                else if (k == SDLK_RETURN || k == SDLK_KP_ENTER)
                    key.code = KeyCode::Enter;
                else if (k == SDLK_F3) {
                    // F3 is used up here and never reaches the director as a key.
                    director.setDisplayStats(!director.isDisplayStats());
                    break;
                } else if (k >= SDLK_a && k <= SDLK_z && !SDL_IsTextInputActive()) {
                    // With text input on, letters arrive as SDL_TEXTINPUT instead.
                    key.code = KeyCode::Character;
                    key.text = std::string(1, char(k));
                } else {
                    break;
                }
                injectKey(director, key);
                break;
            }
            case SDL_TEXTINPUT:
                // One event can carry several characters, for instance from an input method; each
                // becomes its own key event, in order.
                for (std::string& c : splitUtf8(e.text.text))
                    injectKey(director, KeyEvent{KeyCode::Character, std::move(c)});
                break;
            default:
                break;
        }
    }
    return keepRunning;
}

// Called on each present() while a director exists. The frame time is kept up even with the
// display off, so the figure is already settled when it is turned on.
void SdlPlatform::drawStats(Director& director) {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (lastPresent_ != 0) {
        const double dt = double(now - lastPresent_) / double(SDL_GetPerformanceFrequency());
        // The first interval is taken as it is; later ones count a tenth: 16 ms smoothed and 26 ms
        // measured give 14.4 + 2.6 = 17 ms.
        smoothedFrame_ = smoothedFrame_ == 0 ? dt : smoothedFrame_ * 0.9 + dt * 0.1;
    }
    lastPresent_ = now;
    if (!director.isDisplayStats()) return;
    const FrameStats& s = director.frameStats();
    char line[128];
    std::snprintf(
        line, sizeof line, "%.1f fps  %.2f ms  %llu draws  %.0f%% drawn  frame %llu  %zu tex %.1f MB",
        smoothedFrame_ > 0 ? 1.0 / smoothedFrame_ : 0.0, s.lastFrameSeconds * 1000.0,
        static_cast<unsigned long long>(s.lastDrawCalls), renderer_->lastRedrawShare() * 100,
        static_cast<unsigned long long>(s.frames), s.textureCount, double(s.textureBytes) / double(1 << 20));
    renderer_->fillRect(Rect(0, 0, 640, 40), Color4B{0, 0, 0, 170});
    renderer_->drawText(line, 22, Rect(8, 0, 0, 40), Color4B{120, 255, 140, 255}, TextHAlign::Left,
                        TextVAlign::Center);
}

bool SdlPlatform::needsRedraw() {
    // A pending screenshot needs a frame because present() is what takes it. The statistics
    // likewise redraw constantly, or their numbers would stand still.
    if (windowChanged_ || !screenshotPath_.empty()) return true;
    if (Director::exists() && Director::getInstance().isDisplayStats()) return true;
    return overlays_.needsRedraw();
}

// Order matters: overlays go over the scene and statistics over both, then flush() completes the
// drawing. The screenshot therefore includes them, and it is read before SDL_RenderPresent, after
// which the back buffer's contents are not guaranteed.
void SdlPlatform::present() {
    windowChanged_ = false;
    overlays_.draw(*renderer_);
    if (Director::exists()) drawStats(Director::getInstance());
    renderer_->flush();
    if (!screenshotPath_.empty()) saveScreenshot();
    if (window_ && !surface_) SDL_RenderPresent(sdlRenderer_);
    // Without a display nothing paces the loop: unfinished frames would pile up in the GL driver.
    if (glFinish_) glFinish_();
}

// Only notes the request; the next present() fulfils it. A second request before then replaces the
// first, and screenshotOk_ stays false until a file has been written.
void SdlPlatform::requestScreenshot(std::string path, int width, int height) {
    screenshotPath_ = std::move(path);
    screenshotWidth_ = width;
    screenshotHeight_ = height;
    screenshotOk_ = false;
}

void SdlPlatform::saveScreenshot() {
    // Clearing the path first makes this a single attempt: a failure is not repeated on every
    // later frame.
    const std::string path = std::exchange(screenshotPath_, std::string{});
    SDL_Surface* frame = renderer_->readPixels();
    if (!frame) return;
    SDL_Surface* out = frame;
    if (screenshotWidth_ > 0 && screenshotHeight_ > 0 &&
        (screenshotWidth_ != frame->w || screenshotHeight_ != frame->h)) {
        out = SDL_CreateRGBSurfaceWithFormat(0, screenshotWidth_, screenshotHeight_, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
        if (!out || SDL_SoftStretchLinear(frame, nullptr, out, nullptr) != 0) {
            logError("%s: cannot scale the screenshot: %s", path.c_str(), SDL_GetError());
            if (out) SDL_FreeSurface(out);
            // If scaling fails, the picture is still saved at its original size. A requested width
            // or height of 0 or less also keeps that size.
            out = frame;
        }
    }
    screenshotOk_ = IMG_SavePNG(out, path.c_str()) == 0;
    if (!screenshotOk_) logError("%s: cannot write the screenshot: %s", path.c_str(), IMG_GetError());
    // `out` may be the same surface as `frame`, and freeing it twice must be avoided.
    if (out != frame) SDL_FreeSurface(out);
    SDL_FreeSurface(frame);
}

}  // namespace engine
