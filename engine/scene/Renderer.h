#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"

namespace engine {

class Texture;
class Label;

// What the node tree draws with; the platform supplies one (SDL renderer, or the headless one that
// only counts). Coordinates are design units, origin bottom left; `transform` maps the quad
// (0, 0)-(size) of the node's content into world space.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame() {}
    virtual void endFrame() {}
    // Between frames: uploads a decoded texture ahead of its first draw (a backend with uploads).
    virtual void prepare(Texture& /*texture*/) {}
    virtual void drawTexture(Texture& texture, const Affine& transform, Size size, Color4B tint) = 0;
    virtual void drawLabel(Label& label, const Affine& transform, Color4B tint) = 0;
    // Clip rectangles (world space) nest: drawing is limited to the intersection of all pushed.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    // Around a subtree drawn as one picture (Node::setDrawnAsOnePicture), keyed by its node: the
    // draws between them may be kept as one picture and shown again while they stay the same.
    // beginPicture answers the transform to draw the subtree with (it may move it to whole pixels).
    virtual Affine beginPicture(const void* /*key*/, const Affine& transform) { return transform; }
    virtual void endPicture() {}

    // Set before beginFrame: an opaque node will paint every pixel of the screen, so the frame need
    // not be cleared first.
    void setFrameCovered(bool covered) { frameCovered_ = covered; }
    [[nodiscard]] bool isFrameCovered() const { return frameCovered_; }

    [[nodiscard]] uint64_t drawCalls() const { return drawCalls_; }
    void resetDrawCalls() { drawCalls_ = 0; }

protected:
    uint64_t drawCalls_ = 0;
    bool frameCovered_ = false;
};

}  // namespace engine
