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

// A few decoding threads, started on the first request that needs one.
struct TextureCache::Worker {
    struct Job {
        std::string path;
        std::vector<uint8_t> bytes;
        std::shared_ptr<PendingPixels> pending;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> urgent;      // what a scene being built waits for, first come first
    std::deque<Job> background;  // asynchronous loads and prefetches
    int busy = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
    std::set<std::string, std::less<>> reported;  // main thread only

    // Moves the job of `pending`, if it is still waiting behind others, to the end of the urgent ones.
    void hurry(const PendingPixels* pending) {
        std::lock_guard lock(mutex);
        auto it = std::find_if(background.begin(), background.end(),
                               [&](const Job& j) { return j.pending.get() == pending; });
        if (it == background.end()) return;
        urgent.push_back(std::move(*it));
        background.erase(it);
    }
};

namespace {

// Enough to decode a scene's pictures side by side, few enough to leave the cores to the main thread
// and the GL driver.
int workerCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores / 2, 1u, 4u));
}

// The pixels are in (or could not be decoded): whoever waits is told.
void complete(PendingPixels& pending, std::optional<DecodedImage> image, MainThreadQueue& mainThread) {
    std::vector<std::function<void()>> waiters;
    {
        std::lock_guard lock(pending.mutex);
        pending.image = std::move(image);
        pending.done = true;
        waiters.swap(pending.waiters);
    }
    pending.ready.notify_all();
    for (std::function<void()>& w : waiters) mainThread.post(std::move(w));
}

}  // namespace

TextureCache::TextureCache(Files& files, ImageDecoder& decoder, MainThreadQueue& mainThread)
    : files_(files), decoder_(decoder), mainThread_(mainThread), worker_(std::make_shared<Worker>()) {}

TextureCache::~TextureCache() {
    std::deque<Worker::Job> dropped;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->stopping = true;
        dropped.swap(worker_->urgent);
        for (Worker::Job& j : worker_->background) dropped.push_back(std::move(j));
        worker_->background.clear();
    }
    worker_->wake.notify_all();
    for (std::thread& t : worker_->threads)
        if (t.joinable()) t.join();
    // A texture still waiting for its pixels is drawn as a placeholder; whoever waits is still told.
    for (Worker::Job& j : dropped) complete(*j.pending, std::nullopt, mainThread_);
}

Texture* TextureCache::placeholderFor(const std::string& path, const std::string& why) {
    if (!placeholder_) placeholder_ = Texture::create("<placeholder>", decoder_.placeholder(), true);
    if (worker_->reported.insert(path).second)
        logError("image drawn as a placeholder: \"%s\" %s", path.c_str(), why.c_str());
    return placeholder_.get();
}

Texture* TextureCache::find(std::string_view path) const {
    auto it = textures_.find(std::string(path));
    if (it == textures_.end()) return nullptr;
    // A running counter rather than a clock: a higher value means a more recent use. Every
    // successful lookup counts, including those made by load and loadAsync.
    it->second.lastUse = ++uses_;
    return it->second.texture.get();
}

Texture* TextureCache::insert(const std::string& path, DecodedImage image) {
    return insertTexture(path, Texture::create(path, std::move(image)));
}

