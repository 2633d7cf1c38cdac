/*
 * Turns quads, triangle fans and text into batches of coloured, textured triangles and draws them
 * with a single shader. quad and fan append vertices in output pixels, and useTexture sends the
 * batch to GL whenever the texture or the need for blending changes, so drawing order is kept.
 * flush is the one place that draws; a clip change and a texture upload also go through it first.
 * Textures live outside the renderer, in Texture::gpu or with the text's owner, and use the shared
 * alive_ token to know whether they may still call GL.
 */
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

// Expects width * height * 4 bytes without row padding; four-byte pixels meet GL's default row
// alignment at any width. The new texture stays bound, which does no harm to a batch because flush
// binds its own texture before drawing.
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
    // Expires with the renderer's alive_. A texture that outlives its renderer then skips the GL
    // call, as its context may be gone.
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
    // A single white texel lets untextured shapes use the same shader: white times the vertex
    // colour is the colour itself.
    white_ = makeTexture(1, 1, white);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Straight alpha, as SDL's blend mode on the desktop; the canvas itself stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

WebRenderer::~WebRenderer() {
    // Runs while alive_ still exists, so textures released here really are deleted in GL; after
    // this body the token goes and later ones do nothing.
    clearTextCache();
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

void WebRenderer::setPixelSize(int width, int height) {
    // At least 1, because the vertex shader divides by this size.
    pixelWidth_ = std::max(1, width);
    pixelHeight_ = std::max(1, height);
}

void WebRenderer::beginFrame() {
    startFrame();
    glViewport(0, 0, pixelWidth_, pixelHeight_);
    // A full-screen opaque picture paints every pixel anyway: a clear would fill the screen twice.
    if (!isFrameCovered()) {
        glClearColor(clear_.r / 255.0f, clear_.g / 255.0f, clear_.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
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
    batchOpaque_ = false;
}

void WebRenderer::endFrame() {
    flush();
    finishFrame();
}

// Draws the batch with the texture and blending recorded for it, so callers must flush before they
// change either. Without a program the vertices are dropped, or they would pile up frame after
// frame.
void WebRenderer::flush() {
    if (vertices_.empty() || !program_) {
        vertices_.clear();
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    // The offsets follow Vertex's 20 bytes: position at 0, texture coordinates at 8, colour at 16.
    // The colour is normalised, so byte 255 reaches the shader as 1.0.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : white_);
    // Blending an opaque picture at full tint gives its own pixels, at a cost a software GPU feels.
    if (batchOpaque_ == blending_) {
        // blending_ mirrors the GL switch, and the two flags are equal exactly when the switch is
        // wrong for this batch, so GL is called only on a change.
        blending_ = !batchOpaque_;
        if (blending_)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    vertices_.clear();
}

// Must come before the new vertices are added, since flush draws what is waiting with the old
// texture. Quads with textures A, A, B, A take three draws.
void WebRenderer::useTexture(unsigned texture, bool opaque) {
    if (texture != batchTexture_ || opaque != batchOpaque_) {
        flush();
        batchTexture_ = texture;
        batchOpaque_ = opaque;
    }
}

QuadRenderer::Handle WebRenderer::upload(Texture& texture) {
    if (texture.gpu) {
        auto* gpu = static_cast<GlTexture*>(texture.gpu.get());
        // A texture is reused only if this very renderer made it; an id from another renderer's
        // context would mean nothing here.
        if (!gpu->alive.expired() && gpu->alive.lock() == alive_) return gpu->id;
    }
    auto* pixels = static_cast<RgbaPixels*>(texture.image().pixels.get());
    // Without pixels the result is 0, the handle for which flush binds the white texture.
    if (!pixels || pixels->bytes.empty()) return 0;
    flush();
    auto gpu = std::make_shared<GlTexture>();
    gpu->id = makeTexture(pixels->width, pixels->height, pixels->bytes.data());
    gpu->alive = alive_;
    texture.gpu = gpu;
    // The pixels live on in the GL texture; a second copy would double what the image costs.
    texture.releasePixels();
    return gpu->id;
}

void WebRenderer::quad(Handle texture, const Affine& m, Size size, Color4B tint, const Rect& solid) {
    // Drawn without blending only if the solid part covers the whole quad. The tint's alpha is not
    // looked at here, so the caller's solid must already allow for it.
    useTexture(unsigned(texture), texture && coversAll(solid, size));
    const uint32_t c = packColor(tint);
    // Content (0,0) is the bottom left, which is the texture's last row.
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.apply(corners[i]);
        v[i] = Vertex{p.x, p.y, uv[i][0], uv[i][1], c};
    }
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from bottom left to top right.
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(v[i]);
}

QuadRenderer::TextTexture WebRenderer::rasterise(const std::string& text, const TextStyle& style,
                                                 int pixelSize, int wrapPixels) {
    TextTexture out;
    const TextBitmap bitmap = text_.render(text, style.font, pixelSize, wrapPixels, style.hAlign);
    // Text that gives no bitmap returns an empty result, with no texture made.
    if (bitmap.width <= 0) return out;
    std::vector<uint8_t> rgba(bitmap.alpha.size() * 4);
    for (size_t i = 0; i < bitmap.alpha.size(); ++i) {
        // Every pixel is white and only alpha carries the glyph shapes, so the vertex colour can
        // tint the text.
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = bitmap.alpha[i];
    }
    flush();
    auto gpu = std::make_shared<GlTexture>();
    gpu->id = makeTexture(bitmap.width, bitmap.height, rgba.data());
    gpu->alive = alive_;
    out.handle = gpu->id;
    // The handle is a bare GL id; the texture lasts only as long as someone holds this owner.
    out.owner = std::move(gpu);
    out.width = bitmap.width;
    out.height = bitmap.height;
    return out;
}

// The points are taken as output pixels, with no transform applied. Each ring point adds one
// triangle, and the remainder closes the ring: with 4 points the last one joins 3 to 0. An empty
// ring adds nothing.
void WebRenderer::fan(Vec2 centre, const std::vector<Vec2>& ring, Color4B color) {
    useTexture(0, false);
    const uint32_t c = packColor(color);
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vec2& a = ring[i];
        const Vec2& b = ring[(i + 1) % ring.size()];
        vertices_.push_back(Vertex{centre.x, centre.y, 0, 0, c});
        vertices_.push_back(Vertex{a.x, a.y, 0, 0, c});
        vertices_.push_back(Vertex{b.x, b.y, 0, 0, c});
    }
}

void WebRenderer::applyClip(const PixelRect* clip) {
    // The scissor applies at draw time, so quads batched under the old clip must be drawn before
    // it changes.
    flush();
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // On a buffer 1136 high, a clip at y = 100 with height 200 starts at GL row 836. Negative
    // sizes, which GL rejects, become 0 and hide everything.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(clip->x, pixelHeight_ - (clip->y + clip->h), std::max(0, clip->w), std::max(0, clip->h));
}

}  // namespace engine
