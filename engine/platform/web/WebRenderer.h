#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/QuadRenderer.h"

namespace engine {

class WebText;

// Draws the node tree with WebGL (OpenGL ES 2) by the desktop renderer's rules (QuadRenderer): one
// shader, consecutive quads of one texture in one draw call (pictures without alpha at full tint drawn
// without blending), scroll-view clips as scissor rectangles.
// Engine textures are uploaded lazily and kept in Texture::gpu, their decoded pixels then freed; labels
// are rasterised by WebText. Needs a current GL context. Main thread.
class WebRenderer : public QuadRenderer {
public:
    explicit WebRenderer(WebText& text);
    ~WebRenderer() override;
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    // The drawing buffer's size in pixels.
    void setPixelSize(int width, int height);
    void setClearColor(Color4B color) { clear_ = color; }

    void beginFrame() override;
    void endFrame() override;
    // Sends the batched triangles to GL.
    void flush();

protected:
    [[nodiscard]] Size outputPixels() const override { return {float(pixelWidth_), float(pixelHeight_)}; }
    [[nodiscard]] Handle upload(Texture& texture) override;
    [[nodiscard]] TextTexture rasterise(const std::string& text, const TextStyle& style, int pixelSize,
                                        int wrapPixels) override;
    void quad(Handle texture, const Affine& m, Size size, Color4B tint, const Rect& solid) override;
    void fan(Vec2 centre, const std::vector<Vec2>& ring, Color4B color) override;
    void applyClip(const PixelRect* clip) override;

private:
    struct Vertex {
        float x, y, u, v;
        uint32_t rgba;
    };
    struct GlTexture;
    void useTexture(unsigned texture, bool opaque);
    bool makeProgram();

    WebText& text_;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
    Color4B clear_{0, 0, 0, 255};
    unsigned program_ = 0;
    unsigned buffer_ = 0;
    unsigned white_ = 0;
    int viewportUniform_ = -1;
    std::vector<Vertex> vertices_;
    unsigned batchTexture_ = 0;
    bool batchOpaque_ = false;
    bool blending_ = true;        // GL_BLEND as last set
    std::shared_ptr<int> alive_;  // textures we made check it before deleting themselves
};

}  // namespace engine