void TextureCache::trimToBudget(const Texture* keep) {
    if (bytes_ <= budget_) return;
    // Only what no node holds may go, oldest use first.
    std::vector<std::pair<uint64_t, std::string>> unused;
    // A reference count of 1 is the cache's own. Candidates are copied out with their paths
    // because erasing during this loop would invalidate its iterator.
    for (const auto& [path, entry] : textures_) {
        if (entry.texture.get() != keep && entry.texture->referenceCount() == 1)
            unused.emplace_back(entry.lastUse, path);
    }
    std::sort(unused.begin(), unused.end());
    for (const auto& [use, path] : unused) {
        // At the default 64 MiB, seventeen 1024x1024 textures of 4 MiB make 68 MiB; dropping one
        // unused texture reaches 64 and stops here.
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

size_t TextureCache::purgeUnused(size_t keepBytes) {
    std::vector<std::pair<uint64_t, std::string>> unused;
    for (const auto& [path, entry] : textures_)
        if (entry.texture->referenceCount() == 1) unused.emplace_back(entry.lastUse, path);
    // Most recently used first: those are kept while they fit.
    std::sort(unused.begin(), unused.end(), std::greater<>());
    size_t kept = 0, dropped = 0;
    for (const auto& [use, path] : unused) {
        auto it = textures_.find(path);
        const size_t size = it->second.texture->byteSize();
        if (kept + size <= keepBytes) {
            kept += size;
            continue;
        }
        bytes_ -= size;
        textures_.erase(it);
        ++dropped;
    }
    return dropped;
}

Texture* TextureCache::insertTexture(const std::string& path, Texture* texture) {
    bytes_ += texture->byteSize();
    textures_.emplace(path, Entry{RefPtr<Texture>(texture), ++uses_});
    trimToBudget(texture);
    return texture;
}

Texture* TextureCache::decodeLater(const std::string& path, std::vector<uint8_t> bytes, PictureSize size,
                                   bool urgent) {
    auto pending = std::make_shared<PendingPixels>();
    std::weak_ptr<Worker> worker = worker_;
    pending->hurry = [worker](PendingPixels* p) {
        if (std::shared_ptr<Worker> w = worker.lock()) w->hurry(p);
    };
    Texture* texture =
        insertTexture(path, Texture::createPending(path, int(size.width), int(size.height), pending));
    Worker& w = *worker_;
    {
        std::lock_guard lock(w.mutex);
        (urgent ? w.urgent : w.background).push_back({path, std::move(bytes), std::move(pending)});
        if (w.threads.empty())
            for (int i = 0; i < workerCount(); ++i) w.threads.emplace_back([this] { work(); });
    }
    w.wake.notify_one();
    return texture;
}

void TextureCache::work() {
    Worker& w = *worker_;
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.wake.wait(lock, [&] { return w.stopping || !w.urgent.empty() || !w.background.empty(); });
        if (w.stopping) return;
        std::deque<Worker::Job>& from = w.urgent.empty() ? w.background : w.urgent;
        Worker::Job job = std::move(from.front());
        from.pop_front();
        ++w.busy;
        lock.unlock();
        // Nobody holds the texture any more (its scene went before it was drawn): nothing to decode.
        std::optional<DecodedImage> image;
        if (job.pending.use_count() > 1) image = decoder_.decode(job.bytes, job.path);
        complete(*job.pending, std::move(image), mainThread_);
        job = {};
        lock.lock();
        --w.busy;
        if (w.urgent.empty() && w.background.empty() && w.busy == 0) w.idle.notify_all();
    }
}

void TextureCache::whenDecoded(Texture* texture, std::function<void(Texture*)> done) {
    std::function<void()> call = [keep = RefPtr<Texture>(texture), done = std::move(done)] {
        if (done) done(keep.get());
    };
    if (const std::shared_ptr<PendingPixels>& pending = texture->pendingPixels()) {
        std::lock_guard lock(pending->mutex);
        if (!pending->done) {
            pending->waiters.push_back(std::move(call));
            return;
        }
    }
    // Still at a later drain, so a caller sees the same order whether the image was cached or not.
    mainThread_.post(std::move(call));
}

Texture* TextureCache::load(std::string_view path) {
    std::string key(path);
    if (Texture* cached = find(key)) return cached;
    Files::Read read = files_.tryRead(key);
    std::string why = !read ? (read.missing ? "is missing" : read.why) : pictureRefusal(read.bytes);
    if (!why.empty()) return placeholderFor(key, why);
    const std::optional<PictureSize> size = readPictureSize(read.bytes);
    if (kWorkerThread && decoder_.decodesOnWorkers() && size && size->width > 0 && size->height > 0)
        return decodeLater(key, std::move(read.bytes), *size, true);
    std::optional<DecodedImage> image = decoder_.decode(read.bytes, key);
    if (!image) return placeholderFor(key, "could not be decoded");
    return insert(key, std::move(*image));
}

void TextureCache::loadAsync(std::string_view path, std::function<void(Texture*)> done) {
    std::string key(path);
    if (Texture* cached = find(key)) {
        whenDecoded(cached, std::move(done));
        return;
    }
    // A picture still on its way is decoded once it has come, so the frames go on meanwhile.
    if (AssetArrival* arrival = files_.arrival(); arrival && arrival->isComing(key)) {
        arrival->whenHere(key,
                          [this, key, done = std::move(done)]() mutable { loadAsync(key, std::move(done)); });
        return;
    }
    Files::Read read = files_.tryRead(key);
    std::string why = !read ? (read.missing ? "is missing" : read.why) : pictureRefusal(read.bytes);
    const std::optional<PictureSize> size = why.empty() ? readPictureSize(read.bytes) : std::nullopt;
    Texture* texture = nullptr;
    if (!why.empty()) {
        texture = placeholderFor(key, why);
    } else if (kWorkerThread && size->width > 0 && size->height > 0) {
        texture = decodeLater(key, std::move(read.bytes), *size, false);
    } else if (std::optional<DecodedImage> image = decoder_.decode(read.bytes, key)) {
        texture = insert(key, std::move(*image));
    } else {
        texture = placeholderFor(key, "could not be decoded");
    }
    if (texture->pendingPixels() || !texture->isPlaceholder()) {  // asking a pending one would wait
        RefPtr<Texture> keep(texture);
        done = [this, keep, done = std::move(done)](Texture* t) {
            if (!keep->isPlaceholder()) decodedAhead_.push_back(keep);
            if (done) done(t);
        };
    }
    whenDecoded(texture, std::move(done));
}

std::vector<RefPtr<Texture>> TextureCache::takeDecodedAhead(size_t maxBytes) {
    std::vector<RefPtr<Texture>> taken;
    size_t bytes = 0, n = 0;
    while (n < decodedAhead_.size() && (n == 0 || bytes + decodedAhead_[n]->byteSize() <= maxBytes))
        bytes += decodedAhead_[n++]->byteSize();
    taken.assign(decodedAhead_.begin(), decodedAhead_.begin() + ptrdiff_t(n));
    decodedAhead_.erase(decodedAhead_.begin(), decodedAhead_.begin() + ptrdiff_t(n));
    return taken;
}

void TextureCache::removeAll() {
    decodedAhead_.clear();
    textures_.clear();
    bytes_ = 0;
    worker_->reported.clear();
}

void TextureCache::waitForWorker() {
    Worker& w = *worker_;
    std::unique_lock lock(w.mutex);
    w.idle.wait(lock,
                [&] { return w.stopping || (w.urgent.empty() && w.background.empty() && w.busy == 0); });
}

}  // namespace engine
