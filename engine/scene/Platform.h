#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Geometry.h"
#include "engine/scene/Label.h"

namespace engine {

class Audio;
class Director;
class GLView;
class ImageDecoder;
class MessageBoxPresenter;
class Renderer;

// Measures text the way the platform's renderer will draw it.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    [[nodiscard]] virtual Size measure(std::string_view text, const TextStyle& style) = 0;
};

// What a backend (headless, SDL) supplies to the Director. Chosen by app/ and tests/support only.
class Platform {
public:
    virtual ~Platform() = default;

    // Makes the window or offscreen surface; called through GLView::create.
    [[nodiscard]] virtual GLView* createView(std::string_view title) = 0;
    // Delivers pending window input to the Director (Director::injectTouch/injectKey). Returns false
    // when the player asked to quit.
    virtual bool pollEvents(Director& director) = 0;
    virtual Renderer& renderer() = 0;
    // Shows the drawn frame.
    virtual void present() {}
    // True when the platform must draw and present the next frame although the scene did not change
    // (its own overlays changed, the window was exposed or resized, a screenshot is due).
    [[nodiscard]] virtual bool needsRedraw() { return false; }
    virtual Audio& audio() = 0;
    virtual MessageBoxPresenter& messageBoxPresenter() = 0;
    virtual ImageDecoder& imageDecoder() = 0;
    virtual TextMeasurer& textMeasurer() = 0;
};

}  // namespace engine
