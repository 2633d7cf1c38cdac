#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/QuadRenderer.h"

namespace engine {

class SdlText;

// Draws the node tree with an SDL_Renderer, by QuadRenderer's rules: quads are SDL_RenderGeometry
// triangles, consecutive quads of one texture go out as one geometry call. Engine textures are
// uploaded lazily (main thread) and kept in Texture::gpu, their decoded pixels then freed; labels are
// rasterised by SDL_ttf. Main thread only.
class SdlRenderer : public QuadRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlText& text);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    [[nodiscard]] SDL_Renderer* sdl() const { return renderer_; }
    void setClearColor(Color4B color) { clear_ = color; }

    void beginFrame() override;
    void endFrame() override;

    // Sends batched geometry to SDL (before reading pixels or presenting).
    void flush();
    // The frame as drawn so far, ARGB8888; the caller frees it. Null on failure (logged).
    [[nodiscard]] SDL_Surface* readPixels();

protected:
    [[nodiscard]] Size outputPixels() const override;
    [[nodiscard]] Handle upload(Texture& texture) override;
    [[nodiscard]] TextTexture rasterise(const std::string& text, const TextStyle& style, int pixelSize,
                                        int wrapPixels) override;
    void quad(Handle texture, const Affine& m, Size size, Color4B tint) override;
    void fan(Vec2 centre, const std::vector<Vec2>& ring, Color4B color) override;
    void applyClip(const PixelRect* clip) override;

private:
    void useTexture(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    SdlText& text_;
    Color4B clear_{0, 0, 0, 255};
    std::shared_ptr<int> alive_;  // textures we made check it before destroying themselves
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
};

}  // namespace engine
