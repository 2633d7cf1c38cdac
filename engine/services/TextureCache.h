#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/services/ImageDecoder.h"
#include "engine/services/Texture.h"

namespace engine {

class Files;
class ImageDecoder;
class MainThreadQueue;

// Images by asset path, decoded once. A texture that no node holds any more stays until the next
// purgeUnused() (the Director calls it after each scene replacement, keeping the most recently used
// kKeptAfterSceneChange bytes of them, so the page every dialog lays down and the screen the player
// comes back to are not decoded again) or until the cache grows past its byte budget, when the least
// recently used of those go first; a texture in use is never dropped, so the budget may be exceeded
// by what the running scene shows. A missing, refused (over
// the file or picture limits) or undecodable image gives the placeholder texture, logged once with
// its path and why.
// Where the decoder turns files into real pixels (ImageDecoder::decodesOnWorkers), pixels are decoded
// on a few worker threads: load() reads the file and hands out a texture of the size its header
// gives at once, and whatever needs the pixels (the first draw) waits for them. A scene that loads
// thirty pictures while it is built has them decoded side by side meanwhile, and the main thread
// does none of that work.
class TextureCache {
public:
    TextureCache(Files& files, ImageDecoder& decoder, MainThreadQueue& mainThread);
    ~TextureCache();  // joins the workers
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Main thread. Never null.
    [[nodiscard]] Texture* load(std::string_view path);
    // Decodes on a worker thread. The callback runs exactly once, on the main thread (at a later
    // frame's queue drain) once the pixels are in, also when the image is cached or missing. A file
    // still on its way (see Files::arrival) is decoded once it has come.
    void loadAsync(std::string_view path, std::function<void(Texture*)> done);
    // Starts decoding what a scene about to be built will show, behind every other request; the
    // texture is in the cache (unheld) once asked for. Nothing is called back.
    void prefetch(std::string_view path) { loadAsync(path, {}); }
    [[nodiscard]] Texture* find(std::string_view path) const;
    [[nodiscard]] size_t size() const { return textures_.size(); }
    // Four bytes a pixel of every cached texture, decoded or uploaded.
    [[nodiscard]] size_t bytes() const { return bytes_; }
    static constexpr size_t kDefaultBudget = size_t(64) << 20;
    void setBudget(size_t bytes);
    [[nodiscard]] size_t budget() const { return budget_; }
    // Drops the textures that only the cache holds, least recently used first, until those left
    // take at most `keepBytes`. Returns how many went.
    size_t purgeUnused(size_t keepBytes = 0);
    static constexpr size_t kKeptAfterSceneChange = size_t(24) << 20;
    void removeAll();
    // Blocks until every decode asked for so far is done and handed to the main thread (tests,
    // shutdown).
    void waitForWorker();
    // Textures an asynchronous load or a prefetch decoded, oldest first, for at most `maxBytes` (one
    // at least, when there is any): the Director has the renderer upload a few a frame, so the frame a
    // prepared scene first shows has little left to upload. Each is handed out once.
    [[nodiscard]] std::vector<RefPtr<Texture>> takeDecodedAhead(size_t maxBytes);
    static constexpr size_t kUploadAheadBytes = size_t(2) << 20;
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
    std::vector<RefPtr<Texture>> decodedAhead_;
    std::shared_ptr<Worker> worker_;  // shared: a pending texture may ask it to hurry
    RefPtr<Texture> placeholder_;
    size_t bytes_ = 0;
    size_t budget_ = kDefaultBudget;
    mutable uint64_t uses_ = 0;
    bool frameClock_ = false;
    Texture* placeholderFor(const std::string& path, const std::string& why);
    Texture* insert(const std::string& path, DecodedImage image);
    Texture* insertTexture(const std::string& path, Texture* texture);
    void trimToBudget(const Texture* keep);
    // The texture of a file read whole whose header passed, its pixels decoded by a worker: ahead of
    // everything not yet started when `urgent` (a scene being built waits for it), else behind.
    Texture* decodeLater(const std::string& path, std::vector<uint8_t> bytes, PictureSize size, bool urgent);
    // `done` on the main thread, at a later drain, once `texture`'s pixels are in.
    void whenDecoded(Texture* texture, std::function<void(Texture*)> done);
    // A worker's loop.
    void work();
};

}  // namespace engine
