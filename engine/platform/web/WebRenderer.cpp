#include "engine/platform/web/WebRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/web/WebImageDecoder.h"
#include "engine/platform/web/WebText.h"
#include "engine/scene/Label.h"
#include "engine/services/Texture.h"

namespace engine {

namespace {

// Positions arrive in pixels with the origin at the top left. On a 720 x 1136 buffer (0, 0) maps
// to (-1, 1) and (720, 1136) to (1, -1), GL's corners with y pointing up.
const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_viewport;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position.x / u_viewport.x * 2.0 - 1.0, 1.0 - a_position.y / u_viewport.y * 2.0, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
})";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
})";

// Where a picture paints fully opaque pixels over at least this many, they go out unblended, the
// rest around them blended: a draw call more, for pixels that cost less each.
constexpr int64_t kSplitArea = 128 * 64;
// Kept pictures not shown for this many frames belong to rows gone or scrolled away.
constexpr uint64_t kPictureKeepFrames = 120;

// Red goes into the lowest byte, so in WebAssembly's little-endian memory the bytes lie as r, g,
// b, a, the order the colour attribute reads. Red 255 with alpha 128 gives 0x800000FF.
uint32_t packColor(Color4B c) {
    return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}

// Returns 0 on failure, with the shader already deleted; otherwise the caller owns it.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        logError("WebGL: shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

constexpr uint64_t kFnvBasis = 1469598103934665603ull;
// FNV-1a over `n` bytes, on from `hash`.
uint64_t fnv1a(uint64_t hash, const void* data, size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

}  // namespace

// A GL texture that a renderer made; deleted with its renderer's context still alive only.
class WebRenderer::GlTexture {
public:
    GlTexture(unsigned id, WebRenderer& owner) : id_(id), owner_(&owner), alive_(owner.alive_) {}
    ~GlTexture() {
        if (id_ && !alive_.expired()) owner_->forgetTexture(id_);
    }
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    [[nodiscard]] unsigned id() const { return id_; }
    [[nodiscard]] bool madeBy(const WebRenderer& renderer) const {
        return !alive_.expired() && alive_.lock() == renderer.alive_;
    }

private:
    unsigned id_;
    WebRenderer* owner_;  // valid while alive_ is
    std::weak_ptr<int> alive_;
};

WebRenderer::WebRenderer(WebText& text) : text_(text), alive_(std::make_shared<int>(0)) {
    frameVertices_.reserve(8192);
    sentVertices_.reserve(8192);
    if (!makeProgram()) logError("WebGL: no shader program; nothing will be drawn");
    glGenBuffers(1, &buffer_);
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Straight alpha, as SDL's blend mode on the desktop; the canvas itself stays opaque. Into a kept
    // picture the same blending stores colours multiplied by their alpha, so the picture can be laid
    // over anything later with the same result as its draws.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    maxTextureSide_ = int(most);
}

WebRenderer::~WebRenderer() {
    clearTextCache();
    for (auto& [key, picture] : pictures_) dropPicture(picture);
    for (auto& [key, picture] : copies_) dropPicture(picture);
    if (white_) forgetTexture(white_);
    deleteUnused();
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (program_) glDeleteProgram(program_);
}

bool WebRenderer::makeProgram() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Attribute locations take effect only at linking, so they are fixed before it. beginFrame and
    // flush rely on 0, 1 and 2.
    glBindAttribLocation(program_, 0, "a_position");
    glBindAttribLocation(program_, 1, "a_uv");
    glBindAttribLocation(program_, 2, "a_color");
    glLinkProgram(program_);
    // GL keeps an attached shader until its program is deleted, so the handles can be given up
    // now.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        logError("WebGL: shader program does not link");
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    glUseProgram(program_);
    viewportUniform_ = glGetUniformLocation(program_, "u_viewport");
    // The sampler reads texture unit 0, the unit beginFrame makes active. Setting a uniform needs
    // the program in use, hence the glUseProgram above.
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    return true;
}

