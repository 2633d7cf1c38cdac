#include "engine/platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/scene/GLView.h"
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

constexpr uint64_t kTextKeepFrames = 120;

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlText& text)
    : renderer_(renderer), text_(text), alive_(std::make_shared<int>(0)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

SdlRenderer::~SdlRenderer() {
    labels_.clear();
    overlayTexts_.clear();
}

Affine SdlRenderer::designToPixels() const {
    if (!view_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return Affine{1, 0, 0, -1, 0, float(h)};
    }
    const Vec2 o = view_->designToWindow({0, 0});
    const Vec2 ex = view_->designToWindow({1, 0}) - o;
    const Vec2 ey = view_->designToWindow({0, 1}) - o;
    return Affine{ex.x, ex.y, ey.x, ey.y, o.x, o.y};
}

float SdlRenderer::textScale() const {
    if (!view_) return 1;
    return std::max({view_->scaleX(), view_->scaleY(), 0.05f});
}

Size SdlRenderer::designSize() const {
    if (view_ && !view_->designResolutionSize().isZero()) return view_->designResolutionSize();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

void SdlRenderer::beginFrame() {
    ++frame_;
    toPixels_ = designToPixels();
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A full-screen opaque picture paints every pixel anyway: a clear would fill the screen twice.
    if (isFrameCovered()) return;
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
    flush();
    if (frame_ % 60 == 0) {
        // Labels that were not drawn for a while are gone or hidden: drop their rasterisation.
        std::erase_if(labels_,
                      [&](const auto& kv) { return kv.second.lastFrame + kTextKeepFrames < frame_; });
        std::erase_if(overlayTexts_,
                      [&](const auto& kv) { return kv.second.lastFrame + kTextKeepFrames < frame_; });
    }
}

void SdlRenderer::flush() {
    if (vertices_.empty()) return;
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

SDL_Texture* SdlRenderer::upload(Texture& texture) {
    if (texture.gpu) {
        auto* gpu = static_cast<GpuTexture*>(texture.gpu.get());
        if (gpu->owner == renderer_ && !gpu->alive.expired()) return gpu->texture;
    }
    auto* surface = static_cast<SDL_Surface*>(texture.image().pixels.get());
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!t) {
        logError("%s: cannot make a texture: %s", texture.path().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto gpu = std::make_shared<GpuTexture>();
    gpu->texture = t;
    gpu->owner = renderer_;
    gpu->alive = alive_;
    texture.gpu = gpu;
    // The pixels live on in the SDL texture; a second copy would double what the image costs.
    texture.releasePixels();
    return t;
}

void SdlRenderer::quad(SDL_Texture* texture, const Affine& m, Size size, Color4B tint) {
    if (texture != batchTexture_) {
        flush();
        batchTexture_ = texture;
    }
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

void SdlRenderer::drawTexture(Texture& texture, const Affine& transform, Size size, Color4B tint) {
    ++drawCalls_;
    if (tint.a == 0) return;
    SDL_Texture* t = upload(texture);
    if (!t) {
        // No pixels to show: still make the spot visible.
        quad(nullptr, toPixels_ * transform, size, Color4B{255, 0, 255, tint.a});
        return;
    }
    quad(t, toPixels_ * transform, size, tint);
}

void SdlRenderer::rasterise(TextEntry& entry, float scale) {
    entry.texture.reset();
    entry.width = entry.height = 0;
    entry.scale = scale;
    const int px = std::max(1, int(std::lround(entry.style.size * scale)));
    const int wrap =
        entry.style.dimensions.width > 0 ? int(std::lround(entry.style.dimensions.width * scale)) : 0;
    SDL_Surface* s = text_.render(entry.text, entry.style.font, px, wrap, entry.style.hAlign);
    ++rasterisations_;
    entry.failed = true;
    if (!s) {
        logError("label \"%.40s\" cannot be drawn: %s", entry.text.c_str(), SDL_GetError());
        return;
    }
    entry.texture = makeTextTexture(renderer_, s, alive_);
    entry.failed = !entry.texture;
    if (entry.failed)
        logError("label \"%.40s\" cannot be drawn (%d x %d pixels): %s", entry.text.c_str(), s->w, s->h,
                 SDL_GetError());
    entry.width = s->w;
    entry.height = s->h;
    SDL_FreeSurface(s);
}

void SdlRenderer::drawTextEntry(const TextEntry& entry, const Affine& transform, Size box, TextHAlign hAlign,
                                TextVAlign vAlign, Color4B tint) {
    if (!entry.texture || entry.scale <= 0) return;
    const Size q{entry.width / entry.scale, entry.height / entry.scale};
    const float x = hAlign == TextHAlign::Left     ? 0
                    : hAlign == TextHAlign::Center ? (box.width - q.width) / 2
                                                   : box.width - q.width;
    const float y = vAlign == TextVAlign::Bottom   ? 0
                    : vAlign == TextVAlign::Center ? (box.height - q.height) / 2
                                                   : box.height - q.height;
    const Affine offset{1, 0, 0, 1, x, y};
    quad(entry.texture.get(), toPixels_ * transform * offset, q, tint);
}

void SdlRenderer::drawLabel(Label& label, const Affine& transform, Color4B tint) {
    ++drawCalls_;
    if (tint.a == 0 || label.string().empty()) return;
    const float scale = textScale();
    TextEntry& entry = labels_[&label];
    // The revision catches every change; text and style are compared too because a new label may
    // reuse the address of a dead one.
    // A text that could not be drawn is not tried again until it changes.
    if ((!entry.texture && !entry.failed) || entry.revision != label.revision() || entry.scale != scale ||
        entry.text != label.string() || !(entry.style == label.style())) {
        entry.text = label.string();
        entry.style = label.style();
        entry.revision = label.revision();
        rasterise(entry, scale);
    }
    entry.lastFrame = frame_;
    Size box = label.contentSize();
    drawTextEntry(entry, transform, box, label.style().hAlign, label.style().vAlign, tint);
}

void SdlRenderer::applyClip() {
    flush();
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        SDL_Rect r = clips_.back();
        if (r.w <= 0 || r.h <= 0) r = SDL_Rect{-2, -2, 1, 1};  // nothing visible, still clipping
        SDL_RenderSetClipRect(renderer_, &r);
    }
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    const Vec2 a = toPixels_.apply(worldRect.origin);
    const Vec2 b = toPixels_.apply({worldRect.maxX(), worldRect.maxY()});
    SDL_Rect r;
    r.x = int(std::floor(std::min(a.x, b.x)));
    r.y = int(std::floor(std::min(a.y, b.y)));
    r.w = int(std::ceil(std::max(a.x, b.x))) - r.x;
    r.h = int(std::ceil(std::max(a.y, b.y))) - r.y;
    if (!clips_.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&r, &clips_.back(), &out)) out = SDL_Rect{0, 0, 0, 0};
        r = out;
    }
    clips_.push_back(r);
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::fillRect(const Rect& rect, Color4B color) {
    quad(nullptr, toPixels_ * Affine{1, 0, 0, 1, rect.origin.x, rect.origin.y}, rect.size, color);
}

void SdlRenderer::fillRoundedRect(const Rect& rect, float radius, Color4B color) {
    radius = std::clamp(radius, 0.0f, std::min(rect.size.width, rect.size.height) / 2);
    if (radius <= 0) {
        fillRect(rect, color);
        return;
    }
    if (batchTexture_ != nullptr) {
        flush();
        batchTexture_ = nullptr;
    }
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const Vec2 centre{rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
    const Vec2 corners[4] = {{rect.maxX() - radius, rect.maxY() - radius},
                             {rect.minX() + radius, rect.maxY() - radius},
                             {rect.minX() + radius, rect.minY() + radius},
                             {rect.maxX() - radius, rect.minY() + radius}};
    constexpr int kSegments = 8;
    const int base = int(vertices_.size());
    const Vec2 pc = toPixels_.apply(centre);
    vertices_.push_back(SDL_Vertex{SDL_FPoint{pc.x, pc.y}, c, SDL_FPoint{0, 0}});
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= kSegments; ++i) {
            const float angle = float(M_PI) / 2 * (float(k) + float(i) / kSegments);
            const Vec2 p = toPixels_.apply(corners[k] + Vec2{std::cos(angle), std::sin(angle)} * radius);
            vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}});
        }
    }
    const int ring = int(vertices_.size()) - base - 1;
    for (int i = 0; i < ring; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + 1 + i);
        indices_.push_back(base + 1 + (i + 1) % ring);
    }
}

void SdlRenderer::drawText(std::string_view text, float size, const Rect& box, Color4B color,
                           TextHAlign hAlign, TextVAlign vAlign) {
    if (text.empty()) return;
    const float scale = textScale();
    TextStyle style;
    style.size = size;
    style.dimensions = Size{box.size.width, 0};
    style.hAlign = hAlign;
    std::string key(text);
    key += '\x1f' + std::to_string(size) + '\x1f' + std::to_string(box.size.width) + '\x1f' +
           std::to_string(int(hAlign));
    TextEntry& entry = overlayTexts_[key];
    if (!entry.texture || entry.scale != scale) {
        entry.text = std::string(text);
        entry.style = style;
        rasterise(entry, scale);
    }
    entry.lastFrame = frame_;
    drawTextEntry(entry, Affine{1, 0, 0, 1, box.origin.x, box.origin.y}, box.size, hAlign, vAlign, color);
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
