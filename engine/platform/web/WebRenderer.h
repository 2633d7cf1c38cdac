#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/OverlaySource.h"
#include "engine/scene/Renderer.h"

namespace engine {

class GLView;
class WebText;

// Draws the node tree with WebGL (OpenGL ES 2): the desktop renderer's rules in GL terms. Every quad is
// two textured triangles with the tint as vertex colour, so any affine transform works; consecutive
// quads of one texture are one draw call; scroll-view clips are scissor rectangles that nest. Design
// units (y up) map to canvas pixels through the GLView's scale. Engine textures are uploaded lazily and
// kept in Texture::gpu; labels are rasterised by WebText at the canvas's pixel scale and cached per
// label until their text, style or the scale changes. Needs a current GL context. Main thread.
class WebRenderer : public Renderer, public OverlayCanvas {
public:
    explicit WebRenderer(WebText& text);
    ~WebRenderer() override;
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    // Not owned; the view whose scale maps design units to pixels.
    void setView(GLView* view) { view_ = view; }
    // The drawing buffer's size in pixels.
    void setPixelSize(int width, int height);
    void setClearColor(Color4B color) { clear_ = color; }

    void beginFrame() override;
    void endFrame() override;
    void drawTexture(Texture& texture, const Affine& transform, Size size, Color4B tint) override;
    void drawLabel(Label& label, const Affine& transform, Color4B tint) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    void fillRect(const Rect& rect, Color4B color) override;
    void fillRoundedRect(const Rect& rect, float radius, Color4B color) override;
    void drawText(std::string_view text, float size, const Rect& box, Color4B color, TextHAlign hAlign,
                  TextVAlign vAlign) override;
    [[nodiscard]] Size designSize() const override;

    // Sends the batched triangles to GL.
    void flush();
    // GL draw calls issued in the last finished frame (batches, not nodes).
    [[nodiscard]] uint64_t batchesLastFrame() const { return batchesLastFrame_; }

private:
    struct Vertex {
        float x, y, u, v;
        uint32_t rgba;
    };
    struct GlTexture;
    struct TextEntry {
        std::shared_ptr<GlTexture> texture;
        int width = 0;
        int height = 0;
        std::string text;
        TextStyle style;
        float scale = 0;
        uint64_t revision = 0;
        uint64_t lastFrame = 0;
    };

    [[nodiscard]] unsigned upload(Texture& texture);
    [[nodiscard]] Affine designToPixels() const;
    [[nodiscard]] float textScale() const;
    void rasterise(TextEntry& entry, float scale);
    void drawTextEntry(const TextEntry& entry, const Affine& transform, Size box, TextHAlign hAlign,
                       TextVAlign vAlign, Color4B tint);
    void quad(unsigned texture, const Affine& toPixels, Size size, Color4B tint);
    void useTexture(unsigned texture);
    void applyClip();
    bool makeProgram();

    WebText& text_;
    GLView* view_ = nullptr;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
    Color4B clear_{0, 0, 0, 255};
    Affine toPixels_;
    unsigned program_ = 0;
    unsigned buffer_ = 0;
    unsigned white_ = 0;
    int viewportUniform_ = -1;
    std::vector<Vertex> vertices_;
    unsigned batchTexture_ = 0;
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::vector<PixelRect> clips_;
    std::unordered_map<const Label*, TextEntry> labels_;
    std::unordered_map<std::string, TextEntry> overlayTexts_;
    std::shared_ptr<int> alive_;  // textures we made check it before deleting themselves
    uint64_t frame_ = 0;
    uint64_t batches_ = 0;
    uint64_t batchesLastFrame_ = 0;
};

}  // namespace engine