unsigned WebRenderer::makeTexture(int width, int height, const uint8_t* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t);
    bound_ = t;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // WebGL 1 allows any size only without mipmaps and with edges clamped.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    textures_[t] = TextureInfo{width, height, false};
    fresh_.insert(t);
    return t;
}

void WebRenderer::forgetTexture(unsigned id) {
    textures_.erase(id);
    if (bound_ == id) bound_ = 0;
    // A draw recorded in this frame may still use it (a label drawn again with new words lets its
    // old texture go): it goes once the frame is sent, and no new texture takes its name meanwhile.
    if (!sent_) {
        unused_.push_back(id);
        return;
    }
    GLuint t = id;
    glDeleteTextures(1, &t);
}

void WebRenderer::deleteUnused() {
    for (GLuint t : unused_) glDeleteTextures(1, &t);
    unused_.clear();
}

void WebRenderer::setPixelSize(int width, int height) {
    // At least 1, because the vertex shader divides by this size.
    pixelWidth_ = std::max(1, width);
    pixelHeight_ = std::max(1, height);
}

void WebRenderer::beginFrame() {
    ++frames_;
    recorded_.clear();
    covering_.clear();
    frameVertices_.clear();
    pictureDepth_ = 0;
    picturesShown_ = 0;
    hiddenPixels_ = 0;
    surface_ = PixelBox{0, 0, pixelWidth_, pixelHeight_};
    sent_ = false;
    startFrame();
}

void WebRenderer::endFrame() {
    finishFrame();
    if (frames_ % 60 == 0) {
        dropUnseen(pictures_);
        dropUnseen(copies_);
    }
}

template <typename Key>
void WebRenderer::dropUnseen(std::unordered_map<Key, Picture>& pictures) {
    for (auto it = pictures.begin(); it != pictures.end();) {
        if (it->second.lastFrame + kPictureKeepFrames >= frames_) {
            ++it;
            continue;
        }
        dropPicture(it->second);
        it = pictures.erase(it);
    }
}

void WebRenderer::flush() {
    if (sent_) return;
    sent_ = true;
    last_ = FrameCounts{};
    if (program_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, pixelWidth_, pixelHeight_);
        glUseProgram(program_);
        glUniform2f(viewportUniform_, float(pixelWidth_), float(pixelHeight_));
        // A full-screen opaque picture paints every pixel anyway: a clear would fill the screen twice.
        if (!isFrameCovered()) {
            useScissor(nullptr);
            glClearColor(clear_.r / 255.0f, clear_.g / 255.0f, clear_.b / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        sendRecorded();
        if (capture_) {
            capture_ = false;
            const size_t row = size_t(pixelWidth_) * 4;
            captured_.resize(row * size_t(pixelHeight_));
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, pixelWidth_, pixelHeight_, GL_RGBA, GL_UNSIGNED_BYTE, captured_.data());
            // GL reads rows from the bottom.
            for (size_t top = 0, bottom = size_t(pixelHeight_) - 1; top < bottom; ++top, --bottom)
                std::swap_ranges(captured_.begin() + ptrdiff_t(top * row),
                                 captured_.begin() + ptrdiff_t((top + 1) * row),
                                 captured_.begin() + ptrdiff_t(bottom * row));
        }
    }
    last_.hiddenShare = surface_.area() > 0 ? double(hiddenPixels_) / double(surface_.area()) : 0;
    last_.picturesShown = picturesShown_;
    fresh_.clear();
    deleteUnused();
}

void WebRenderer::sendRecorded() {
    size_t nextCover = 0;  // the first entry of covering_ drawn after command i
    for (size_t i = 0; i < recorded_.size(); ++i) {
        while (nextCover < covering_.size() && covering_[nextCover] <= i) ++nextCover;
        const Recorded& r = recorded_[i];
        if (r.bounds.empty()) continue;
        covers_.clear();
        if (!everything_) {
            for (size_t k = nextCover; k < covering_.size(); ++k) {
                const PixelBox& c = recorded_[covering_[k]].cover;
                if (c.intersects(r.bounds)) covers_.push_back(c);
            }
        }
        pieces_.clear();
        appendUncovered(r.bounds, covers_, pieces_);
        hiddenPixels_ += r.bounds.area();
        for (const PixelBox& p : pieces_) hiddenPixels_ -= p.area();
        sendPieces(i, pieces_, covers_.empty());
    }
    drawBatches();
}

