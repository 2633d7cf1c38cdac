#include "engine/platform/web/WebImageDecoder.h"

#include <stb/stb_image.h>

#include <climits>

#include "engine/core/Log.h"

namespace engine {

namespace {

DecodedImage wrap(RgbaPixels pixels) {
    DecodedImage image;
    image.width = pixels.width;
    image.height = pixels.height;
    image.pixels = std::make_shared<RgbaPixels>(std::move(pixels));
    return image;
}

}  // namespace

std::optional<DecodedImage> WebImageDecoder::decodePixels(const std::vector<uint8_t>& bytes,
                                                          std::string_view path) {
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return std::nullopt;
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
