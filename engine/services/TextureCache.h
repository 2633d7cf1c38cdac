#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/RefPtr.h"
#include "engine/services/Texture.h"

namespace engine {

class Files;
class ImageDecoder;
class MainThreadQueue;

// Images by asset path, decoded once. A texture that no node holds any more stays until the next
// purgeUnused() (the Director calls it after each scene replacement) or until the cache grows past
// its byte budget, when the least recently used of those go first; a texture in use is never
// dropped, so the budget may be exceeded by what the running scene shows. A missing, refused (over
// the file or picture limits) or undecodable image gives the placeholder texture, logged once with
// its path and why.
class TextureCache {
public:
    TextureCache(Files& files, ImageDecoder& decoder, MainThreadQueue& mainThread);
    ~TextureCache();  // joins the worker
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Main thread. Never null.
    [[nodiscard]] Texture* load(std::string_view path);
    // Decodes on a worker thread. The callback runs exactly once, on the main thread (at a later
    // frame's queue drain), also when the image is cached or missing. A file still on its way (see
    // Files::arrival) is decoded once it has come.
    void loadAsync(std::string_view path, std::function<void(Texture*)> done);
    [[nodiscard]] Texture* find(std::string_view path) const;
    [[nodiscard]] size_t size() const { return textures_.size(); }
    // Four bytes a pixel of every cached texture, decoded or uploaded.
    [[nodiscard]] size_t bytes() const { return bytes_; }
    static constexpr size_t kDefaultBudget = size_t(64) << 20;
    void setBudget(size_t bytes);
    // Drops every texture that only the cache holds. Returns how many went.
    size_t purgeUnused();
    void removeAll();
    // Blocks until every asynchronous decode has been handed to the main thread (tests, shutdown).
    void waitForWorker();
    // On the frame clock (headless runs), the Director waits for the decodes asked for so far before
    // it drains the main-thread queue, so an asynchronous load completes at the same frame on every
    // run, however long decoding takes.
    void setFrameClock(bool on) { frameClock_ = on; }
    [[nodiscard]] bool isOnFrameClock() const { return frameClock_; }

private:
    struct Worker;
    Files& files_;
    ImageDecoder& decoder_;
    MainThreadQueue& mainThread_;
    struct Entry {
        RefPtr<Texture> texture;
        mutable uint64_t lastUse = 0;
    };
    std::unordered_map<std::string, Entry> textures_;
    std::unique_ptr<Worker> worker_;
    RefPtr<Texture> placeholder_;
    size_t bytes_ = 0;
    size_t budget_ = kDefaultBudget;
    mutable uint64_t uses_ = 0;
    bool frameClock_ = false;
    Texture* placeholderFor(const std::string& path, const std::string& why);
    // The file's pixels through the file service and the decoder (any thread); `why` says what
    // was wrong otherwise.
    std::optional<DecodedImage> decodeFile(const std::string& path, std::string& why) const;
    Texture* insert(const std::string& path, DecodedImage image);
    void trimToBudget(const Texture* keep);
    // Decodes on the calling thread (the worker, or the caller where there are no threads) and hands
    // the result to the main thread.
    void decodeAndDeliver(std::string path, std::function<void(Texture*)> done);
};

}  // namespace engine
