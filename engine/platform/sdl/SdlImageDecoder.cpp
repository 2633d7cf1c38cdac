/*
 * Turns encoded image bytes into ARGB8888 surfaces whose lifetime is tied to the DecodedImage that
 * carries them. Decoding loads the bytes, notes whether the picture is opaque, converts the format
 * if needed and then has the solid texels found from the alpha bytes. The placeholder is painted
 * directly in the same format and wrapped by the same helper.
 */
#include "engine/platform/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Takes over the surface, which must not be null; callers must not free it afterwards.
DecodedImage fromSurface(SDL_Surface* surface) {
    DecodedImage image;
    image.width = surface->w;
    image.height = surface->h;
    image.pixels =
        std::shared_ptr<void>(surface, [](void* s) { SDL_FreeSurface(static_cast<SDL_Surface*>(s)); });
    return image;
}

}  // namespace

std::optional<DecodedImage> SdlImageDecoder::decodePixels(const std::vector<uint8_t>& bytes,
                                                          std::string_view path) {
    if (bytes.empty()) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return std::nullopt;
    // The 1 makes SDL_image close `rw` even when loading fails. `rw` reads straight from `bytes`
    // without a copy.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        logError("%.*s: cannot decode image: %s", int(path.size()), path.data(), IMG_GetError());
        return std::nullopt;
    }
    // No alpha channel and no colour key: the picture paints every pixel of its rectangle.
    const bool opaque = loaded->format->Amask == 0 && SDL_HasColorKey(loaded) == SDL_FALSE;
    // Opacity had to be read first: ARGB8888 always has an alpha mask, and the loaded surface is
    // freed after conversion.
    SDL_Surface* converted = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (!converted) return std::nullopt;
    }
    DecodedImage image = fromSurface(converted);
    image.opaque = opaque;
    // ARGB8888 in memory order on a little-endian machine: alpha is each texel's fourth byte.
    if (!opaque && SDL_BYTEORDER == SDL_LIL_ENDIAN && SDL_LockSurface(converted) == 0) {
        image.solid = findSolidTexels(static_cast<const uint8_t*>(converted->pixels) + 3, converted->w,
                                      converted->h, 4, converted->pitch);
        SDL_UnlockSurface(converted);
    }
    return image;
}

DecodedImage SdlImageDecoder::placeholder() {
    constexpr int kSide = 64;
    constexpr int kCheck = 8;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return DecodedImage{kSide, kSide, nullptr};
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        // At (0, 0) the sum is 0, so magenta; at (8, 0) it is 1, so black; at (8, 8) it is 2,
        // magenta again.
        for (int x = 0; x < kSide; ++x) row[x] = ((x / kCheck + y / kCheck) % 2) ? 0xFF000000u : 0xFFFF00FFu;
    }
    return fromSurface(surface);
}

}  // namespace engine