void WebRenderer::sendPieces(size_t command, const std::vector<PixelBox>& pieces, bool whole) {
    const Recorded& r = recorded_[command];
    // Where a picture paints fully opaque pixels, blending gives its own pixels at a cost a CPU
    // rasteriser feels: a large solid part goes out unblended, the rest blended around it.
    const bool split = !everything_ && r.texture && !r.opaque && r.cover.area() >= kSplitArea;
    parts_.clear();
    opaqueParts_.clear();
    for (const PixelBox& piece : pieces) {
        const PixelBox inner = split ? splitAroundSolid(piece, r.cover, kSplitArea, parts_) : PixelBox{};
        if (!inner.empty())
            opaqueParts_.push_back(inner);
        else
            (r.opaque ? opaqueParts_ : parts_).push_back(piece);
    }
    const Blend blended = r.premultiplied ? Blend::Premultiplied : Blend::Straight;
    // The parts never overlap, so their order is free: blended ones first, then the unblended.
    for (const PixelBox& part : parts_) addPart(r, blended, part, whole && part == r.bounds);
    for (const PixelBox& part : opaqueParts_) addPart(r, Blend::None, part, whole && part == r.bounds);
}

void WebRenderer::addPart(const Recorded& r, Blend blend, const PixelBox& part, bool asRecorded) {
    // A quad cut to whole pixels covers the same pixels, but the rasteriser places its texture a
    // hair differently (it snaps the corners to its own grid): only where texels land one to one, or
    // there is no texture, does that change nothing.
    const bool cut = r.upright && !everything_ && (r.exact || r.texture == 0);
    if (!cut) {
        // The command whole, as recorded, goes out under its own clip (so that it may share a draw
        // call with its neighbours); a part under a scissor of its own: the same triangles, so the
        // same pixels.
        const PixelBox* scissor = asRecorded ? (r.clipped ? &r.clip : nullptr) : &part;
        Batch& b = batchFor(r, blend, scissor);
        sentVertices_.insert(sentVertices_.end(), frameVertices_.begin() + r.first,
                             frameVertices_.begin() + r.first + r.count);
        b.count += r.count;
        return;
    }
    // The quad cut to the part's whole pixels: the same pixels inside it, nothing outside it.
    const float x0 = std::max(r.x0, float(part.x0)), x1 = std::min(r.x1, float(part.x1));
    const float y0 = std::max(r.y0, float(part.y0)), y1 = std::min(r.y1, float(part.y1));
    if (x0 >= x1 || y0 >= y1) return;
    Batch& b = batchFor(r, blend, nullptr);
    if (x0 == r.x0 && x1 == r.x1 && y0 == r.y0 && y1 == r.y1) {
        sentVertices_.insert(sentVertices_.end(), frameVertices_.begin() + r.first,
                             frameVertices_.begin() + r.first + r.count);
        b.count += r.count;
        return;
    }
    auto u = [&r](float x) { return r.u0 + (x - r.x0) * (r.u1 - r.u0) / (r.x1 - r.x0); };
    auto v = [&r](float y) { return r.v0 + (y - r.y0) * (r.v1 - r.v0) / (r.y1 - r.y0); };
    const uint32_t c = frameVertices_[size_t(r.first)].rgba;
    const Vertex corners[4] = {{x0, y0, u(x0), v(y0), c},
                               {x1, y0, u(x1), v(y0), c},
                               {x1, y1, u(x1), v(y1), c},
                               {x0, y1, u(x0), v(y1), c}};
    for (int i : {0, 1, 2, 0, 2, 3}) sentVertices_.push_back(corners[i]);
    b.count += 6;
}

