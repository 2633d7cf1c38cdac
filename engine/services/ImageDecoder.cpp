/*
 * Reads a picture's size straight from its PNG, WebP or JPEG header and turns away pictures that
 * are too large before any pixel memory is needed. The format readers are tried in turn, each
 * answering nothing for bytes it does not recognise. The size then goes through the limit check,
 * whose text is empty on success. Only then does decoding reach the subclass's pixel decoder.
 */
#include "engine/services/ImageDecoder.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Does no bounds check: callers must have made sure that at + 1 is inside the span.
uint32_t be16(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) << 8 | b[at + 1];
}
uint32_t be32(std::span<const uint8_t> b, size_t at) {
    return be16(b, at) << 16 | be16(b, at + 2);
}

std::optional<PictureSize> pngSize(std::span<const uint8_t> b) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes cover the signature, the first chunk's length and type, and the width and height at
    // 16 and 20.
    if (b.size() < 24 || !std::equal(kSignature, kSignature + 8, b.begin())) return std::nullopt;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
    return PictureSize{be32(b, 16), be32(b, 20)};
}

// Walks the segments up to the first start-of-frame, which holds the size.
std::optional<PictureSize> jpegSize(std::span<const uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return std::nullopt;
        const uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end or scan before any frame
        // The length counts its own two bytes but not the marker's two, so a segment at 2 with
        // length 16 puts the next marker at 20.
        const size_t length = be16(b, at + 2);
        // C4, C8 and CC sit in the same range but are not frame headers, so they are skipped like
        // other segments.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The loop guarantees only four readable bytes; height and width reach up to at + 8.
            if (length < 7 || at + 9 > b.size()) return std::nullopt;
            return PictureSize{be16(b, at + 7), be16(b, at + 5)};
        }
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

uint32_t le24(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16;
}

// The browser build's pictures: the first chunk of a RIFF "WEBP" file holds the size, lossless
// ("VP8L"), lossy ("VP8 ") or extended ("VP8X").
std::optional<PictureSize> webpSize(std::span<const uint8_t> b) {
    if (b.size() < 30 || !std::equal(b.begin(), b.begin() + 4, "RIFF") ||
        !std::equal(b.begin() + 8, b.begin() + 12, "WEBP"))
        return std::nullopt;
    const std::string_view chunk(reinterpret_cast<const char*>(b.data()) + 12, 4);
    if (chunk == "VP8L" && b[20] == 0x2F) {
        const uint32_t bits =
            uint32_t(b[21]) | uint32_t(b[22]) << 8 | uint32_t(b[23]) << 16 | uint32_t(b[24]) << 24;
        // Two 14-bit fields, each stored as the size minus one: bits of 0x3FFF give 16384 x 1.
        return PictureSize{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (chunk == "VP8X") return PictureSize{le24(b, 24) + 1, le24(b, 27) + 1};
    // The top two bits of each 16-bit field are a scaling hint, so the mask drops them.
    if (chunk == "VP8 " && b[23] == 0x9D && b[24] == 0x01 && b[25] == 0x2A)
        return PictureSize{(uint32_t(b[26]) | uint32_t(b[27]) << 8) & 0x3FFF,
                           (uint32_t(b[28]) | uint32_t(b[29]) << 8) & 0x3FFF};
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> readPictureSize(std::span<const uint8_t> bytes) {
    if (auto png = pngSize(bytes)) return png;
    if (auto webp = webpSize(bytes)) return webp;
    return jpegSize(bytes);
}

std::string pictureRefusal(std::span<const uint8_t> bytes) {
    const std::optional<PictureSize> size = readPictureSize(bytes);
    if (!size) return "gives no size in a PNG, JPEG or WebP header, expected a PNG, JPEG or WebP picture";
    const uint64_t pixels = uint64_t(size->width) * size->height;
    // The side limit alone is not enough: 8192 x 4096 passes it but holds twice the allowed
    // pixels.
    if (size->width > kMaxPictureSide || size->height > kMaxPictureSide || pixels > kMaxPicturePixels)
        return "is " + std::to_string(size->width) + " x " + std::to_string(size->height) +
               " pixels, expected at most " + std::to_string(kMaxPictureSide) + " a side and " +
               std::to_string(kMaxPicturePixels) + " in all";
    return {};
}

std::optional<DecodedImage> ImageDecoder::decode(const std::vector<uint8_t>& bytes, std::string_view path) {
    if (const std::string why = pictureRefusal(bytes); !why.empty()) {
        // The path is a string_view and may lack a terminating zero, so its length is passed too.
        logError("%.*s: picture not decoded: it %s", int(path.size()), path.data(), why.c_str());
        return std::nullopt;
    }
    return decodePixels(bytes, path);
}

}  // namespace engine
