#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/OverlaySource.h"
#include "engine/scene/Renderer.h"

namespace engine {

class GLView;
class SdlText;

// Draws the node tree with an SDL_Renderer: every quad is two textured triangles (SDL_RenderGeometry)
// with the tint as vertex colour, so any affine transform works; consecutive quads of one texture go
// out as one geometry call. Design units (y up) map to window pixels through the GLView's scale.
// Engine textures are uploaded lazily (main thread) and kept in Texture::gpu, their decoded pixels
// then freed; labels are rasterised by SDL_ttf at the window's pixel scale and cached per label until
// their text, style or the scale changes. Main thread only.
class SdlRenderer : public Renderer, public OverlayCanvas {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlText& text);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Not owned; the view whose scale maps design units to pixels (null: one design unit a pixel).
    void setView(GLView* view) { view_ = view; }
    [[nodiscard]] SDL_Renderer* sdl() const { return renderer_; }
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

    // Sends batched geometry to SDL (before reading pixels or presenting).
    void flush();
    // The frame as drawn so far, ARGB8888; the caller frees it. Null on failure (logged).
    [[nodiscard]] SDL_Surface* readPixels();
    // Labels with a cached rasterisation (tests).
    [[nodiscard]] size_t cachedLabelCount() const { return labels_.size(); }
    [[nodiscard]] uint64_t textRasterisations() const { return rasterisations_; }

private:
    struct TextEntry {
        std::shared_ptr<SDL_Texture> texture;
        int width = 0;
        int height = 0;
        std::string text;
        TextStyle style;
        float scale = 0;
        uint64_t revision = 0;
        uint64_t lastFrame = 0;
        bool failed = false;  // the last rasterisation gave nothing
    };

    [[nodiscard]] SDL_Texture* upload(Texture& texture);
    [[nodiscard]] Affine designToPixels() const;
    [[nodiscard]] float textScale() const;
    void rasterise(TextEntry& entry, float scale);
    void drawTextEntry(const TextEntry& entry, const Affine& transform, Size box, TextHAlign hAlign,
                       TextVAlign vAlign, Color4B tint);
    void quad(SDL_Texture* texture, const Affine& toPixels, Size size, Color4B tint);
    void applyClip();

    SDL_Renderer* renderer_;
    SdlText& text_;
    GLView* view_ = nullptr;
    Color4B clear_{0, 0, 0, 255};
    Affine toPixels_;
    std::shared_ptr<int> alive_;  // textures we made check it before destroying themselves
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Rect> clips_;
    std::unordered_map<const Label*, TextEntry> labels_;
    std::unordered_map<std::string, TextEntry> overlayTexts_;
    uint64_t frame_ = 0;
    uint64_t rasterisations_ = 0;
};

}  // namespace engine
