#include "engine/services/TextureCache.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/AssetArrival.h"
#include "engine/services/Files.h"
#include "engine/services/ImageDecoder.h"
#include "engine/time/MainThreadQueue.h"

namespace engine {

namespace {
// A browser build without threads decodes in the request itself; the callback still comes at a later
// drain, so callers see the same order either way.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThread = false;
#else
constexpr bool kWorkerThread = true;
#endif
}  // namespace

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

Texture* TextureCache::placeholderFor(const std::string& path, const std::string& why) {
    if (!placeholder_) placeholder_ = Texture::create("<placeholder>", decoder_.placeholder(), true);
    if (worker_->reported.insert(path).second)
        logError("image drawn as a placeholder: \"%s\" %s", path.c_str(), why.c_str());
    return placeholder_.get();
}

std::optional<DecodedImage> TextureCache::decodeFile(const std::string& path, std::string& why) const {
    Files::Read read = files_.tryRead(path);
    if (!read) {
        why = read.missing ? "is missing" : read.why;
        return std::nullopt;
    }
    // Checked here as well as in the decoder, so the one line says why.
    why = pictureRefusal(read.bytes);
    if (!why.empty()) return std::nullopt;
    std::optional<DecodedImage> image = decoder_.decode(read.bytes, path);
    if (!image) why = "could not be decoded";
    return image;
}

Texture* TextureCache::find(std::string_view path) const {
    auto it = textures_.find(std::string(path));
    if (it == textures_.end()) return nullptr;
    it->second.lastUse = ++uses_;
    return it->second.texture.get();
}

Texture* TextureCache::insert(const std::string& path, DecodedImage image) {
    RefPtr<Texture> texture = Texture::create(path, std::move(image));
    bytes_ += texture->byteSize();
    textures_.emplace(path, Entry{texture, ++uses_});
    trimToBudget(texture.get());
    return texture.get();
}

void TextureCache::trimToBudget(const Texture* keep) {
    if (bytes_ <= budget_) return;
    // Only what no node holds may go, oldest use first.
    std::vector<std::pair<uint64_t, std::string>> unused;
    for (const auto& [path, entry] : textures_) {
        if (entry.texture.get() != keep && entry.texture->referenceCount() == 1)
            unused.emplace_back(entry.lastUse, path);
    }
    std::sort(unused.begin(), unused.end());
    for (const auto& [use, path] : unused) {
        if (bytes_ <= budget_) break;
        auto it = textures_.find(path);
        bytes_ -= it->second.texture->byteSize();
        textures_.erase(it);
    }
}

void TextureCache::setBudget(size_t bytes) {
    budget_ = bytes;
    trimToBudget(nullptr);
}

size_t TextureCache::purgeUnused() {
    size_t dropped = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture->referenceCount() == 1) {
            bytes_ -= it->second.texture->byteSize();
            it = textures_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

Texture* TextureCache::load(std::string_view path) {
    std::string key(path);
    if (Texture* cached = find(key)) return cached;
    std::string why;
    std::optional<DecodedImage> image = decodeFile(key, why);
    if (!image) return placeholderFor(key, why);
    return insert(key, std::move(*image));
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
    // A picture still on its way is decoded once it has come, so the frames go on meanwhile.
    if (AssetArrival* arrival = files_.arrival(); arrival && arrival->isComing(key)) {
        arrival->whenHere(key, [this, key, done = std::move(done)]() mutable {
            loadAsync(key, std::move(done));
        });
        return;
    }
    if (!kWorkerThread) {
        decodeAndDeliver(std::move(key), std::move(done));
        return;
    }
    Worker& w = *worker_;
    {
        std::lock_guard queued(w.mutex);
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
                    decodeAndDeliver(std::move(request.path), std::move(request.done));
                    lock.lock();
                    worker.busy = false;
                    if (worker.queue.empty()) worker.idle.notify_all();
                }
            });
        }
    }
    w.wake.notify_one();
}

void TextureCache::decodeAndDeliver(std::string path, std::function<void(Texture*)> done) {
    std::string why;
    std::optional<DecodedImage> image = decodeFile(path, why);
    mainThread_.post([this, path = std::move(path), image = std::move(image), why = std::move(why),
                      done = std::move(done)]() mutable {
        Texture* texture = find(path);
        if (!texture && image) texture = insert(path, std::move(*image));
        if (!texture) texture = placeholderFor(path, why);
        if (done) done(texture);
    });
}

void TextureCache::removeAll() {
    textures_.clear();
    bytes_ = 0;
    worker_->reported.clear();
}

void TextureCache::waitForWorker() {
    std::unique_lock lock(worker_->mutex);
    worker_->idle.wait(lock, [&] { return worker_->stopping || (worker_->queue.empty() && !worker_->busy); });
}

}  // namespace engine
