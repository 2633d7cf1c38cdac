#include "engine/services/TextureCache.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/Files.h"
#include "engine/services/ImageDecoder.h"
#include "engine/time/MainThreadQueue.h"

namespace engine {

// One decoding thread, started on the first asynchronous request.
struct TextureCache::Worker {
    struct Request {
        std::string path;
        std::function<void(Texture*)> done;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Request> queue;
    bool busy = false;
    bool stopping = false;
    std::thread thread;
    std::set<std::string, std::less<>> reported;  // main thread only
};

TextureCache::TextureCache(Files& files, ImageDecoder& decoder, MainThreadQueue& mainThread)
    : files_(files), decoder_(decoder), mainThread_(mainThread), worker_(std::make_unique<Worker>()) {}

TextureCache::~TextureCache() {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->stopping = true;
        worker_->queue.clear();
    }
    worker_->wake.notify_all();
    if (worker_->thread.joinable()) worker_->thread.join();
}

Texture* TextureCache::placeholderFor(const std::string& path) {
    if (!placeholder_) placeholder_ = Texture::create("<placeholder>", decoder_.placeholder(), true);
    if (worker_->reported.insert(path).second)
        logError("image missing or unreadable, drawn as a placeholder: \"%s\"", path.c_str());
    return placeholder_.get();
}

Texture* TextureCache::find(std::string_view path) const {
    auto it = textures_.find(std::string(path));
    return it == textures_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::load(std::string_view path) {
    std::string key(path);
    if (Texture* cached = find(key)) return cached;
    std::optional<DecodedImage> image;
    if (files_.exists(key)) {
        if (auto bytes = files_.readBytes(key)) image = decoder_.decode(*bytes, key);
    }
    if (!image) return placeholderFor(key);
    RefPtr<Texture> texture = Texture::create(key, std::move(*image));
    textures_.emplace(key, texture);
    return texture.get();
}

void TextureCache::loadAsync(std::string_view path, std::function<void(Texture*)> done) {
    std::string key(path);
    if (Texture* cached = find(key)) {
        // Still at a later drain, so a caller sees the same order whether the image was cached or not.
        RefPtr<Texture> keep(cached);
        mainThread_.post([keep, done = std::move(done)] {
            if (done) done(keep.get());
        });
        return;
    }
    Worker& w = *worker_;
    {
        std::lock_guard lock(w.mutex);
        w.queue.push_back({std::move(key), std::move(done)});
        if (!w.thread.joinable()) {
            w.thread = std::thread([this] {
                Worker& worker = *worker_;
                std::unique_lock lock(worker.mutex);
                for (;;) {
                    worker.wake.wait(lock, [&] { return worker.stopping || !worker.queue.empty(); });
                    if (worker.stopping) return;
                    Worker::Request request = std::move(worker.queue.front());
                    worker.queue.pop_front();
                    worker.busy = true;
                    lock.unlock();
                    std::optional<DecodedImage> image;
                    if (files_.exists(request.path)) {
                        if (auto bytes = files_.readBytes(request.path))
                            image = decoder_.decode(*bytes, request.path);
                    }
                    mainThread_.post([this, path = std::move(request.path), image = std::move(image),
                                      done = std::move(request.done)]() mutable {
                        Texture* texture = find(path);
                        if (!texture && image) {
                            RefPtr<Texture> made = Texture::create(path, std::move(*image));
                            textures_.emplace(path, made);
                            texture = made.get();
                        }
                        if (!texture) texture = placeholderFor(path);
                        if (done) done(texture);
                    });
                    lock.lock();
                    worker.busy = false;
                    if (worker.queue.empty()) worker.idle.notify_all();
                }
            });
        }
    }
    w.wake.notify_one();
}

void TextureCache::removeAll() {
    textures_.clear();
    worker_->reported.clear();
}

void TextureCache::waitForWorker() {
    std::unique_lock lock(worker_->mutex);
    worker_->idle.wait(lock, [&] { return worker_->stopping || (worker_->queue.empty() && !worker_->busy); });
}

}  // namespace engine
