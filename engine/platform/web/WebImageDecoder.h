#pragma once

#include "engine/services/ImageDecoder.h"

namespace engine {

// Decoded RGBA pixels, rows top down, as DecodedImage::pixels holds them on the web.
struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
};

// PNG and JPEG with stb_image into RgbaPixels; lossless WebP (the page's packed pictures) by the
// browser's own decoder, which the decode waits for (the page goes on meanwhile). Main thread.
class WebImageDecoder : public ImageDecoder {
public:
    WebImageDecoder();
    // 64 x 64 magenta and black checks, 8 pixels a square, as on the desktop.
    DecodedImage placeholder() override;

protected:
    std::optional<DecodedImage> decodePixels(const std::vector<uint8_t>& bytes,
                                             std::string_view path) override;
};

}  // namespace engine
