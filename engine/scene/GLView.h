#pragma once

#include <string>
#include <string_view>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    bool operator==(const GLContextAttrs&) const = default;
};

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll };

// The window (or offscreen surface) the game draws into, with its design resolution. The platform
// makes the real surface; this object holds what the game sets and maps window pixels to design units.
class GLView : public Ref {
public:
    // Asks the current Director's platform for a view with this title.
    static GLView* create(std::string_view title);

    // Applies to views created afterwards.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    [[nodiscard]] static GLContextAttrs glContextAttrs();

    [[nodiscard]] const std::string& title() const { return title_; }
    [[nodiscard]] Size frameSize() const { return frameSize_; }
    // Called by the platform when the window is resized.
    void setFrameSize(Size size);
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    [[nodiscard]] Size designResolutionSize() const { return design_; }
    [[nodiscard]] ResolutionPolicy resolutionPolicy() const { return policy_; }
    [[nodiscard]] float scaleX() const { return scaleX_; }
    [[nodiscard]] float scaleY() const { return scaleY_; }
    // The part of the design area that is on screen (all of it under exact fit) and its origin.
    [[nodiscard]] Size visibleSize() const;
    [[nodiscard]] Vec2 visibleOrigin() const;
    // Window pixels (origin top left) to design units (origin bottom left), and back.
    [[nodiscard]] Vec2 windowToDesign(Vec2 pixel) const;
    [[nodiscard]] Vec2 designToWindow(Vec2 design) const;

protected:
    GLView(std::string_view title, Size frameSize);

private:
    void updateScale();
    std::string title_;
    Size frameSize_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1;
    float scaleY_ = 1;
};

}  // namespace engine
