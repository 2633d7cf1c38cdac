#include "engine/platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/scene/Label.h"
#include "engine/services/Texture.h"

namespace engine {

namespace {

// What Texture::gpu holds: the SDL texture and the renderer that made it. A texture that outlives
// its renderer must not be destroyed again (SDL_DestroyRenderer already freed it).
struct GpuTexture {
    SDL_Texture* texture = nullptr;
    SDL_Renderer* owner = nullptr;
    std::weak_ptr<int> alive;
    ~GpuTexture() {
        if (texture && !alive.expired()) SDL_DestroyTexture(texture);
    }
};

std::shared_ptr<SDL_Texture> makeTextTexture(SDL_Renderer* renderer, SDL_Surface* surface,
                                             const std::shared_ptr<int>& alive) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    std::weak_ptr<int> weak = alive;
    return std::shared_ptr<SDL_Texture>(t, [weak](SDL_Texture* p) {
        if (!weak.expired()) SDL_DestroyTexture(p);
    });
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlText& text)
    : renderer_(renderer), text_(text), alive_(std::make_shared<int>(0)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

SdlRenderer::~SdlRenderer() {
    clearTextCache();
}

Size SdlRenderer::outputPixels() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

void SdlRenderer::beginFrame() {
    startFrame();
    // A full-screen opaque picture paints every pixel anyway: a clear would fill the screen twice.
    if (isFrameCovered()) return;
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
    flush();
    finishFrame();
}

void SdlRenderer::flush() {
    if (vertices_.empty()) return;
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::useTexture(SDL_Texture* texture) {
    if (texture != batchTexture_) {
        flush();
        batchTexture_ = texture;
    }
}

QuadRenderer::Handle SdlRenderer::upload(Texture& texture) {
    if (texture.gpu) {
        auto* gpu = static_cast<GpuTexture*>(texture.gpu.get());
        if (gpu->owner == renderer_ && !gpu->alive.expired()) return Handle(gpu->texture);
    }
    auto* surface = static_cast<SDL_Surface*>(texture.image().pixels.get());
    if (!surface) return 0;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!t) {
        logError("%s: cannot make a texture: %s", texture.path().c_str(), SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto gpu = std::make_shared<GpuTexture>();
    gpu->texture = t;
    gpu->owner = renderer_;
    gpu->alive = alive_;
    texture.gpu = gpu;
    // The pixels live on in the SDL texture; a second copy would double what the image costs.
    texture.releasePixels();
    return Handle(t);
}

void SdlRenderer::quad(Handle texture, const Affine& m, Size size, Color4B tint) {
    useTexture(reinterpret_cast<SDL_Texture*>(texture));
    const SDL_Color c{tint.r, tint.g, tint.b, tint.a};
    // Content (0,0) is the bottom left, which is the texture's last row.
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const int base = int(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, uv[i]});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void SdlRenderer::fan(Vec2 centre, const std::vector<Vec2>& ring, Color4B color) {
    useTexture(nullptr);
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const int base = int(vertices_.size());
    vertices_.push_back(SDL_Vertex{SDL_FPoint{centre.x, centre.y}, c, SDL_FPoint{0, 0}});
    for (const Vec2& p : ring) vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}});
    const int n = int(ring.size());
    for (int i = 0; i < n; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + 1 + i);
        indices_.push_back(base + 1 + (i + 1) % n);
    }
}

QuadRenderer::TextTexture SdlRenderer::rasterise(const std::string& text, const TextStyle& style,
                                                 int pixelSize, int wrapPixels) {
    TextTexture out;
    SDL_Surface* s = text_.render(text, style.font, pixelSize, wrapPixels, style.hAlign);
    if (!s) {
        logError("label \"%.40s\" cannot be drawn: %s", text.c_str(), SDL_GetError());
        return out;
    }
    std::shared_ptr<SDL_Texture> texture = makeTextTexture(renderer_, s, alive_);
    if (texture) {
        out.handle = Handle(texture.get());
        out.owner = std::move(texture);
        out.width = s->w;
        out.height = s->h;
    } else {
        logError("label \"%.40s\" cannot be drawn (%d x %d pixels): %s", text.c_str(), s->w, s->h,
                 SDL_GetError());
    }
    SDL_FreeSurface(s);
    return out;
}

void SdlRenderer::applyClip(const PixelRect* clip) {
    flush();
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    if (r.w <= 0 || r.h <= 0) r = SDL_Rect{-2, -2, 1, 1};  // nothing visible, still clipping
    SDL_RenderSetClipRect(renderer_, &r);
}

SDL_Surface* SdlRenderer::readPixels() {
    flush();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        logError("screenshot: cannot read pixels: %s", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

}  // namespace engine
