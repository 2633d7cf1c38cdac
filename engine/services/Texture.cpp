/*
 * Lets a texture be handed out before its pixels exist, and finds the opaque rectangle inside an
 * image. A pending texture starts with just its size; the first question that needs pixels goes
 * through settle() to takePending(), which blocks until the shared PendingPixels is done and then
 * moves the result in. That shared object has a mutex, but the texture's own mutable fields have
 * none, so settling belongs on the main thread.
 */
#include "engine/services/Texture.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

Texture::Texture(std::string path, DecodedImage image, bool placeholder)
    : path_(std::move(path)), image_(std::move(image)), placeholder_(placeholder) {}

Texture* Texture::create(std::string path, DecodedImage image, bool placeholder) {
    auto* texture = new Texture(std::move(path), std::move(image), placeholder);
    texture->autorelease();
    return texture;
}

Texture* Texture::createPending(std::string path, int width, int height,
                                std::shared_ptr<PendingPixels> pending) {
    DecodedImage size;
    size.width = width;
    size.height = height;
    Texture* texture = create(std::move(path), std::move(size));
    texture->pending_ = std::move(pending);
    return texture;
}

bool Texture::isDecoded() const {
    // Null means either never pending or already taken in; this only peeks at the flag and never
    // waits for the decode.
    if (!pending_) return true;
    std::lock_guard lock(pending_->mutex);
    return pending_->done;
}

void Texture::takePending() const {
    // Moving the pointer out makes later settle() calls skip this, while the local keeps the mutex
    // alive until the lock below is released.
    const std::shared_ptr<PendingPixels> pending = std::move(pending_);
    std::unique_lock lock(pending->mutex);
    if (!pending->done) {
        // Unlocked so that hurry can take this mutex itself; if done turns true meanwhile, the
        // wait's predicate sees it and returns at once.
        lock.unlock();
        if (pending->hurry) pending->hurry(pending.get());
        lock.lock();
        pending->ready.wait(lock, [&] { return pending->done; });
    }
    if (pending->image) {
        const int width = image_.width, height = image_.height;
        image_ = std::move(*pending->image);
        // The header's size stands: nodes took it as their content size.
        image_.width = width;
        image_.height = height;
    } else {
        placeholder_ = true;
        logError("image drawn as a placeholder: \"%s\" could not be decoded", path_.c_str());
    }
    pending->image.reset();
}

Rect Texture::solidTexels() const {
    settle();
    if (placeholder_) return {};
    if (image_.opaque) return {0, 0, float(image_.width), float(image_.height)};
    return image_.solid;
}

Rect findSolidTexels(const uint8_t* alpha, int width, int height, int step, int stride) {
    if (!alpha || width <= 0 || height <= 0) return {};
    const int cx = width / 2;
    // Each row's run of opaque texels through the centre column; [0, 0) where the centre is not.
    std::vector<std::pair<int, int>> runs(size_t(height), {0, 0});
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = alpha + ptrdiff_t(y) * stride;
        if (row[ptrdiff_t(cx) * step] != 255) continue;
        int l = cx, r = cx + 1;
        while (l > 0 && row[ptrdiff_t(l - 1) * step] == 255) --l;
        while (r < width && row[ptrdiff_t(r) * step] == 255) ++r;
        runs[size_t(y)] = {l, r};
    }
    // Grow from the middle row towards whichever side keeps the rectangle wider, keeping the best.
    int top = height / 2, bottom = top + 1;
    int left = runs[size_t(top)].first, right = runs[size_t(top)].second;
    // A centre texel that is not fully opaque in the middle row gives an empty result, whatever
    // the other rows hold.
    if (right <= left) return {};
    Rect best(float(left), float(top), float(right - left), 1);
    for (;;) {
        const bool up = top > 0 && runs[size_t(top - 1)].second > runs[size_t(top - 1)].first;
        const bool down = bottom < height && runs[size_t(bottom)].second > runs[size_t(bottom)].first;
        if (!up && !down) break;
        auto widthWith = [&](int y) {
            return std::min(right, runs[size_t(y)].second) - std::max(left, runs[size_t(y)].first);
        };
        // On a tie the row above wins.
        const bool takeUp = up && (!down || widthWith(top - 1) >= widthWith(bottom));
        const int y = takeUp ? --top : bottom++;
        left = std::max(left, runs[size_t(y)].first);
        right = std::min(right, runs[size_t(y)].second);
        if (right <= left) break;
        // With rows [2,4), [0,6), [1,5) the area goes 6, then 8 after taking the lower row, then
        // 6, so the 4 x 2 rectangle at (1, 1) is kept.
        if (float(right - left) * float(bottom - top) > best.size.width * best.size.height)
            best = Rect(float(left), float(top), float(right - left), float(bottom - top));
    }
    return best;
}

}  // namespace engine
