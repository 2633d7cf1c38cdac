#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <random>

namespace test {

// Writes a PNG of random grey blocks drawn from `seed`; pictures of different seeds are nothing alike.
// `changed` blocks (from the top left) are then inverted, for a picture nearly like its seed's.
inline bool writeNoisePicture(const std::filesystem::path& file, unsigned seed, int changed = 0) {
    constexpr int kBlocks = 24;
    constexpr int kBlock = 4;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kBlocks * kBlock, kBlocks * kBlock, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    std::mt19937 random(seed);
    for (int by = 0; by < kBlocks; ++by)
        for (int bx = 0; bx < kBlocks; ++bx) {
            uint32_t grey = random() & 0xFF;
            if (by * kBlocks + bx < changed) grey = 255 - grey;
            const SDL_Rect block{bx * kBlock, by * kBlock, kBlock, kBlock};
            SDL_FillRect(s, &block, 0xFF000000u | grey << 16 | grey << 8 | grey);
        }
    const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace test
