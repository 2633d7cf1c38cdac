#pragma once

#include "engine/services/ImageDecoder.h"

namespace engine {

// Decodes with SDL_image into an ARGB8888 SDL_Surface held in DecodedImage::pixels (freed with
// SDL_FreeSurface when the last reference goes). Safe on worker threads once IMG_Init ran on the main
// thread (SdlPlatform does it before any texture is requested).
class SdlImageDecoder : public ImageDecoder {
public:
    // 64 x 64 magenta and black checks, 8 pixels a square.
    DecodedImage placeholder() override;
    [[nodiscard]] bool decodesOnWorkers() const override { return true; }

protected:
    std::optional<DecodedImage> decodePixels(const std::vector<uint8_t>& bytes,
                                             std::string_view path) override;
};

}  // namespace engine
