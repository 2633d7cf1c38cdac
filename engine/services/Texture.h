#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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

// Pixels a worker thread decodes for a texture already handed out, whose size the file's header gave.
// Shared by the texture and the worker's job; everything in it is guarded by `mutex`.
struct PendingPixels {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    std::optional<DecodedImage> image;  // empty when the pixels could not be decoded
    // Main-thread tasks (holding what they need) posted once the pixels are in.
    std::vector<std::function<void()>> waiters;
    // Asks the decoder to take this one before anything else not yet started (main thread).
    std::function<void(PendingPixels*)> hurry;
};

// An image known to the texture cache: its size is always real (read from the file, also headless);
// what the renderer uploads lives in `gpu`, made lazily on the main thread.
class Texture : public Ref {
public:
    static Texture* create(std::string path, DecodedImage image, bool placeholder = false);
    // A texture `width` x `height` whose pixels arrive in `pending`: the size is there at once, and
    // whatever needs the pixels (drawing, opacity) waits for them the first time it asks. Pixels that
    // could not be decoded leave it a placeholder of that size, logged once.
    static Texture* createPending(std::string path, int width, int height,
                                  std::shared_ptr<PendingPixels> pending);

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] Size size() const { return {float(image_.width), float(image_.height)}; }
    // True for the stand-in drawn where an image is missing.
    [[nodiscard]] bool isPlaceholder() const {
        settle();
        return placeholder_;
    }
    // Every pixel fully opaque (an image without an alpha channel).
    [[nodiscard]] bool isOpaque() const {
        settle();
        return image_.opaque && !placeholder_;
    }
    // The texels known to be fully opaque (all of them for an opaque image); empty for none.
    [[nodiscard]] Rect solidTexels() const;
    [[nodiscard]] const DecodedImage& image() const {
        settle();
        return image_;
    }
    // False while the pixels are still being decoded.
    [[nodiscard]] bool isDecoded() const;
    // What the pixels still arrive in; null once they are in (main thread).
    [[nodiscard]] const std::shared_ptr<PendingPixels>& pendingPixels() const { return pending_; }
    // What the texture costs in memory, decoded or uploaded: four bytes a pixel.
    [[nodiscard]] size_t byteSize() const { return size_t(image_.width) * size_t(image_.height) * 4; }
    // Drops the decoded pixels (the renderer calls it once it has uploaded them); the size stays.
    void releasePixels() { image_.pixels.reset(); }

    // Renderer-owned upload of this texture (main thread only).
    std::shared_ptr<void> gpu;

private:
    Texture(std::string path, DecodedImage image, bool placeholder);
    // Takes the pending pixels in, waiting for them if they are not there yet (main thread).
    void settle() const {
        if (pending_) takePending();
    }
    void takePending() const;
    std::string path_;
    mutable DecodedImage image_;
    mutable bool placeholder_;
    mutable std::shared_ptr<PendingPixels> pending_;
};

}  // namespace engine