WebRenderer::Batch& WebRenderer::batchFor(const Recorded& r, Blend blend, const PixelBox* scissor) {
    const unsigned texture = r.texture ? r.texture : white_;
    // One white texel: unfiltered, it is white all the same.
    const bool nearest = texture == white_ || (r.exact && !everything_);
    const bool scissored = scissor != nullptr;
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (last.texture == texture && last.blend == blend && last.nearest == nearest &&
            last.scissored == scissored && (!scissored || last.scissor == *scissor))
            return last;
    }
    Batch b;
    b.texture = texture;
    b.blend = blend;
    b.nearest = nearest;
    b.scissored = scissored;
    if (scissored) b.scissor = *scissor;
    b.first = int(sentVertices_.size());
    batches_.push_back(b);
    return batches_.back();
}

void WebRenderer::drawBatches() {
    if (!sentVertices_.empty() && program_) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sentVertices_.size() * sizeof(Vertex)), sentVertices_.data(),
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
        glActiveTexture(GL_TEXTURE0);
        for (const Batch& b : batches_) {
            useScissor(b.scissored ? &b.scissor : nullptr);
            if (b.scissored && b.scissor.empty()) continue;
            useBlend(b.blend);
            if (bound_ != b.texture) {
                glBindTexture(GL_TEXTURE_2D, b.texture);
                bound_ = b.texture;
            }
            useFilter(b.texture, b.nearest);
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
            ++last_.drawCalls;
        }
    }
    sentVertices_.clear();
    batches_.clear();
}

void WebRenderer::useBlend(Blend blend) {
    if (blend == Blend::None) {
        if (blending_) glDisable(GL_BLEND);
        blending_ = false;
        return;
    }
    if (!blending_) glEnable(GL_BLEND);
    blending_ = true;
    if (blendFunction_ == blend) return;
    if (blend == Blend::Premultiplied)
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    blendFunction_ = blend;
}

void WebRenderer::useScissor(const PixelBox* box) {
    if (!box) {
        if (scissored_) glDisable(GL_SCISSOR_TEST);
        scissored_ = false;
        return;
    }
    if (!scissored_) glEnable(GL_SCISSOR_TEST);
    if (!scissored_ || !(scissor_ == *box)) {
        // GL counts rows from the bottom.
        glScissor(box->x0, pixelHeight_ - box->y1, std::max(0, box->x1 - box->x0),
                  std::max(0, box->y1 - box->y0));
    }
    scissored_ = true;
    scissor_ = *box;
}

void WebRenderer::useFilter(unsigned texture, bool nearest) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || it->second.nearest == nearest) return;
    // One texel a pixel, on pixel centres: filtering gives the texels themselves, at a cost.
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    it->second.nearest = nearest;
}

QuadRenderer::Handle WebRenderer::upload(Texture& texture) {
    if (texture.gpu) {
        auto* gpu = static_cast<GlTexture*>(texture.gpu.get());
        if (gpu->madeBy(*this)) return gpu->id();
    }
    auto* pixels = static_cast<RgbaPixels*>(texture.image().pixels.get());
    if (!pixels || pixels->bytes.empty()) return 0;
    texture.gpu =
        std::make_shared<GlTexture>(makeTexture(pixels->width, pixels->height, pixels->bytes.data()), *this);
    // The pixels live on in the GL texture; a second copy would double what the image costs.
    texture.releasePixels();
    return static_cast<GlTexture*>(texture.gpu.get())->id();
}

QuadRenderer::TextTexture WebRenderer::rasterise(const std::string& text, const TextStyle& style,
                                                 int pixelSize, int wrapPixels) {
    TextTexture out;
    const TextBitmap bitmap = text_.render(text, style.font, pixelSize, wrapPixels, style.hAlign);
    if (bitmap.width <= 0) return out;
    std::vector<uint8_t> rgba(bitmap.alpha.size() * 4);
    for (size_t i = 0; i < bitmap.alpha.size(); ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = bitmap.alpha[i];
    }
    auto gpu = std::make_shared<GlTexture>(makeTexture(bitmap.width, bitmap.height, rgba.data()), *this);
    out.handle = gpu->id();
    out.owner = std::move(gpu);
    out.width = bitmap.width;
    out.height = bitmap.height;
    return out;
}

