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
    frameVertices_.reserve(8192);
    frameIndices_.reserve(12288);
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

void SdlRenderer::setKeepsFrames(bool keeps) {
    keepsFrames_ = keeps;
    damage_.invalidate();
}

void SdlRenderer::beginFrame() {
    recorded_.clear();
    frameVertices_.clear();
    frameIndices_.clear();
    sent_ = false;
    // What lies under every command: a change of clear colour or of cover redraws the whole frame.
    const uint64_t background = (uint64_t(clear_.r) << 24 | uint64_t(clear_.g) << 16 | uint64_t(clear_.b) << 8 |
                                 uint64_t(clear_.a)) << 1 | uint64_t(isFrameCovered());
    const Size pixels = outputPixels();
    surface_ = DamageTracker::Box{0, 0, int(pixels.width), int(pixels.height)};
    damage_.begin(surface_, background);
    if (!keepsFrames_) damage_.invalidate();
    startFrame();
}

void SdlRenderer::endFrame() {
    finishFrame();
}

void SdlRenderer::flush() {
    if (!sent_) {
        sent_ = true;
        const DamageTracker::Damage damage = damage_.finish();
        if (damage.full) {
            clearBox(nullptr);
            drawRecorded(nullptr);
            lastRedrawShare_ = 1;
        } else {
            int64_t area = 0;
            for (const DamageTracker::Box& box : damage.boxes) {
                clearBox(&box);
                drawRecorded(&box);
                area += box.area();
            }
            lastRedrawShare_ = surface_.area() > 0 ? double(area) / double(surface_.area()) : 0;
        }
    }
    sendBatch();
}

void SdlRenderer::clearBox(const DamageTracker::Box* box) {
    // A full-screen opaque picture paints every pixel anyway: a clear would fill them twice.
    if (isFrameCovered()) return;
    sendBatch();
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    if (!box) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        return;
    }
    const SDL_Rect r{box->x0, box->y0, box->x1 - box->x0, box->y1 - box->y0};
    SDL_RenderSetClipRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawRecorded(const DamageTracker::Box* within) {
    for (size_t i = 0; i < recorded_.size(); ++i) {
        const Recorded& r = recorded_[i];
        if (!within) {
            send(i, r.clipped ? &r.command.clip : nullptr);
            continue;
        }
        if (!r.command.bounds.intersects(*within)) continue;
        const DamageTracker::Box clip = r.clipped ? r.command.clip.intersection(*within) : *within;
        send(i, &clip);
    }
}

void SdlRenderer::send(size_t command, const DamageTracker::Box* clip) {
    if (clip && clip->empty()) return;
    const Recorded& r = recorded_[command];
    const bool clipped = clip != nullptr;
    if (r.texture != batchTexture_ || r.opaque != batchOpaque_ || clipped != batchClipped_ ||
        (clipped && !(*clip == batchClip_))) {
        sendBatch();
        batchTexture_ = r.texture;
        batchOpaque_ = r.opaque;
        batchClipped_ = clipped;
        batchClip_ = clipped ? *clip : DamageTracker::Box{};
    }
    const int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), frameVertices_.begin() + r.firstVertex,
                     frameVertices_.begin() + r.firstVertex + r.vertexCount);
    for (int k = 0; k < r.indexCount; ++k) indices_.push_back(base + frameIndices_[size_t(r.firstIndex + k)]);
}

void SdlRenderer::sendBatch() {
    if (vertices_.empty()) return;
    if (batchClipped_) {
        const SDL_Rect rect{batchClip_.x0, batchClip_.y0, batchClip_.x1 - batchClip_.x0,
                            batchClip_.y1 - batchClip_.y0};
        SDL_RenderSetClipRect(renderer_, &rect);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    // Blending an opaque picture at full tint gives its own pixels, at a cost software GL feels.
    if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::record(SDL_Texture* texture, int firstVertex, int firstIndex, bool opaque) {
    Recorded r;
    r.texture = texture;
    r.opaque = opaque;
    r.firstVertex = firstVertex;
    r.vertexCount = int(frameVertices_.size()) - firstVertex;
    r.firstIndex = firstIndex;
    r.indexCount = int(frameIndices_.size()) - firstIndex;
    r.clipped = clipped_;
    DamageTracker::Command& c = r.command;
    c.texture = reinterpret_cast<uintptr_t>(texture);
    c.clip = clipped_ ? clip_ : surface_;
    // FNV-1a over the triangles' bytes: positions, colours and texture coordinates.
    uint64_t hash = 1469598103934665603ull ^ uint64_t(r.vertexCount);
    const auto* bytes = reinterpret_cast<const unsigned char*>(frameVertices_.data() + firstVertex);
    for (size_t k = 0; k < size_t(r.vertexCount) * sizeof(SDL_Vertex); ++k) hash = (hash ^ bytes[k]) * 1099511628211ull;
    c.shape = hash;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int k = firstVertex; k < firstVertex + r.vertexCount; ++k) {
        const SDL_FPoint& p = frameVertices_[size_t(k)].position;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // A pixel more on each side: edges and filtering never reach further.
    const DamageTracker::Box reach{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::ceil(x1)) + 1,
                                   int(std::ceil(y1)) + 1};
    c.bounds = r.vertexCount > 0 ? reach.intersection(c.clip) : DamageTracker::Box{};
    recorded_.push_back(r);
    damage_.add(c);
    if (sent_) {
        // Drawn after the frame went out (an overlay over a read-back frame): at once, and the
        // next frame cannot build on this one.
        damage_.invalidate();
        send(recorded_.size() - 1, r.clipped ? &r.command.clip : nullptr);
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
    damage_.markFresh(reinterpret_cast<uintptr_t>(t));
    auto gpu = std::make_shared<GpuTexture>();
    gpu->texture = t;
    gpu->owner = renderer_;
    gpu->alive = alive_;
    texture.gpu = gpu;
    // The pixels live on in the SDL texture; a second copy would double what the image costs.
    texture.releasePixels();
    return Handle(t);
}

void SdlRenderer::quad(Handle texture, const Affine& m, Size size, Color4B tint, bool opaque) {
    const SDL_Color c{tint.r, tint.g, tint.b, tint.a};
    // Content (0,0) is the bottom left, which is the texture's last row.
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const int firstVertex = int(frameVertices_.size());
    const int firstIndex = int(frameIndices_.size());
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        frameVertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, uv[i]});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) frameIndices_.push_back(i);
    record(reinterpret_cast<SDL_Texture*>(texture), firstVertex, firstIndex, opaque);
}

void SdlRenderer::fan(Vec2 centre, const std::vector<Vec2>& ring, Color4B color) {
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const int firstVertex = int(frameVertices_.size());
    const int firstIndex = int(frameIndices_.size());
    frameVertices_.push_back(SDL_Vertex{SDL_FPoint{centre.x, centre.y}, c, SDL_FPoint{0, 0}});
    for (const Vec2& p : ring) frameVertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}});
    const int n = int(ring.size());
    for (int i = 0; i < n; ++i) {
        frameIndices_.push_back(0);
        frameIndices_.push_back(1 + i);
        frameIndices_.push_back(1 + (i + 1) % n);
    }
    record(nullptr, firstVertex, firstIndex, false);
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
        damage_.markFresh(reinterpret_cast<uintptr_t>(texture.get()));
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
    clipped_ = clip != nullptr;
    clip_ = clip ? DamageTracker::Box{clip->x, clip->y, clip->x + std::max(0, clip->w), clip->y + std::max(0, clip->h)}
                 : DamageTracker::Box{};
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
