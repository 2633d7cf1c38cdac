#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/services/Texture.h"

namespace engine {

// Turns file bytes into a DecodedImage. Must be safe to call from a worker thread.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    [[nodiscard]] virtual std::optional<DecodedImage> decode(const std::vector<uint8_t>& bytes,
                                                             std::string_view path) = 0;
    // The stand-in for a missing image: visible (magenta and black checks on the desktop).
    [[nodiscard]] virtual DecodedImage placeholder() = 0;
};

}  // namespace engine