void WebRenderer::quad(Handle texture, const Affine& m, Size size, Color4B tint, const Rect& solid) {
    const auto t = unsigned(texture);
    const uint32_t c = packColor(tint);
    bool exact = false;
    if (auto it = textures_.find(t);
        t && it != textures_.end() && atOwnSize(m, size, it->second.width, it->second.height)) {
        auto whole = [](float f) { return std::fabs(f - std::round(f)) < 1e-3f; };
        exact = whole(m.tx) && whole(m.ty);
    }
    Recorded r;
    r.texture = t;
    r.first = int(frameVertices_.size());
    r.opaque = t && coversAll(solid, size);
    r.exact = exact;
    // Content (0,0) is the bottom left, which is the texture's last row.
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        v[i] = Vertex{p.x, p.y, uv[i][0], uv[i][1], c};
    }
    for (int i : {0, 1, 2, 0, 2, 3}) frameVertices_.push_back(v[i]);
    if (m.b == 0 && m.c == 0) {
        // Its corners (0,0) and (size) in pixels, whichever way the transform turns them.
        const Vertex& a = v[0];
        const Vertex& b = v[2];
        r.upright = true;
        r.x0 = std::min(a.x, b.x), r.x1 = std::max(a.x, b.x);
        r.y0 = std::min(a.y, b.y), r.y1 = std::max(a.y, b.y);
        r.u0 = a.x <= b.x ? a.u : b.u, r.u1 = a.x <= b.x ? b.u : a.u;
        r.v0 = a.y <= b.y ? a.v : b.v, r.v1 = a.y <= b.y ? b.v : a.v;
        r.ownCover = solidPixels(m, solid);
    }
    record(r);
}

void WebRenderer::recordUpright(Recorded r, const float (&xy)[4], const float (&uv)[4], uint32_t rgba) {
    r.first = int(frameVertices_.size());
    const Vertex corners[4] = {{xy[0], xy[1], uv[0], uv[1], rgba},
                               {xy[2], xy[1], uv[2], uv[1], rgba},
                               {xy[2], xy[3], uv[2], uv[3], rgba},
                               {xy[0], xy[3], uv[0], uv[3], rgba}};
    for (int i : {0, 1, 2, 0, 2, 3}) frameVertices_.push_back(corners[i]);
    r.upright = true;
    r.x0 = xy[0], r.y0 = xy[1], r.x1 = xy[2], r.y1 = xy[3];
    r.u0 = uv[0], r.v0 = uv[1], r.u1 = uv[2], r.v1 = uv[3];
    record(r);
}

void WebRenderer::fan(Vec2 centre, const std::vector<Vec2>& ring, Color4B color) {
    const uint32_t c = packColor(color);
    Recorded r;
    r.first = int(frameVertices_.size());
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vec2& a = ring[i];
        const Vec2& b = ring[(i + 1) % ring.size()];
        frameVertices_.push_back(Vertex{centre.x, centre.y, 0, 0, c});
        frameVertices_.push_back(Vertex{a.x, a.y, 0, 0, c});
        frameVertices_.push_back(Vertex{b.x, b.y, 0, 0, c});
    }
    record(r);
}

