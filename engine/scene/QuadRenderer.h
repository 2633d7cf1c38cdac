#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/OverlaySource.h"
#include "engine/scene/Renderer.h"

namespace engine {

class GLView;

// The drawing rules the real renderers share (SDL on the desktop, WebGL in the browser). Design units
// (y up) map to pixels through the GLView's scale; every quad is two textured triangles with the tint
// as vertex colour, so any affine transform works; a texture without pixels is drawn as a magenta quad;
// labels are rasterised at the view's pixel scale and cached per label until their text, style or the
// scale changes, and dropped when unseen for two seconds; clip rectangles nest as pixel rectangles.
// A backend supplies the textures, the text rasterisation, the triangles and the clip. Main thread.
class QuadRenderer : public Renderer, public OverlayCanvas {
public:
    ~QuadRenderer() override;

    // Not owned; the view whose scale maps design units to pixels (null: one design unit a pixel).
    void setView(GLView* view) { view_ = view; }

    void prepare(Texture& texture) final { (void)upload(texture); }
    void drawTexture(Texture& texture, const Affine& transform, Size size, Color4B tint) final;
    // Places the picture's origin on a whole pixel, so what it holds keeps its place among them.
    Affine beginPicture(const void* key, const Affine& transform) override;
    void drawLabel(Label& label, const Affine& transform, Color4B tint) final;
    void pushClip(const Rect& worldRect) final;
    void popClip() final;

    void fillRect(const Rect& rect, Color4B color) final;
    void fillRoundedRect(const Rect& rect, float radius, Color4B color) final;
    void drawText(std::string_view text, float size, const Rect& box, Color4B color, TextHAlign hAlign,
                  TextVAlign vAlign) final;
    [[nodiscard]] Size designSize() const final;

    // Rasterisations so far (tests).
    [[nodiscard]] uint64_t textRasterisations() const { return rasterisations_; }

protected:
    // A backend's name for a texture it made (an SDL_Texture*, a GL texture); 0 draws untextured.
    using Handle = uintptr_t;
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // Rasterised text: `owner` keeps the backend's texture alive.
    struct TextTexture {
        std::shared_ptr<void> owner;
        Handle handle = 0;
        int width = 0;
        int height = 0;
    };

    // Call at the start of each frame (takes the view's mapping, clears the clips) and at its end.
    void startFrame();
    void finishFrame();
    // Drops every rasterised text (a backend's destructor, while its textures can still be freed).
    void clearTextCache();

    // ---- the backend
    // The drawing surface in pixels.
    [[nodiscard]] virtual Size outputPixels() const = 0;
    // The texture's upload (made on first use); 0 when it has no pixels.
    [[nodiscard]] virtual Handle upload(Texture& texture) = 0;
    // White text wrapped at `wrapPixels` (0: only at '\n'), lines aligned as the style says; empty
    // when there is nothing to draw.
    [[nodiscard]] virtual TextTexture rasterise(const std::string& text, const TextStyle& style,
                                                int pixelSize, int wrapPixels) = 0;
    // The quad (0,0)-(size) through `m` (to pixels); texture rows top down. `solid`: the part of the
    // quad (in the units of `size`) that paints fully opaque pixels, empty for none. All of it: an
    // opaque picture at full tint, whose blending would give its own pixels (a backend may skip it);
    // what a solid part covers, nothing drawn before it shows (a backend may leave it undrawn).
    virtual void quad(Handle texture, const Affine& m, Size size, Color4B tint, const Rect& solid) = 0;
    // Whether `m` draws a quad of `size` upright with one texel of a `width` x `height` texture a pixel.
    [[nodiscard]] static bool atOwnSize(const Affine& m, Size size, int width, int height) {
        return m.b == 0 && m.c == 0 && std::fabs(std::fabs(m.a * size.width) - float(width)) < 1e-3f &&
               std::fabs(std::fabs(m.d * size.height) - float(height)) < 1e-3f;
    }
    // A pixel coordinate as an int, held within +-kPixelLimit (NaN gives 0): a node placed at 1e30
    // must not overflow the int arithmetic of boxes and clips, and nothing that far out shows anyway.
    static constexpr float kPixelLimit = float(1 << 24);
    [[nodiscard]] static int toPixel(float v) {
        if (std::isnan(v)) return 0;
        return int(std::clamp(v, -kPixelLimit, kPixelLimit));
    }
    [[nodiscard]] static int pixelFloor(float v) { return toPixel(std::floor(v)); }
    [[nodiscard]] static int pixelCeil(float v) { return toPixel(std::ceil(v)); }
    // Whether `solid` is all of a quad of `size`.
    [[nodiscard]] static bool coversAll(const Rect& solid, Size size) {
        return solid.origin.x <= 0 && solid.origin.y <= 0 && solid.maxX() >= size.width &&
               solid.maxY() >= size.height;
    }
    // Untextured triangles from `centre` to each edge of the closed `ring` (pixels).
    virtual void fan(Vec2 centre, const std::vector<Vec2>& ring, Color4B color) = 0;
    // Limits drawing to `clip` (pixels, origin top left); null for none.
    virtual void applyClip(const PixelRect* clip) = 0;

private:
    struct TextEntry {
        TextTexture texture;
        std::string text;
        TextStyle style;
        float scale = 0;
        uint64_t revision = 0;
        uint64_t lastFrame = 0;
        bool failed = false;  // the last rasterisation gave nothing
    };
    [[nodiscard]] Affine designToPixels() const;
    // The part of `texture` drawn at `size` that paints fully opaque pixels, in the units of `size`.
    [[nodiscard]] static Rect solidPart(const Texture& texture, Size size);
    [[nodiscard]] float textScale() const;
    void rasteriseEntry(TextEntry& entry, float scale);
    void drawTextEntry(const TextEntry& entry, const Affine& transform, Size box, TextHAlign hAlign,
                       TextVAlign vAlign, Color4B tint);

    GLView* view_ = nullptr;
    Affine toPixels_;
    std::vector<PixelRect> clips_;
    std::unordered_map<const Label*, TextEntry> labels_;
    std::unordered_map<std::string, TextEntry> overlayTexts_;
    uint64_t frame_ = 0;
    uint64_t rasterisations_ = 0;
};

}  // namespace engine
