#include "engine/platform/web/WebRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/web/WebImageDecoder.h"
#include "engine/platform/web/WebText.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Label.h"
#include "engine/services/Texture.h"

namespace engine {

namespace {

constexpr uint64_t kTextKeepFrames = 120;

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

uint32_t packColor(Color4B c) {
    return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}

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

GLuint makeTexture(int width, int height, const uint8_t* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // WebGL 1 allows any size only without mipmaps and with edges clamped.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return t;
}

}  // namespace

// A GL texture that a renderer made; deleted with its renderer's context still alive only.
struct WebRenderer::GlTexture {
    GLuint id = 0;
    std::weak_ptr<int> alive;
    ~GlTexture() {
        if (id && !alive.expired()) glDeleteTextures(1, &id);
    }
};

WebRenderer::WebRenderer(WebText& text) : text_(text), alive_(std::make_shared<int>(0)) {
    vertices_.reserve(8192);
    if (!makeProgram()) logError("WebGL: no shader program; nothing will be drawn");
    glGenBuffers(1, &buffer_);
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, white);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha, as SDL's blend mode on the desktop; the canvas itself stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

WebRenderer::~WebRenderer() {
    labels_.clear();
    overlayTexts_.clear();
    if (white_) glDeleteTextures(1, &white_);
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
    glBindAttribLocation(program_, 0, "a_position");
    glBindAttribLocation(program_, 1, "a_uv");
    glBindAttribLocation(program_, 2, "a_color");
    glLinkProgram(program_);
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
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    return true;
}

void WebRenderer::setPixelSize(int width, int height) {
    pixelWidth_ = std::max(1, width);
    pixelHeight_ = std::max(1, height);
}

Affine WebRenderer::designToPixels() const {
    if (!view_) return Affine{1, 0, 0, -1, 0, float(pixelHeight_)};
    const Vec2 o = view_->designToWindow({0, 0});
    const Vec2 ex = view_->designToWindow({1, 0}) - o;
    const Vec2 ey = view_->designToWindow({0, 1}) - o;
    return Affine{ex.x, ex.y, ey.x, ey.y, o.x, o.y};
}

float WebRenderer::textScale() const {
    if (!view_) return 1;
    return std::max({view_->scaleX(), view_->scaleY(), 0.05f});
}

Size WebRenderer::designSize() const {
    if (view_ && !view_->designResolutionSize().isZero()) return view_->designResolutionSize();
    return {float(pixelWidth_), float(pixelHeight_)};
}

void WebRenderer::beginFrame() {
    ++frame_;
    batches_ = 0;
    toPixels_ = designToPixels();
    clips_.clear();
    glViewport(0, 0, pixelWidth_, pixelHeight_);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear_.r / 255.0f, clear_.g / 255.0f, clear_.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (program_) {
        glUseProgram(program_);
        glUniform2f(viewportUniform_, float(pixelWidth_), float(pixelHeight_));
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glActiveTexture(GL_TEXTURE0);
    batchTexture_ = 0;
}

void WebRenderer::endFrame() {
    flush();
    batchesLastFrame_ = batches_;
    if (frame_ % 60 == 0) {
        // Labels that were not drawn for a while are gone or hidden: drop their rasterisation.
        std::erase_if(labels_,
                      [&](const auto& kv) { return kv.second.lastFrame + kTextKeepFrames < frame_; });
        std::erase_if(overlayTexts_,
                      [&](const auto& kv) { return kv.second.lastFrame + kTextKeepFrames < frame_; });
    }
}

void WebRenderer::flush() {
    if (vertices_.empty() || !program_) {
        vertices_.clear();
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : white_);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    ++batches_;
    vertices_.clear();
}

void WebRenderer::useTexture(unsigned texture) {
    if (texture != batchTexture_) {
        flush();
        batchTexture_ = texture;
    }
}

unsigned WebRenderer::upload(Texture& texture) {
    if (texture.gpu) {
        auto* gpu = static_cast<GlTexture*>(texture.gpu.get());
        if (!gpu->alive.expired() && gpu->alive.lock() == alive_) return gpu->id;
    }
    auto* pixels = static_cast<RgbaPixels*>(texture.image().pixels.get());
    if (!pixels || pixels->bytes.empty()) return 0;
    flush();
    auto gpu = std::make_shared<GlTexture>();
    gpu->id = makeTexture(pixels->width, pixels->height, pixels->bytes.data());
    gpu->alive = alive_;
    texture.gpu = gpu;
    return gpu->id;
}

void WebRenderer::quad(unsigned texture, const Affine& m, Size size, Color4B tint) {
    useTexture(texture);
    const uint32_t c = packColor(tint);
    // Content (0,0) is the bottom left, which is the texture's last row.
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        v[i] = Vertex{p.x, p.y, uv[i][0], uv[i][1], c};
    }
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(v[i]);
}

void WebRenderer::drawTexture(Texture& texture, const Affine& transform, Size size, Color4B tint) {
    ++drawCalls_;
    if (tint.a == 0) return;
    const unsigned t = upload(texture);
    if (!t) {
        // No pixels to show: still make the spot visible.
        quad(0, toPixels_ * transform, size, Color4B{255, 0, 255, tint.a});
        return;
    }
    quad(t, toPixels_ * transform, size, tint);
}

void WebRenderer::rasterise(TextEntry& entry, float scale) {
    entry.texture.reset();
    entry.width = entry.height = 0;
    entry.scale = scale;
    const int px = std::max(1, int(std::lround(entry.style.size * scale)));
    const int wrap =
        entry.style.dimensions.width > 0 ? int(std::lround(entry.style.dimensions.width * scale)) : 0;
    TextBitmap bitmap = text_.render(entry.text, entry.style.font, px, wrap, entry.style.hAlign);
    if (bitmap.width <= 0) return;
    std::vector<uint8_t> rgba(bitmap.alpha.size() * 4);
    for (size_t i = 0; i < bitmap.alpha.size(); ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = bitmap.alpha[i];
    }
    flush();
    auto gpu = std::make_shared<GlTexture>();
    gpu->id = makeTexture(bitmap.width, bitmap.height, rgba.data());
    gpu->alive = alive_;
    entry.texture = gpu;
    entry.width = bitmap.width;
    entry.height = bitmap.height;
}

void WebRenderer::drawTextEntry(const TextEntry& entry, const Affine& transform, Size box, TextHAlign hAlign,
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
    quad(entry.texture->id, toPixels_ * transform * offset, q, tint);
}

void WebRenderer::drawLabel(Label& label, const Affine& transform, Color4B tint) {
    ++drawCalls_;
    if (tint.a == 0 || label.string().empty()) return;
    const float scale = textScale();
    TextEntry& entry = labels_[&label];
    // The revision catches every change; text and style are compared too because a new label may
    // reuse the address of a dead one.
    if (!entry.texture || entry.revision != label.revision() || entry.scale != scale ||
        entry.text != label.string() || !(entry.style == label.style())) {
        entry.text = label.string();
        entry.style = label.style();
        entry.revision = label.revision();
        rasterise(entry, scale);
    }
    entry.lastFrame = frame_;
    drawTextEntry(entry, transform, label.contentSize(), label.style().hAlign, label.style().vAlign, tint);
}

void WebRenderer::applyClip() {
    flush();
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const PixelRect& r = clips_.back();
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(r.x, pixelHeight_ - (r.y + r.h), std::max(0, r.w), std::max(0, r.h));
}

void WebRenderer::pushClip(const Rect& worldRect) {
    const Vec2 a = toPixels_.apply(worldRect.origin);
    const Vec2 b = toPixels_.apply({worldRect.maxX(), worldRect.maxY()});
    PixelRect r;
    r.x = int(std::floor(std::min(a.x, b.x)));
    r.y = int(std::floor(std::min(a.y, b.y)));
    r.w = int(std::ceil(std::max(a.x, b.x))) - r.x;
    r.h = int(std::ceil(std::max(a.y, b.y))) - r.y;
    if (!clips_.empty()) {
        const PixelRect& o = clips_.back();
        const int x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        const int x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        r = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    clips_.push_back(r);
    applyClip();
}

void WebRenderer::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip();
}

void WebRenderer::fillRect(const Rect& rect, Color4B color) {
    quad(0, toPixels_ * Affine{1, 0, 0, 1, rect.origin.x, rect.origin.y}, rect.size, color);
}

void WebRenderer::fillRoundedRect(const Rect& rect, float radius, Color4B color) {
    radius = std::clamp(radius, 0.0f, std::min(rect.size.width, rect.size.height) / 2);
    if (radius <= 0) {
        fillRect(rect, color);
        return;
    }
    useTexture(0);
    const uint32_t c = packColor(color);
    const Vec2 centre{rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
    const Vec2 corners[4] = {{rect.maxX() - radius, rect.maxY() - radius},
                             {rect.minX() + radius, rect.maxY() - radius},
                             {rect.minX() + radius, rect.minY() + radius},
                             {rect.maxX() - radius, rect.minY() + radius}};
    constexpr int kSegments = 8;
    std::vector<Vec2> ring;
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= kSegments; ++i) {
            const float angle = float(M_PI) / 2 * (float(k) + float(i) / kSegments);
            ring.push_back(toPixels_.apply(corners[k] + Vec2{std::cos(angle), std::sin(angle)} * radius));
        }
    }
    const Vec2 pc = toPixels_.apply(centre);
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vec2& a = ring[i];
        const Vec2& b = ring[(i + 1) % ring.size()];
        vertices_.push_back(Vertex{pc.x, pc.y, 0, 0, c});
        vertices_.push_back(Vertex{a.x, a.y, 0, 0, c});
        vertices_.push_back(Vertex{b.x, b.y, 0, 0, c});
    }
}

void WebRenderer::drawText(std::string_view text, float size, const Rect& box, Color4B color,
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

}  // namespace engine
