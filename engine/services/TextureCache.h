#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/RefPtr.h"
#include "engine/services/Texture.h"

namespace engine {

class Files;
class ImageDecoder;
class MainThreadQueue;

// Images by asset path, decoded once and kept until removeAll(). A missing or undecodable image gives
// the placeholder texture, logged once with its path.
class TextureCache {
public:
    TextureCache(Files& files, ImageDecoder& decoder, MainThreadQueue& mainThread);
    ~TextureCache();  // joins the worker
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Main thread. Never null.
    [[nodiscard]] Texture* load(std::string_view path);
    // Decodes on a worker thread. The callback runs exactly once, on the main thread (at a later
    // frame's queue drain), also when the image is cached or missing.
    void loadAsync(std::string_view path, std::function<void(Texture*)> done);
    [[nodiscard]] Texture* find(std::string_view path) const;
    [[nodiscard]] size_t size() const { return textures_.size(); }
    void removeAll();
    // Blocks until every asynchronous decode has been handed to the main thread (tests, shutdown).
    void waitForWorker();

private:
    struct Worker;
    Files& files_;
    ImageDecoder& decoder_;
    MainThreadQueue& mainThread_;
    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unique_ptr<Worker> worker_;
    RefPtr<Texture> placeholder_;
    Texture* placeholderFor(const std::string& path);
};

}  // namespace engine
