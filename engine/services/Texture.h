#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

// Decoded pixels as the platform keeps them (an SDL surface on the desktop; nothing headless).
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::shared_ptr<void> pixels;  // platform-specific; may be null (headless: size only)
    bool opaque = false;           // the file has no alpha channel: every pixel is fully opaque
    // Texels (rows top down) that are all fully opaque, found around the centre; empty when unknown.
    Rect solid = Rect();
};

// The largest rectangle around the centre whose texels all have alpha 255, from `alpha`, the alpha
// byte of the top-left texel, `step` bytes to the next texel and `stride` to the next row. A rounded
// panel gives its inside less the corners; a picture with a see-through centre gives nothing.
[[nodiscard]] Rect findSolidTexels(const uint8_t* alpha, int width, int height, int step, int stride);

// An image known to the texture cache: its size is always real (read from the file, also headless);
// what the renderer uploads lives in `gpu`, made lazily on the main thread.
class Texture : public Ref {
public:
    static Texture* create(std::string path, DecodedImage image, bool placeholder = false);

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] Size size() const { return {float(image_.width), float(image_.height)}; }
    // True for the stand-in drawn where an image is missing.
    [[nodiscard]] bool isPlaceholder() const { return placeholder_; }
    // Every pixel fully opaque (an image without an alpha channel).
    [[nodiscard]] bool isOpaque() const { return image_.opaque && !placeholder_; }
    // The texels known to be fully opaque (all of them for an opaque image); empty for none.
    [[nodiscard]] Rect solidTexels() const;
    [[nodiscard]] const DecodedImage& image() const { return image_; }
    // What the texture costs in memory, decoded or uploaded: four bytes a pixel.
    [[nodiscard]] size_t byteSize() const { return size_t(image_.width) * size_t(image_.height) * 4; }
    // Drops the decoded pixels (the renderer calls it once it has uploaded them); the size stays.
    void releasePixels() { image_.pixels.reset(); }

    // Renderer-owned upload of this texture (main thread only).
    std::shared_ptr<void> gpu;

private:
    Texture(std::string path, DecodedImage image, bool placeholder);
    std::string path_;
    DecodedImage image_;
    bool placeholder_;
};

}  // namespace engine
