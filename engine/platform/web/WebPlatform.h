#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/core/DesignSize.h"
#include "engine/core/RefPtr.h"
#include "engine/input/KeyEvent.h"
#include "engine/input/Touch.h"
#include "engine/platform/web/FirstFinger.h"
#include "engine/platform/web/WebAssets.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebImageDecoder.h"
#include "engine/platform/web/WebRenderer.h"
#include "engine/platform/web/WebText.h"
#include "engine/scene/GLView.h"
#include "engine/scene/OverlayStack.h"
#include "engine/scene/Platform.h"

namespace engine {

class Files;

struct WebPlatformOptions {
    // CSS selector of the canvas the page made for the game.
    std::string canvas = "#canvas";
    // Asset access for fonts and sounds; not owned, must outlive the platform.
    Files* files = nullptr;
};

// The browser backend: WebGL drawing on the page's canvas, touch, mouse and keyboard from the html5
// events, Web Audio, stb_truetype text and stb_image pictures from the packed asset root. The canvas's
// drawing buffer follows its CSS size times the device pixel ratio, so the picture is sharp on
// high-density screens; the design area is fitted to it exactly, as on the desktop. Of several fingers
// only the first plays. Input is queued by the browser's event handlers and delivered at the next
// pollEvents, never in the middle of a frame. Main thread; one at a time.
class WebPlatform : public Platform {
public:
    // Null (logged) when the page gives no WebGL.
    [[nodiscard]] static std::unique_ptr<WebPlatform> create(const WebPlatformOptions& options);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    GLView* createView(std::string_view title) override;
    bool pollEvents(Director& director) override;
    Renderer& renderer() override { return *renderer_; }
    void present() override;
    bool needsRedraw() override { return sizeChanged_ || redraw_ || overlays_.needsRedraw(); }
    Audio& audio() override { return audio_; }
    MessageBoxPresenter& messageBoxPresenter() override { return overlays_.messageBox(); }
    ImageDecoder& imageDecoder() override { return decoder_; }
    TextMeasurer& textMeasurer() override { return text_; }

    // Noto Sans CJK face for system-font labels: 0 JP, 1 KR, 2 SC, 3 TC, 4 HK. Takes effect at once.
    void setSystemFontFace(int face) { text_.setSystemFontFace(face); }
    // Drawn over the scene in the order added, below the message box. Not owned; remove before it dies.
    void addOverlay(OverlaySource* overlay) { overlays_.addOverlay(overlay); }
    void removeOverlay(OverlaySource* overlay) { overlays_.removeOverlay(overlay); }
    [[nodiscard]] MessageBoxOverlay& messageBox() { return overlays_.messageBox(); }
    [[nodiscard]] WebRenderer& webRenderer() { return *renderer_; }
    // The next frame is drawn also when nothing changed.
    void redrawNextFrame() { redraw_ = true; }
    // The page's asset loader; the options' file service asks it for files still on their way.
    [[nodiscard]] WebAssets& assets() { return assets_; }

    // Canvas CSS pixels (origin top left) to design units, as a touch there would arrive.
    [[nodiscard]] Vec2 cssToDesign(float x, float y) const;
    // Design units to canvas CSS pixels (tests find where to tap).
    [[nodiscard]] Vec2 designToCss(Vec2 design) const;
    [[nodiscard]] int pixelWidth() const { return pixelWidth_; }
    [[nodiscard]] int pixelHeight() const { return pixelHeight_; }

    // What the browser's event handlers queue (public for them; not for callers).
    struct PendingInput {
        enum class Kind { Touch, Key, Background, Foreground } kind = Kind::Touch;
        TouchPhase phase = TouchPhase::Began;
        Vec2 css;
        KeyEvent key;
    };
    void queueInput(PendingInput input) { pending_.push_back(std::move(input)); }
    FirstFinger pointers;

private:
    explicit WebPlatform(const WebPlatformOptions& options);
    [[nodiscard]] bool open();
    void updateCanvasSize();

    class View;
    WebPlatformOptions options_;
    WebAssets assets_;
    int context_ = 0;
    WebText text_;
    WebImageDecoder decoder_;
    WebAudio audio_;
    std::unique_ptr<WebRenderer> renderer_;
    OverlayStack overlays_{text_};
    RefPtr<GLView> view_;
    std::deque<PendingInput> pending_;
    int pixelWidth_ = static_cast<int>(kDesignSize.width);
    int pixelHeight_ = static_cast<int>(kDesignSize.height);
    double cssWidth_ = kDesignSize.width;
    double cssHeight_ = kDesignSize.height;
    bool sizeChanged_ = true;  // since the last present
    bool redraw_ = false;
};

}  // namespace engine
