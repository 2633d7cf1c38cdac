#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlImageDecoder.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/platform/sdl/WindowShape.h"
#include "engine/scene/GLView.h"
#include "engine/scene/OverlaySource.h"
#include "engine/scene/OverlayStack.h"
#include "engine/scene/Platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Files;
struct KeyEvent;

struct SdlPlatformOptions {
    // No window on screen: SDL's offscreen video driver (OpenGL through Mesa), or a software renderer
    // on a surface when no renderer can be made. Audio defaults to the dummy driver.
    bool headless = false;
    // Window size in pixels; 0 picks 450 x 710 (720 x 1136 headless, so shots are design-sized).
    int width = 0;
    int height = 0;
    bool vsync = true;
    // Headless only: skip the offscreen window and draw with the software renderer on a surface
    // (what happens anyway when no renderer can be made).
    bool software = false;
    // Asset access for TTF fonts and audio; not owned, must outlive the platform.
    Files* files = nullptr;
    // What the window (and the task bar) shows; empty: the title of the view the game creates.
    std::string windowTitle;
    // The fallback label font collection; empty: SdlText::kSystemFontPath.
    std::string systemFontPath;
};

// The desktop backend: an SDL2 window with SDL_Renderer drawing, SDL_ttf text, SDL_mixer audio and
// mouse, touch and keyboard input. The message box and the overlays are drawn over the scene in
// present(); headless, present() returns only once the GPU has finished the frame. Main thread only;
// one at a time (it owns SDL's initialisation).
class SdlPlatform : public Platform {
public:
    // Null (logged) when SDL cannot give a window or a renderer.
    [[nodiscard]] static std::unique_ptr<SdlPlatform> create(const SdlPlatformOptions& options);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    GLView* createView(std::string_view title) override;
    bool pollEvents(Director& director) override;
    Renderer& renderer() override { return *renderer_; }
    void present() override;
    bool needsRedraw() override;
    Audio& audio() override { return *audio_; }
    MessageBoxPresenter& messageBoxPresenter() override { return overlays_.messageBox(); }
    ImageDecoder& imageDecoder() override { return decoder_; }
    TextMeasurer& textMeasurer() override { return text_; }

    // Noto Sans CJK face for system-font labels: 0 JP, 1 KR, 2 SC, 3 TC, 4 HK. Takes effect at once.
    void setSystemFontFace(int face) { text_.setSystemFontFace(face); }
    // Drawn over the scene in the order added, below the message box. Not owned; remove before it dies.
    void addOverlay(OverlaySource* overlay);
    void removeOverlay(OverlaySource* overlay);

    // Input in design units, routed as a player's would be: the message box first, then the
    // overlays from the top, then the scene. A touch stays with whoever took its began.
    void injectTouch(Director& director, TouchPhase phase, int id, Vec2 location);
    void injectKey(Director& director, const KeyEvent& event);

    // Writes the next presented frame (scene and overlays) as PNG, scaled to `width` x `height` when
    // both are set. The result is known after present(): lastScreenshotOk().
    void requestScreenshot(std::string path, int width = 0, int height = 0);
    [[nodiscard]] bool lastScreenshotOk() const { return screenshotOk_; }

    // "opengl", "software", ... as SDL names the renderer in use.
    [[nodiscard]] std::string rendererName() const;
    [[nodiscard]] Size pixelSize() const;
    [[nodiscard]] SdlRenderer& sdlRenderer() { return *renderer_; }
    [[nodiscard]] MessageBoxOverlay& messageBox() { return overlays_.messageBox(); }
    [[nodiscard]] SDL_Window* window() const { return window_; }

private:
    explicit SdlPlatform(const SdlPlatformOptions& options);
    [[nodiscard]] bool open();
    void updateFrameSize();
    // A window the user resized takes the game's shape again (see keepShape).
    void keepWindowShape(int width, int height);
    [[nodiscard]] Vec2 windowPointToDesign(float x, float y) const;
    void drawStats(Director& director);
    void saveScreenshot();
    // Whether a presented frame is still in the back buffer when the next one starts.
    [[nodiscard]] bool surfaceKeepsFrames();

    class View;
    SdlPlatformOptions options_;
    bool sdlReady_ = false;
    bool imgReady_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // software fallback target
    SdlText text_;
    SdlImageDecoder decoder_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlRenderer> renderer_;
    OverlayStack overlays_{text_};
    RefPtr<GLView> view_;
    std::map<int64_t, int> fingerIds_;
    int nextFingerId_ = 1;
    bool mouseDown_ = false;
    bool minimised_ = false;
    WindowSize shapedSize_;  // the window's size in points, as last seen or asked for
    std::string screenshotPath_;
    int screenshotWidth_ = 0;
    int screenshotHeight_ = 0;
    bool screenshotOk_ = false;
    bool windowChanged_ = true;     // exposed, resized or restored since the last present
    void (*glFinish_)() = nullptr;  // headless GL: each frame is finished before the next starts
    uint64_t lastPresent_ = 0;
    double smoothedFrame_ = 0;
};

}  // namespace engine