void WebRenderer::record(Recorded r) {
    r.count = int(frameVertices_.size()) - r.first;
    r.clipped = clipped_;
    r.clip = clipped_ ? clip_ : surface_;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int k = r.first; k < r.first + r.count; ++k) {
        const Vertex& p = frameVertices_[size_t(k)];
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // A pixel more on each side: edges and filtering never reach further.
    if (r.count > 0)
        r.reach = PixelBox{pixelFloor(x0) - 1, pixelFloor(y0) - 1, pixelCeil(x1) + 1, pixelCeil(y1) + 1};
    r.bounds = r.reach.intersection(r.clip).intersection(surface_);
    r.cover = r.ownCover.intersection(r.clip);
    if (!r.cover.empty()) covering_.push_back(recorded_.size());
    recorded_.push_back(r);
    // A large opaque picture drawn at another scale than its own, on whole pixels (a screen's
    // background): kept at the size it is drawn, it is then sampled one texel a pixel.
    if (!sent_ && pictureDepth_ == 0 && r.upright && r.opaque && !r.exact &&
        double(r.x1 - r.x0) * double(r.y1 - r.y0) * 4 >= double(surface_.area())) {
        auto whole = [](float f) { return std::fabs(f - std::round(f)) < 1e-3f; };
        if (whole(r.x0) && whole(r.y0) && whole(r.x1) && whole(r.y1)) {
            const PixelBox box{toPixel(std::round(r.x0)), toPixel(std::round(r.y0)),
                               toPixel(std::round(r.x1)), toPixel(std::round(r.y1))};
            showFromPicture(copies_[r.texture], recorded_.size() - 1, box);
        }
        return;
    }
    if (sent_ && program_) {
        // Drawn after the frame went out (an overlay over it): at once.
        pieces_.assign(1, r.bounds);
        if (!r.bounds.empty()) sendPieces(recorded_.size() - 1, pieces_, true);
        drawBatches();
    }
}

void WebRenderer::applyClip(const PixelRect* clip) {
    clipped_ = clip != nullptr;
    clip_ = clip ? PixelBox{clip->x, clip->y, clip->x + std::max(0, clip->w), clip->y + std::max(0, clip->h)}
                 : PixelBox{};
}

Affine WebRenderer::beginPicture(const void* key, const Affine& transform) {
    if (pictureDepth_++ == 0) {
        pictureKey_ = key;
        pictureStart_ = recorded_.size();
    }
    return QuadRenderer::beginPicture(key, transform);
}

void WebRenderer::endPicture() {
    if (pictureDepth_ == 0 || --pictureDepth_ > 0) return;
    const size_t start = pictureStart_, end = recorded_.size();
    if (end - start < 2) return;  // one draw costs no less from a picture
    // One clip for all its draws, the one it is drawn under: the picture goes out under it whole.
    PixelBox reach;
    for (size_t k = start; k < end; ++k) {
        const Recorded& r = recorded_[k];
        if (r.clipped != clipped_ || (clipped_ && !(r.clip == clip_))) return;
        reach = reach.united(r.reach);
    }
    showFromPicture(pictures_[pictureKey_], start, reach);
}

void WebRenderer::showFromPicture(Picture& picture, size_t start, const PixelBox& box) {
    const size_t end = recorded_.size();
    // Drawn twice in one frame (two of a kind on screen): neither is kept.
    if (!picturesWork_ || sent_ || everything_ || start >= end || picture.lastFrame == frames_) return;
    const int ox = box.x0, oy = box.y0, w = box.x1 - box.x0, h = box.y1 - box.y0;
    if (w <= 0 || h <= 0 || int64_t(w) * h > surface_.area() || w > maxTextureSide_ || h > maxTextureSide_)
        return;
    uint64_t hash = kFnvBasis;
    bool fresh = false;  // a texture made this frame may reuse a freed one's name
    for (size_t k = start; k < end; ++k) {
        const Recorded& r = recorded_[k];
        fresh = fresh || fresh_.contains(r.texture);
        hash = fnv1a(hash, &r.texture, sizeof r.texture);
        const bool flags[2] = {r.opaque, r.exact};
        hash = fnv1a(hash, flags, sizeof flags);
        for (int v = r.first; v < r.first + r.count; ++v) {
            const Vertex& vertex = frameVertices_[size_t(v)];
            // Where the draws sit in the picture, to the rasteriser's own 1/256 of a pixel: the float
            // sums that place a moving row's pieces differ in their last bits from one place to the
            // next, which moves nothing the rasteriser draws.
            const int32_t at[2] = {int32_t(std::lround((vertex.x - float(ox)) * 256.0f)),
                                   int32_t(std::lround((vertex.y - float(oy)) * 256.0f))};
            hash = fnv1a(hash, at, sizeof at);
            hash = fnv1a(hash, &vertex.u, sizeof vertex.u * 2 + sizeof vertex.rgba);
        }
    }
    // Kept only across consecutive frames: any texture made in between was marked fresh when made.
    const bool shownLast = picture.lastFrame + 1 == frames_;
    picture.lastFrame = frames_;
    if (fresh || !shownLast || picture.hash != hash || picture.width != w || picture.height != h) {
        picture.hash = hash;
        picture.width = w;
        picture.height = h;
        picture.ready = false;
        return;
    }
    // Drawn the same twice: keep it, and from then on draw the kept picture instead.
    if (!picture.ready && !renderPicture(picture, start, end, ox, oy)) return;
    const bool opaque = end - start == 1 && recorded_[start].opaque;
    frameVertices_.resize(size_t(recorded_[start].first));
    recorded_.resize(start);
    while (!covering_.empty() && covering_.back() >= start) covering_.pop_back();
    Recorded r;
    r.texture = picture.texture;
    r.opaque = opaque;
    r.exact = true;
    r.premultiplied = true;
    r.ownCover = picture.cover.moved(ox, oy);
    // The texture's rows run from the bottom: the picture's top row is its last.
    const float xy[4] = {float(ox), float(oy), float(ox + w), float(oy + h)};
    const float uv[4] = {0, 1, 1, 0};
    recordUpright(r, xy, uv, packColor(Color4B{255, 255, 255, 255}));
    ++picturesShown_;
}

