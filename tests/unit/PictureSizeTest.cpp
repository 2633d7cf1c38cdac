#include <gtest/gtest.h>

#include <vector>

#include "engine/services/ImageDecoder.h"

using namespace engine;

namespace {

// A RIFF "WEBP" file of 30 bytes whose first chunk is `chunk`, its payload from byte 20 on.
std::vector<uint8_t> webp(const char* chunk, std::vector<uint8_t> payload) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E', 'B', 'P'};
    b.insert(b.end(), chunk, chunk + 4);
    b.insert(b.end(), {10, 0, 0, 0});
    b.insert(b.end(), payload.begin(), payload.end());
    b.resize(30, 0);
    return b;
}

}  // namespace

// The browser build packs its pictures as lossless WebP: their headers give the size as a PNG's does,
// so the limits hold for them before anything is decoded.
TEST(PictureSizeTest, WebpHeadersGiveTheirSizeAndTheLimitsHold) {
    // Lossless: 14 bits of width - 1, then 14 of height - 1, after the signature byte 0x2F.
    const uint32_t bits = (720 - 1) | (1136 - 1) << 14;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t width, height;  // 0 x 0: no size
    };
    const Case kCases[] = {
        {"lossless",
         webp("VP8L", {0x2F, uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)}),
         720, 1136},
        {"extended", webp("VP8X", {0x10, 0, 0, 0, 0x1F, 0x20, 0x00, 0x3F, 0x1F, 0x00}), 8224, 8000},
        {"lossy", webp("VP8 ", {0, 0, 0, 0x9D, 0x01, 0x2A, 0x90, 0x01, 0xC8, 0x00}), 400, 200},
        {"lossless without its signature", webp("VP8L", {0x2E, 0, 0, 0, 0}), 0, 0},
        {"another RIFF",
         [] {
             auto b = webp("VP8L", {0x2F});
             b[8] = 'A';
             return b;
         }(),
         0, 0},
        {"cut short", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::optional<PictureSize> size = readPictureSize(c.bytes);
        if (c.width == 0) {
            EXPECT_FALSE(size.has_value());
            EXPECT_NE(pictureRefusal(c.bytes), "");
            continue;
        }
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
    EXPECT_EQ(pictureRefusal(kCases[0].bytes), "");
    EXPECT_NE(pictureRefusal(kCases[1].bytes).find("is 8224 x 8000 pixels"), std::string::npos);
}
