#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Texture.h"

namespace engine {

// Pictures larger than this are refused before a pixel is decoded: a few header bytes can claim
// gigabytes of pixels. The largest shipped picture is 720 x 1136.
inline constexpr uint32_t kMaxPictureSide = 8192;
inline constexpr uint64_t kMaxPicturePixels = uint64_t(4096) * 4096;  // 64 MiB decoded

struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
};
// The size a PNG, JPEG or WebP file states in its header; nothing for other bytes or a header without one.
[[nodiscard]] std::optional<PictureSize> readPictureSize(std::span<const uint8_t> bytes);
// Empty when the bytes are a PNG or JPEG within the limits; otherwise what was found and what was
// expected ("is 65535 x 65535 pixels, expected at most ...").
[[nodiscard]] std::string pictureRefusal(std::span<const uint8_t> bytes);

// Turns file bytes into a DecodedImage. Must be safe to call from a worker thread.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // Refuses (logged with the path) a picture whose header is not PNG or JPEG or is over the
    // limits, then decodes it.
    [[nodiscard]] std::optional<DecodedImage> decode(const std::vector<uint8_t>& bytes,
                                                     std::string_view path);
    // The stand-in for a missing image: visible (magenta and black checks on the desktop).
    [[nodiscard]] virtual DecodedImage placeholder() = 0;
    // Whether decoding costs enough (real pixels) to be done on worker threads while a scene is built.
    [[nodiscard]] virtual bool decodesOnWorkers() const { return false; }

protected:
    // Called only with bytes whose header passed the limits.
    [[nodiscard]] virtual std::optional<DecodedImage> decodePixels(const std::vector<uint8_t>& bytes,
                                                                   std::string_view path) = 0;
};

}  // namespace engine
