/*
 * Keeps the scale between window pixels and design units and converts points both ways. A change
 * of window size, design size or policy goes through updateScale, and the visible area and both
 * conversions read the scales it leaves. Until a design size is set, one unit is one pixel and
 * only the y axis is flipped.
 */
#include "engine/scene/GLView.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Platform.h"

namespace engine {
namespace {
GLContextAttrs& contextAttrs() {
    // Built on first use, so attributes can be set before any view exists.
    static GLContextAttrs attrs;
    return attrs;
}
}  // namespace

GLView* GLView::create(std::string_view title) {
    return Director::getInstance().platform().createView(title);
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs() = attrs;
}

GLContextAttrs GLView::glContextAttrs() {
    return contextAttrs();
}

GLView::GLView(std::string_view title, Size frameSize) : title_(title), frameSize_(frameSize) {
    updateScale();
}

void GLView::setFrameSize(Size size) {
    frameSize_ = size;
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = {width, height};
    policy_ = policy;
    updateScale();
}

void GLView::updateScale() {
    // Falling back to 1 keeps the divisions by scale in the other methods away from zero.
    if (design_.width <= 0 || design_.height <= 0 || frameSize_.width <= 0 || frameSize_.height <= 0) {
        scaleX_ = scaleY_ = 1;
        return;
    }
    // A 1920x1080 frame over a 960x640 design gives 2 and 1.6875. Exact fit keeps both, no-border
    // takes 2 for both axes, show-all 1.6875.
    scaleX_ = frameSize_.width / design_.width;
    scaleY_ = frameSize_.height / design_.height;
    if (policy_ == ResolutionPolicy::NoBorder) scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
    if (policy_ == ResolutionPolicy::ShowAll) scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
}

Size GLView::visibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder && !design_.isZero()) {
        return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
    }
    return design_.isZero() ? frameSize_ : design_;
}

Vec2 GLView::visibleOrigin() const {
    if (policy_ == ResolutionPolicy::NoBorder && !design_.isZero()) {
        const Size visible = visibleSize();
        // With that frame under no-border the visible height is 1080 / 2 = 540, so the origin is
        // (0, 50): 50 units are cut off at the bottom and at the top.
        return {(design_.width - visible.width) / 2, (design_.height - visible.height) / 2};
    }
    return {};
}

Vec2 GLView::windowToDesign(Vec2 pixel) const {
    // Offsets are zero under exact fit, bars under show-all, negative (cropped) under no-border.
    const float offsetX = (frameSize_.width - design_.width * scaleX_) / 2;
    const float offsetY = (frameSize_.height - design_.height * scaleY_) / 2;
    if (design_.isZero()) return {pixel.x, frameSize_.height - pixel.y};
    return {(pixel.x - offsetX) / scaleX_, (frameSize_.height - pixel.y - offsetY) / scaleY_};
}

Vec2 GLView::designToWindow(Vec2 design) const {
    if (design_.isZero()) return {design.x, frameSize_.height - design.y};
    const float offsetX = (frameSize_.width - design_.width * scaleX_) / 2;
    const float offsetY = (frameSize_.height - design_.height * scaleY_) / 2;
    return {design.x * scaleX_ + offsetX, frameSize_.height - (design.y * scaleY_ + offsetY)};
}

}  // namespace engine