bool WebRenderer::renderPicture(Picture& picture, size_t start, size_t end, int ox, int oy) {
    const int w = picture.width, h = picture.height;
    auto info = textures_.find(picture.texture);
    if (!picture.texture || info == textures_.end() || info->second.width != w || info->second.height != h) {
        dropPicture(picture);
        picture.texture = makeTexture(w, h, nullptr);
        useFilter(picture.texture, true);
        GLuint fb = 0;
        glGenFramebuffers(1, &fb);
        picture.framebuffer = fb;
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // No drawing into textures here: subtrees are drawn as they come.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            logTagged(LogLevel::Info, "lumo",
                      "WebGL: no drawing into textures; rows are drawn piece by piece");
            dropPicture(picture);
            picturesWork_ = false;
            return false;
        }
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, picture.framebuffer);
    }
    glViewport(0, 0, w, h);
    glUseProgram(program_);
    glUniform2f(viewportUniform_, float(w), float(h));
    useScissor(nullptr);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Nothing else is gathered while a frame is recorded: these are the only draw calls sent here.
    PixelBox cover;
    for (size_t k = start; k < end; ++k) {
        const Recorded& r = recorded_[k];
        Batch b;
        b.texture = r.texture ? r.texture : white_;
        b.blend = r.opaque ? Blend::None : Blend::Straight;
        b.nearest = r.exact || b.texture == white_;
        b.first = int(sentVertices_.size());
        b.count = r.count;
        for (int v = r.first; v < r.first + r.count; ++v) {
            Vertex vertex = frameVertices_[size_t(v)];
            vertex.x -= float(ox);
            vertex.y -= float(oy);
            sentVertices_.push_back(vertex);
        }
        batches_.push_back(b);
        // Alpha only grows as draws are laid over each other: every draw's cover stays opaque.
        if (r.ownCover.area() > cover.area()) cover = r.ownCover;
    }
    drawBatches();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, pixelWidth_, pixelHeight_);
    glUniform2f(viewportUniform_, float(pixelWidth_), float(pixelHeight_));
    picture.cover = cover.moved(-ox, -oy).intersection(PixelBox{0, 0, w, h});
    picture.ready = true;
    return true;
}

void WebRenderer::dropPicture(Picture& picture) {
    if (picture.framebuffer) {
        GLuint fb = picture.framebuffer;
        glDeleteFramebuffers(1, &fb);
    }
    if (picture.texture) forgetTexture(picture.texture);
    picture.framebuffer = 0;
    picture.texture = 0;
    picture.ready = false;
}

}  // namespace engine
