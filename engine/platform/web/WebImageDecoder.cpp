#include "engine/platform/web/WebImageDecoder.h"

#include <emscripten.h>
#include <stb/stb_image.h>

#include <climits>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {

// clang-format off
// A WebP picture decoded by the browser, its pixels exactly as the file holds them (not premultiplied,
// no colour conversion), read back through a small WebGL context of its own. (WebCodecs' decoder is
// quicker, but hands half-transparent pixels over one step off.) 1 when `*out` holds
// width x height RGBA pixels, rows top down (the caller frees them); 0 when the browser cannot.
// Module.lumoWebpPixels(bytes) is the page's half, { width, height, pixels } or null (tests call it).
EM_JS(void, lumoWebpInit, (), {
    if (!Module.lumoWebpPixels) {
        let reader;
        Module.lumoWebpPixels = async (data) => {
            let bitmap;
            try {
                bitmap = await createImageBitmap(new Blob([data], { type: "image/webp" }),
                                                 { premultiplyAlpha: "none", colorSpaceConversion: "none" });
            } catch (e) {
                return null;
            }
            if (reader === undefined) {
                const canvas = typeof OffscreenCanvas !== "undefined" ? new OffscreenCanvas(1, 1) : document.createElement("canvas");
                const gl = canvas.getContext("webgl", { premultipliedAlpha: false, antialias: false, depth: false, stencil: false });
                reader = gl ? { gl: gl, texture: gl.createTexture(), framebuffer: gl.createFramebuffer() } : null;
            }
            if (!reader) { bitmap.close(); return null; }
            const gl = reader.gl;
            const w = bitmap.width, h = bitmap.height;
            gl.bindTexture(gl.TEXTURE_2D, reader.texture);
            gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
            gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
            gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
            bitmap.close();
            gl.bindFramebuffer(gl.FRAMEBUFFER, reader.framebuffer);
            gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, reader.texture, 0);
            const pixels = new Uint8Array(w * h * 4);
            gl.pixelStorei(gl.PACK_ALIGNMENT, 1);
            gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
            // The texture's memory goes until the next picture.
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
            return { width: w, height: h, pixels: pixels };
        };
    }
});

EM_ASYNC_JS(int, lumoDecodeWebp, (const uint8_t* bytes, int size, uint8_t** out, int* width, int* height), {
    const decoded = await Module.lumoWebpPixels(HEAPU8.slice(bytes, bytes + size));
    if (!decoded) return 0;
    const at = _malloc(decoded.pixels.length);
    if (!at) return 0;
    HEAPU8.set(decoded.pixels, at);
    HEAP32[out >> 2] = at;
    HEAP32[width >> 2] = decoded.width;
    HEAP32[height >> 2] = decoded.height;
    return 1;
});
// clang-format on

bool isWebp(const std::vector<uint8_t>& b) {
    return b.size() >= 12 && b[0] == 'R' && b[1] == 'I' && b[2] == 'F' && b[3] == 'F' && b[8] == 'W' &&
           b[9] == 'E' && b[10] == 'B' && b[11] == 'P';
}

DecodedImage wrap(RgbaPixels pixels) {
    DecodedImage image;
    image.width = pixels.width;
    image.height = pixels.height;
    image.pixels = std::make_shared<RgbaPixels>(std::move(pixels));
    return image;
}

// The fully opaque texels around the centre: what a later opaque draw of it hides need not be drawn.
Rect solidOf(const DecodedImage& image) {
    const auto& pixels = *static_cast<const RgbaPixels*>(image.pixels.get());
    return findSolidTexels(pixels.bytes.data() + 3, pixels.width, pixels.height, 4, pixels.width * 4);
}

}  // namespace

WebImageDecoder::WebImageDecoder() {
    lumoWebpInit();
}

std::optional<DecodedImage> WebImageDecoder::decodePixels(const std::vector<uint8_t>& bytes,
                                                          std::string_view path) {
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return std::nullopt;
    if (isWebp(bytes)) {
        uint8_t* out = nullptr;
        int w = 0, h = 0;
        if (!lumoDecodeWebp(bytes.data(), int(bytes.size()), &out, &w, &h)) {
            logError("%.*s: the browser cannot decode this WebP picture", int(path.size()), path.data());
            return std::nullopt;
        }
        RgbaPixels pixels;
        pixels.width = w;
        pixels.height = h;
        pixels.bytes.assign(out, out + size_t(w) * size_t(h) * 4);
        std::free(out);
        bool opaque = true;
        for (size_t i = 3; opaque && i < pixels.bytes.size(); i += 4) opaque = pixels.bytes[i] == 255;
        DecodedImage image = wrap(std::move(pixels));
        // Nothing below it shows through, as for a PNG without alpha.
        image.opaque = opaque;
        if (!opaque) image.solid = solidOf(image);
        return image;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        logError("%.*s: cannot decode image: %s", int(path.size()), path.data(), stbi_failure_reason());
        return std::nullopt;
    }
    RgbaPixels pixels;
    pixels.width = w;
    pixels.height = h;
    pixels.bytes.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    DecodedImage image = wrap(std::move(pixels));
    // Grey or colour without alpha in the file: nothing below it shows through.
    image.opaque = channels == 1 || channels == 3;
    if (!image.opaque) image.solid = solidOf(image);
    return image;
}

DecodedImage WebImageDecoder::placeholder() {
    constexpr int kSide = 64;
    constexpr int kCheck = 8;
    RgbaPixels pixels;
    pixels.width = pixels.height = kSide;
    pixels.bytes.resize(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &pixels.bytes[size_t(y * kSide + x) * 4];
            // Adds the column and row of the square: pixel (8, 0) gives 1 + 0, odd, so black; (8,
            // 8) gives 1 + 1, even, so magenta.
            const bool dark = ((x / kCheck + y / kCheck) % 2) != 0;
            p[0] = dark ? 0 : 255;
            p[1] = 0;
            p[2] = dark ? 0 : 255;
            p[3] = 255;
        }
    }
    return wrap(std::move(pixels));
}

}  // namespace engine
