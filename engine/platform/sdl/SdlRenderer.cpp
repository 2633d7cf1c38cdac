#include "engine/platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/scene/CoverBands.h"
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

// The deleter holds only a weak reference to the renderer's token, so a label texture released
// after the renderer is gone is dropped without an SDL call.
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
    // SDL's own rasteriser steps texture coordinates in fixed point from a triangle's corners: a
    // part cut out may sample a texel over. GL interpolates them exactly enough.
    SDL_RendererInfo info;
    cutsQuads_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && info.name && std::string_view(info.name) != "software";
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    frameVertices_.reserve(8192);
    frameIndices_.reserve(12288);
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

// Runs in the body, while alive_ still exists: a text texture let go after the token has expired
// would not be destroyed by its deleter. pictures_ is declared after alive_, so it too is torn
// down while the token lives.
SdlRenderer::~SdlRenderer() {
    clearTextCache();
}

Size SdlRenderer::outputPixels() const {
    // If SDL cannot tell the size, both stay 0 and the surface box comes out empty.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

void SdlRenderer::madeTexture(SDL_Texture* texture) {
    damage_.markFresh(reinterpret_cast<uintptr_t>(texture));
    ++texturesMade_;
}

void SdlRenderer::setKeepsFrames(bool keeps) {
    keepsFrames_ = keeps;
    SDL_RendererInfo info;
    const bool gl = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                    std::string_view(info.name).starts_with("opengl");
    finish_ = keeps && gl ? reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish")) : nullptr;
    damage_.invalidate();
}

void SdlRenderer::beginFrame() {
    recorded_.clear();
    covering_.clear();
    pictureDepth_ = 0;
    picturesShown_ = 0;
    frameVertices_.clear();
    frameIndices_.clear();
    sent_ = false;
    // What lies under every command: a change of clear colour or of cover redraws the whole frame.
    const uint64_t background =
        (uint64_t(clear_.r) << 24 | uint64_t(clear_.g) << 16 | uint64_t(clear_.b) << 8 | uint64_t(clear_.a))
            << 1 |
        uint64_t(isFrameCovered());
    const Size pixels = outputPixels();
    surface_ = DamageTracker::Box{0, 0, int(pixels.width), int(pixels.height)};
    damage_.begin(surface_, background);
    if (!keepsFrames_) damage_.invalidate();
    startFrame();
}

void SdlRenderer::endFrame() {
    finishFrame();
    // Pictures not shown for ten seconds belong to rows gone, or scrolled away for long.
    if (++frames_ % 60 == 0)
        std::erase_if(pictures_, [&](const auto& kv) { return kv.second.lastFrame + 600 < frames_; });
}

namespace {

// Drawing into a kept picture: colours are stored multiplied by their alpha, so the picture can be
// laid over anything later with the same result as its draws.
SDL_BlendMode intoPicture() {
    // Half-transparent white over the empty picture stores colour 0.5 and alpha 0.5. Laid down
    // later with premultipliedOver(), it adds 0.5 as it stands; ordinary blending would multiply
    // by alpha a second time and give 0.25.
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
SDL_BlendMode premultipliedOver() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

constexpr uint64_t kFnvBasis = 1469598103934665603ull;
// FNV-1a over `n` bytes, on from `hash`.
uint64_t fnv1a(uint64_t hash, const void* data, size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// One texel a pixel, on pixel centres: filtering gives the texels themselves, at a cost. The filter
// is the texture's state: calls already queued with it must go out before it changes.
void useFilter(SDL_Renderer* renderer, SDL_Texture* texture, bool exact) {
    // `now` starts equal to `mode`, and a failed query skips the change, so the flush is paid for
    // only when the filter really differs.
    const SDL_ScaleMode mode = exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode now = mode;
    if (SDL_GetTextureScaleMode(texture, &now) == 0 && now != mode) {
        SDL_RenderFlush(renderer);
        SDL_SetTextureScaleMode(texture, mode);
    }
}

}  // namespace

// Only the outermost picture is kept: nested ones just raise the depth, and their draws become
// part of the outer one. pictureStart_ marks where its commands begin in recorded_.
Affine SdlRenderer::beginPicture(const void* key, const Affine& transform) {
    if (pictureDepth_++ == 0) {
        pictureKey_ = key;
        pictureStart_ = recorded_.size();
    }
    return QuadRenderer::beginPicture(key, transform);
}

void SdlRenderer::endPicture() {
    if (pictureDepth_ == 0 || --pictureDepth_ > 0) return;
    const size_t start = pictureStart_, end = recorded_.size();
    if (!picturesWork_ || sent_ || end - start < 2) return;
    // One clip for all its draws, the one it is drawn under: the picture goes out under it whole.
    DamageTracker::Box reach;
    for (size_t k = start; k < end; ++k) {
        const Recorded& r = recorded_[k];
        if (r.clipped != clipped_ || (clipped_ && !(r.command.clip == clip_))) return;
        reach = reach.united(r.reach);
    }
    const int ox = reach.x0, oy = reach.y0, w = reach.x1 - reach.x0, h = reach.y1 - reach.y0;
    if (w <= 0 || h <= 0 || int64_t(w) * h > surface_.area()) return;
    uint64_t hash = kFnvBasis;
    auto mix = [&hash](const void* data, size_t n) { hash = fnv1a(hash, data, n); };
    bool fresh = false;  // a texture made this frame may reuse a freed one's name
    for (size_t k = start; k < end; ++k) {
        const Recorded& r = recorded_[k];
        fresh = fresh || (r.texture && damage_.isFresh(reinterpret_cast<uintptr_t>(r.texture)));
        mix(&r.texture, sizeof r.texture);
        const bool flags[2] = {r.opaque, r.exact};
        mix(flags, sizeof flags);
        for (int v = r.firstVertex; v < r.firstVertex + r.vertexCount; ++v) {
            SDL_Vertex vertex = frameVertices_[size_t(v)];
            vertex.position.x -= float(ox);
            vertex.position.y -= float(oy);
            mix(&vertex, sizeof vertex);
        }
        mix(&frameIndices_[size_t(r.firstIndex)], sizeof(int) * size_t(r.indexCount));
    }
    Picture& picture = pictures_[pictureKey_];
    // A texture made since the picture was last drawn may carry the name of one it shows: one made
    // this frame is marked fresh; across frames out of sight, a row scrolled away and back, the
    // picture is kept only while no texture was made in between.
    const bool shownLast = picture.lastFrame + 1 == frames_;
    const bool namesKept = shownLast || picture.texturesMade == texturesMade_;
    picture.lastFrame = frames_;
    picture.texturesMade = texturesMade_;
    if (fresh || !namesKept || picture.hash != hash || picture.width != w || picture.height != h) {
        picture.hash = hash;
        picture.width = w;
        picture.height = h;
        picture.ready = false;
        return;
    }
    // Drawn the same twice: keep it, and from then on draw the kept picture instead.
    if (!picture.ready && !renderPicture(picture, start, end, ox, oy)) return;
    picture.texturesMade = texturesMade_;  // its own texture, if just made, shows nothing of another's
    recorded_.resize(start);
    damage_.keepFirst(start);
    while (!covering_.empty() && covering_.back() >= start) covering_.pop_back();
    const SDL_Color white{255, 255, 255, 255};
    const int firstVertex = int(frameVertices_.size());
    const int firstIndex = int(frameIndices_.size());
    const float x0 = float(ox), y0 = float(oy), x1 = float(ox + w), y1 = float(oy + h);
    frameVertices_.push_back(SDL_Vertex{{x0, y0}, white, {0, 0}});
    frameVertices_.push_back(SDL_Vertex{{x1, y0}, white, {1, 0}});
    frameVertices_.push_back(SDL_Vertex{{x1, y1}, white, {1, 1}});
    frameVertices_.push_back(SDL_Vertex{{x0, y1}, white, {0, 1}});
    for (int i : {0, 1, 2, 0, 2, 3}) frameIndices_.push_back(i);
    record(picture.texture.get(), firstVertex, firstIndex, false, true, picture.cover.moved(ox, oy));
    recorded_.back().premultiplied = true;
    ++picturesShown_;
}

bool SdlRenderer::renderPicture(Picture& picture, size_t start, size_t end, int ox, int oy) {
    const int w = picture.width, h = picture.height;
    int tw = 0, th = 0;
    if (picture.texture) SDL_QueryTexture(picture.texture.get(), nullptr, nullptr, &tw, &th);
    if (tw != w || th != h) {
        picture.texture.reset();
        SDL_Texture* t =
            SDL_RenderTargetSupported(renderer_)
                ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h)
                : nullptr;
        if (!t || SDL_SetTextureBlendMode(t, premultipliedOver()) != 0) {
            // No render targets or no custom blending here: subtrees are drawn as they come.
            if (t) SDL_DestroyTexture(t);
            picturesWork_ = false;
            return false;
        }
        ++texturesMade_;
        std::weak_ptr<int> weak = alive_;
        picture.texture = std::shared_ptr<SDL_Texture>(t, [weak](SDL_Texture* p) {
            if (!weak.expired()) SDL_DestroyTexture(p);
        });
    }
    SDL_Texture* target = picture.texture.get();
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        picturesWork_ = false;
        return false;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, intoPicture());
    std::vector<SDL_Vertex> vertices;
    DamageTracker::Box cover;
    for (size_t k = start; k < end; ++k) {
        const Recorded& r = recorded_[k];
        vertices.assign(frameVertices_.begin() + r.firstVertex,
                        frameVertices_.begin() + r.firstVertex + r.vertexCount);
        for (SDL_Vertex& v : vertices) {
            v.position.x -= float(ox);
            v.position.y -= float(oy);
        }
        if (r.texture) {
            SDL_SetTextureBlendMode(r.texture, r.opaque ? SDL_BLENDMODE_NONE : intoPicture());
            useFilter(renderer_, r.texture, r.exact);
        }
        SDL_RenderGeometry(renderer_, r.texture, vertices.data(), int(vertices.size()),
                           &frameIndices_[size_t(r.firstIndex)], r.indexCount);
        // Alpha only grows as draws are laid over each other: every draw's cover stays opaque.
        if (r.ownCover.area() > cover.area()) cover = r.ownCover;
    }
    SDL_SetRenderTarget(renderer_, before);
    // llvmpipe remembers a finished drawing's target until it reuses that drawing's slot, and stops
    // to wait for all drawing whenever a remembered target is sampled: waited for here, a picture's
    // drawing leaves its slot free for the next one, so showing the picture later waits for nothing.
    if (finish_) finish_();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    picture.cover = cover.moved(-ox, -oy);
    picture.ready = true;
    // New pixels under the same name: frames built on the kept one draw it again.
    damage_.markFresh(reinterpret_cast<uintptr_t>(target));
    return true;
}

void SdlRenderer::warmUp() {
    constexpr int kSide = 4;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_FillRect(s, nullptr, 0x80FFFFFFu);
    SDL_Texture* picture = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kSide, kSide);
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    const SDL_BlendMode modes[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, premultipliedOver(),
                                   intoPicture()};
    const SDL_Color white{255, 255, 255, 255}, tinted{200, 180, 160, 128};
    // The screen's corner, cleared again below: the first frame is drawn whole anyway.
    const SDL_Rect corner{0, 0, kSide, kSide};
    for (SDL_Texture* into : {target, static_cast<SDL_Texture*>(nullptr)}) {
        if (into && SDL_SetRenderTarget(renderer_, into) != 0) continue;
        SDL_RenderSetClipRect(renderer_, &corner);
        for (const SDL_BlendMode mode : modes) {
            for (const SDL_Color& c : {white, tinted}) {
                const SDL_Vertex v[4] = {{{0, 0}, c, {0, 0}},
                                         {{kSide, 0}, c, {1, 0}},
                                         {{kSide, kSide}, c, {1, 1}},
                                         {{0, kSide}, c, {0, 1}}};
                const int indices[6] = {0, 1, 2, 0, 2, 3};
                for (const bool exact : {true, false}) {
                    if (!picture) break;
                    SDL_SetTextureBlendMode(picture, mode);
                    SDL_SetTextureScaleMode(picture, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
                    SDL_RenderGeometry(renderer_, picture, v, 4, indices, 6);
                }
                SDL_SetRenderDrawBlendMode(renderer_, mode);
                SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
                SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                SDL_RenderFillRect(renderer_, &corner);
            }
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_RenderFlush(renderer_);
    }
    SDL_SetRenderTarget(renderer_, before);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (target) SDL_DestroyTexture(target);
    if (picture) SDL_DestroyTexture(picture);
    damage_.invalidate();
}

void SdlRenderer::flush() {
    if (!sent_) {
        // Set before drawing, so a second flush() in the frame skips the replay and only sends
        // what was gathered since.
        sent_ = true;
        hiddenPixels_ = 0;
        const DamageTracker::Damage damage = damage_.finish();
        if (damage.full) {
            clearBox(nullptr);
            drawRecorded(nullptr);
            lastRedrawShare_ = 1;
        } else {
            // With no changed boxes nothing is cleared or drawn and the share is 0.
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
    // Geometry still gathered from the previous box has to go out before this clear, as SDL
    // carries out calls in order.
    sendBatch();
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    if (!box) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        return;
    }
    const SDL_Rect r{box->x0, box->y0, box->x1 - box->x0, box->y1 - box->y0};
    SDL_RenderSetClipRect(renderer_, &r);
    // The clear colour must replace the old pixels: blended with an alpha below 255 it would let
    // last frame show through.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawRecorded(const DamageTracker::Box* within) {
    size_t nextCover = 0;  // the first entry of covering_ drawn after command i
    for (size_t i = 0; i < recorded_.size(); ++i) {
        while (nextCover < covering_.size() && covering_[nextCover] <= i) ++nextCover;
        const Recorded& r = recorded_[i];
        if (within && !r.command.bounds.intersects(*within)) continue;
        const bool covered =
            std::any_of(covering_.begin() + ptrdiff_t(nextCover), covering_.end(),
                        [&](size_t j) { return recorded_[j].cover.intersects(r.command.bounds); });
        if (covered) {
            sendUncovered(i, nextCover, within ? r.command.bounds.intersection(*within) : r.command.bounds);
        } else if (!within) {
            send(i, r.clipped ? &r.command.clip : nullptr);
        } else {
            const DamageTracker::Box clip = r.clipped ? r.command.clip.intersection(*within) : *within;
            send(i, &clip);
        }
    }
}

void SdlRenderer::sendUncovered(size_t command, size_t firstCover, const DamageTracker::Box& clip) {
    // Past this many pieces the scissored calls cost more than the pixels they spare.
    constexpr size_t kMaxPieces = 64;
    const Recorded& r = recorded_[command];
    const DamageTracker::Box& bounds = r.command.bounds;
    // What of `clip` no later cover hides, cut in bands (engine/scene/CoverBands).
    split_.clear();
    for (size_t k = firstCover; k < covering_.size(); ++k) {
        const DamageTracker::Box hole = recorded_[covering_[k]].cover.intersection(clip);
        if (!hole.empty() && hole.intersects(bounds)) split_.push_back(hole);
    }
    pieces_.clear();
    appendUncovered(clip, split_, pieces_, kMaxPieces);
    hiddenPixels_ += clip.area();
    for (const DamageTracker::Box& p : pieces_) hiddenPixels_ -= p.area();
    const DamageTracker::Box* outer = r.clipped || !(clip == bounds) ? &clip : nullptr;
    sendPieces(command, pieces_, outer);
}

void SdlRenderer::send(size_t command, const DamageTracker::Box* clip) {
    if (clip && clip->empty()) return;
    const Recorded& r = recorded_[command];
    const DamageTracker::Box area = clip ? *clip : r.command.bounds;
    sendPieces(command, {&area, 1}, clip);
}

void SdlRenderer::sendPieces(size_t command, std::span<const DamageTracker::Box> pieces,
                             const DamageTracker::Box* outer) {
    const Recorded& r = recorded_[command];
    // Where a picture paints fully opaque pixels, blending gives its own pixels at a cost a CPU
    // rasteriser feels: a large solid part goes out unblended, the rest blended around it.
    constexpr int64_t kSplitArea = 128 * 64;
    const bool split = r.texture && !r.opaque && r.cover.area() >= kSplitArea;
    // Each piece's parts, blended ones first: the parts never overlap, so their order is free.
    parts_.clear();
    opaqueParts_.clear();
    for (const DamageTracker::Box& piece : pieces) {
        const DamageTracker::Box inner = split ? piece.intersection(r.cover) : DamageTracker::Box{};
        if (inner.area() < kSplitArea) {
            (r.opaque ? opaqueParts_ : parts_).push_back(piece);
            continue;
        }
        const DamageTracker::Box around[4] = {{piece.x0, piece.y0, piece.x1, inner.y0},
                                              {piece.x0, inner.y1, piece.x1, piece.y1},
                                              {piece.x0, inner.y0, inner.x0, inner.y1},
                                              {inner.x1, inner.y0, piece.x1, inner.y1}};
        for (const DamageTracker::Box& part : around)
            if (!part.empty()) parts_.push_back(part);
        opaqueParts_.push_back(inner);
    }
    // The one piece asked for, left whole: drawn as recorded under the clip given.
    const bool asGiven = pieces.size() == 1 && pieces[0] == (outer ? *outer : r.command.bounds);
    const bool cut = cuttable(r);
    for (const bool opaque : {false, true}) {
        for (const DamageTracker::Box& part : opaque ? opaqueParts_ : parts_) {
            if (cut && !(asGiven && part == pieces[0] && !outer)) {
                sendCut(r, part, opaque);
                continue;
            }
            if (asGiven && part == pieces[0]) {
                sendPart(command, outer, opaque);
                continue;
            }
            // Under a scissor of its own: the same triangles, so the same pixels.
            sendPart(command, &part, opaque);
        }
    }
}

bool SdlRenderer::cuttable(const Recorded& r) const {
    if (!cutsQuads_ || !r.exact || r.vertexCount != 4 || r.indexCount != 6) return false;
    const SDL_Vertex* v = &frameVertices_[size_t(r.firstVertex)];
    const float x0 = std::min({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x});
    const float y0 = std::min({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y});
    for (int i = 0; i < 4; ++i) {
        const SDL_Vertex& a = v[i];
        if (a.position.x != std::round(a.position.x) || a.position.y != std::round(a.position.y) ||
            std::memcmp(&a.color, &v[0].color, sizeof a.color) != 0)
            return false;
        // Texture coordinates that follow x and y alone: an axis-aligned rectangle, turned by no
        // quarter turn.
        for (int j = 0; j < 4; ++j) {
            const SDL_Vertex& b = v[j];
            if ((a.position.x == b.position.x) != (a.tex_coord.x == b.tex_coord.x) ||
                (a.position.y == b.position.y) != (a.tex_coord.y == b.tex_coord.y))
                return false;
        }
    }
    return std::count_if(v, v + 4, [&](const SDL_Vertex& a) { return a.position.x == x0; }) == 2 &&
           std::count_if(v, v + 4, [&](const SDL_Vertex& a) { return a.position.y == y0; }) == 2;
}

void SdlRenderer::sendCut(const Recorded& r, const DamageTracker::Box& part, bool opaque) {
    const SDL_Vertex* v = &frameVertices_[size_t(r.firstVertex)];
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    float u0 = v[0].tex_coord.x, u1 = u0, t0 = v[0].tex_coord.y, t1 = t0;
    for (int i = 1; i < 4; ++i) {
        if (v[i].position.x < x0) x0 = v[i].position.x, u0 = v[i].tex_coord.x;
        if (v[i].position.x > x1) x1 = v[i].position.x, u1 = v[i].tex_coord.x;
        if (v[i].position.y < y0) y0 = v[i].position.y, t0 = v[i].tex_coord.y;
        if (v[i].position.y > y1) y1 = v[i].position.y, t1 = v[i].tex_coord.y;
    }
    const DamageTracker::Box quad{int(x0), int(y0), int(x1), int(y1)};
    const DamageTracker::Box piece = part.intersection(quad);
    if (piece.empty()) return;
    // The part's own corners on the quad's texture: every pixel inside samples the texel it did.
    auto u = [&](int x) { return u0 + (u1 - u0) * (float(x) - x0) / (x1 - x0); };
    auto t = [&](int y) { return t0 + (t1 - t0) * (float(y) - y0) / (y1 - y0); };
    const SDL_Color c = v[0].color;
    const float px0 = float(piece.x0), px1 = float(piece.x1), py0 = float(piece.y0), py1 = float(piece.y1);
    const SDL_Vertex corners[4] = {{{px0, py0}, c, {u(piece.x0), t(piece.y0)}},
                                   {{px1, py0}, c, {u(piece.x1), t(piece.y0)}},
                                   {{px1, py1}, c, {u(piece.x1), t(piece.y1)}},
                                   {{px0, py1}, c, {u(piece.x0), t(piece.y1)}}};
    constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    appendToBatch(r, nullptr, opaque, corners, 4, kIndices, 6);
}

void SdlRenderer::sendPart(size_t command, const DamageTracker::Box* clip, bool opaque) {
    const Recorded& r = recorded_[command];
    appendToBatch(r, clip, opaque, &frameVertices_[size_t(r.firstVertex)], r.vertexCount,
                  &frameIndices_[size_t(r.firstIndex)], r.indexCount);
}

void SdlRenderer::appendToBatch(const Recorded& r, const DamageTracker::Box* clip, bool opaque,
                                const SDL_Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount) {
    const bool clipped = clip != nullptr;
    if (r.texture != batchTexture_ || opaque != batchOpaque_ || r.exact != batchExact_ ||
        r.premultiplied != batchPremultiplied_ || clipped != batchClipped_ ||
        (clipped && !(*clip == batchClip_))) {
        sendBatch();
        batchTexture_ = r.texture;
        batchOpaque_ = opaque;
        batchExact_ = r.exact;
        batchPremultiplied_ = r.premultiplied;
        batchClipped_ = clipped;
        batchClip_ = clipped ? *clip : DamageTracker::Box{};
    }
    const int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (int k = 0; k < indexCount; ++k) indices_.push_back(base + indices[k]);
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
    if (batchTexture_) {
        // Set for each batch, as the same texture may be opaque in one command and blended in the
        // next, or have been left in the picture mode by renderPicture().
        SDL_SetTextureBlendMode(batchTexture_, batchOpaque_          ? SDL_BLENDMODE_NONE
                                               : batchPremultiplied_ ? premultipliedOver()
                                                                     : SDL_BLENDMODE_BLEND);
        useFilter(renderer_, batchTexture_, batchExact_);
    }
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::record(SDL_Texture* texture, int firstVertex, int firstIndex, bool opaque, bool exact,
                         DamageTracker::Box cover) {
    Recorded r;
    r.texture = texture;
    r.opaque = opaque;
    r.exact = exact;
    r.firstVertex = firstVertex;
    r.vertexCount = int(frameVertices_.size()) - firstVertex;
    r.firstIndex = firstIndex;
    r.indexCount = int(frameIndices_.size()) - firstIndex;
    r.clipped = clipped_;
    DamageTracker::Command& c = r.command;
    c.texture = reinterpret_cast<uintptr_t>(texture);
    c.clip = clipped_ ? clip_ : surface_;
    // The triangles' bytes: positions, colours and texture coordinates.
    c.shape = fnv1a(kFnvBasis ^ uint64_t(r.vertexCount), frameVertices_.data() + firstVertex,
                    size_t(r.vertexCount) * sizeof(SDL_Vertex));
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int k = firstVertex; k < firstVertex + r.vertexCount; ++k) {
        const SDL_FPoint& p = frameVertices_[size_t(k)].position;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // A pixel more on each side: edges and filtering never reach further.
    const DamageTracker::Box reach{pixelFloor(x0) - 1, pixelFloor(y0) - 1, pixelCeil(x1) + 1,
                                   pixelCeil(y1) + 1};
    r.reach = r.vertexCount > 0 ? reach : DamageTracker::Box{};
    c.bounds = r.vertexCount > 0 ? reach.intersection(c.clip) : DamageTracker::Box{};
    r.ownCover = cover;
    r.cover = cover.intersection(c.clip);
    if (!r.cover.empty()) covering_.push_back(recorded_.size());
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
    madeTexture(t);
    auto gpu = std::make_shared<GpuTexture>();
    gpu->texture = t;
    gpu->owner = renderer_;
    gpu->alive = alive_;
    texture.gpu = gpu;
    // The pixels live on in the SDL texture; a second copy would double what the image costs.
    texture.releasePixels();
    return Handle(t);
}

void SdlRenderer::quad(Handle texture, const Affine& at, Size size, Color4B tint, const Rect& solid) {
    const SDL_Color c{tint.r, tint.g, tint.b, tint.a};
    auto* t = reinterpret_cast<SDL_Texture*>(texture);
    Affine m = at;
    bool exact = false;
    int tw = 0, th = 0;
    if (t && SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) == 0 && atOwnSize(m, size, tw, th)) {
        auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
        exact = whole(m.tx) && whole(m.ty);
    }
    // Texel for texel on whole pixels but for the float error a moved parent brought: on them
    // exactly, the same pixels, and the same triangles wherever the parent moved by whole pixels
    // (a kept row stays kept).
    if (exact) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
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
    const bool axisAligned = m.b == 0 && m.c == 0;
    DamageTracker::Box cover;
    if (axisAligned && solid.size.width > 0 && solid.size.height > 0) {
        // The whole pixels inside the solid part.
        const Vec2 a = m.apply(solid.origin), b = m.apply({solid.maxX(), solid.maxY()});
        cover = DamageTracker::Box{
            pixelCeil(std::min(a.x, b.x) - 1e-3f), pixelCeil(std::min(a.y, b.y) - 1e-3f),
            pixelFloor(std::max(a.x, b.x) + 1e-3f), pixelFloor(std::max(a.y, b.y) + 1e-3f)};
    }
    record(t, firstVertex, firstIndex, t && coversAll(solid, size), exact, cover);
}

void SdlRenderer::fan(Vec2 centre, const std::vector<Vec2>& ring, Color4B color) {
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const int firstVertex = int(frameVertices_.size());
    const int firstIndex = int(frameIndices_.size());
    frameVertices_.push_back(SDL_Vertex{SDL_FPoint{centre.x, centre.y}, c, SDL_FPoint{0, 0}});
    for (const Vec2& p : ring)
        frameVertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}});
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
        madeTexture(texture.get());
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
    clip_ = clip ? DamageTracker::Box{clip->x, clip->y, clip->x + std::max(0, clip->w),
                                      clip->y + std::max(0, clip->h)}
                 : DamageTracker::Box{};
}

SDL_Surface* SdlRenderer::readPixels() {
    // Recorded draws are not on the surface until sent. It also means that anything drawn later in
    // this frame makes the next one a full redraw.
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
