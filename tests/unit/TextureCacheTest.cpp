#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/services/AssetArrival.h"
#include "engine/services/Files.h"
#include "engine/services/ImageDecoder.h"
#include "engine/services/Texture.h"
#include "engine/services/TextureCache.h"
#include "engine/time/MainThreadQueue.h"
#include "tests/support/HeadlessHarness.h"

using namespace engine;

namespace {

// The 24 bytes a PNG decoder needs for the size: signature and IHDR.
void writePng(const std::string& path, uint32_t w, uint32_t h) {
    // PNG stores numbers most significant byte first, so a width of 30 becomes 0, 0, 0, 30 at
    // bytes 16 to 19, with the height at 20 to 23. The array stops after IHDR's 13 data bytes, 29
    // bytes in all, so the chunk's CRC is the next thing a caller would append.
    const uint8_t bytes[] = {0x89,
                             'P',
                             'N',
                             'G',
                             '\r',
                             '\n',
                             0x1A,
                             '\n',
                             0,
                             0,
                             0,
                             13,
                             'I',
                             'H',
                             'D',
                             'R',
                             uint8_t(w >> 24),
                             uint8_t(w >> 16),
                             uint8_t(w >> 8),
                             uint8_t(w),
                             uint8_t(h >> 24),
                             uint8_t(h >> 16),
                             uint8_t(h >> 8),
                             uint8_t(h),
                             8,
                             6,
                             0,
                             0,
                             0};
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Member order matters: `fixtures` must be declared before `h`, because members are initialised in
// declaration order and the harness options read the folder path. The destructor body deletes the
// folder while both members are still alive.
struct TextureCacheTest : ::testing::Test {
    std::string fixtures = [] {
        // The process id keeps test processes running at the same time out of each other's
        // folders. Tests within one process reuse the path, each after the previous fixture has
        // removed it.
        auto dir = std::filesystem::temp_directory_path() / ("lumo-textures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "images");
        writePng((dir / "images/a.png").string(), 30, 40);
        writePng((dir / "images/b.png").string(), 7, 9);
        // The name ends in .png but the content does not match, so this file fails on its bytes,
        // unlike none.png, which fails because it does not exist.
        std::ofstream(dir / "images/not-png.png") << "GIF89a, not a png";
        return dir.string();
    }();
    test::HeadlessHarness h{[this] {
        test::HarnessOptions o;
        o.fixtureFolder = fixtures;
        o.useAssetRoot = false;
        return o;
    }()};
    ~TextureCacheTest() override { std::filesystem::remove_all(fixtures); }
};

}  // namespace

TEST_F(TextureCacheTest, LoadGivesRealSizesOnceDecodedAndAPlaceholderForBadImages) {
    TextureCache& cache = h.director().textureCache();
    Texture* a = cache.load("images/a.png");
    EXPECT_EQ(a->size(), Size(30, 40));
    EXPECT_EQ(cache.load("images/a.png"), a);
    EXPECT_TRUE(cache.load("images/not-png.png")->isPlaceholder());
    EXPECT_TRUE(cache.load("images/none.png")->isPlaceholder());
    // Three different paths were asked for, but only a.png counts: failed loads do not add to the
    // cache's size.
    EXPECT_EQ(cache.size(), 1u);
}

TEST_F(TextureCacheTest, TheAsyncCallbackRunsOnceOnTheMainThreadForCachedNewAndMissingImages) {
    TextureCache& cache = h.director().textureCache();
    ASSERT_NE(cache.load("images/a.png"), nullptr);
    struct Result {
        int calls = 0;
        bool onMain = false;
        Texture* texture = nullptr;
    };
    Result cached, fresh, again, missing;
    // Each callback writes into one of the Results above, which therefore have to outlive the
    // steps that deliver the callbacks.
    auto record = [&](Result& r) {
        return [&](Texture* t) {
            ++r.calls;
            r.onMain = h.director().isMainThread();
            r.texture = t;
        };
    };
    cache.loadAsync("images/a.png", record(cached));
    cache.loadAsync("images/b.png", record(fresh));
    cache.loadAsync("images/b.png", record(again));
    cache.loadAsync("images/none.png", record(missing));
    EXPECT_EQ(cached.calls + fresh.calls + missing.calls, 0);  // never inside loadAsync
    cache.waitForWorker();
    // Running more than one frame also gives a wrongly repeated callback the chance to show up as
    // a second call.
    h.step(3);
    for (const Result* r : {&cached, &fresh, &again, &missing}) {
        EXPECT_EQ(r->calls, 1);
        EXPECT_TRUE(r->onMain);
        ASSERT_NE(r->texture, nullptr);
    }
    EXPECT_EQ(cached.texture, cache.find("images/a.png"));
    EXPECT_EQ(fresh.texture->size(), Size(7, 9));
    // Both requests for b.png were made before any frame ran, and they must still end in one
    // shared texture.
    EXPECT_EQ(again.texture, fresh.texture);
    EXPECT_TRUE(missing.texture->isPlaceholder());
    int mentions = 0;
    // The comparison adds 0 or 1 per error entry, so this counts the entries naming the file: one
    // failed load is reported one time.
    for (const auto& e : h.errors()) mentions += e.find("images/none.png") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST_F(TextureCacheTest, AnImageWithoutAnAlphaChannelIsOpaque) {
    // The colour type is byte 25 of a PNG: 2 RGB, 6 RGBA; a tRNS chunk makes RGB see-through.
    auto withColourType = [&](const char* name, uint8_t type, bool trns) {
        writePng(fixtures + "/images/" + name, 4, 4);
        std::fstream f(fixtures + "/images/" + name, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 25 is 8 bytes of signature, 8 of chunk length and type, 8 of width and height and
        // 1 of bit depth. The byte there is the 6 that writePng stored.
        f.seekp(25);
        f.put(char(type));
        // The chunks below must follow the header, so the write position goes back from byte 26 to
        // the end.
        f.seekp(0, std::ios::end);
        const uint8_t crc[4] = {0, 0, 0, 0};
        f.write(reinterpret_cast<const char*>(crc), 4);  // IHDR's CRC (not checked here)
        // The length is passed explicitly because the literal contains zero bytes. 18 is 4 for the
        // length, 4 for the type, 6 of data and 4 for the CRC; the empty IEND below needs 12.
        if (trns) f.write("\0\0\0\x06tRNS\0\0\0\0\0\0\0\0\0\0", 18);
        f.write("\0\0\0\0IEND\0\0\0\0", 12);
    };
    withColourType("rgb.png", 2, false);
    withColourType("rgba.png", 6, false);
    withColourType("keyed.png", 2, true);
    TextureCache& cache = h.director().textureCache();
    EXPECT_TRUE(cache.load("images/rgb.png")->isOpaque());
    EXPECT_FALSE(cache.load("images/rgba.png")->isOpaque());
    EXPECT_FALSE(cache.load("images/keyed.png")->isOpaque());
    EXPECT_FALSE(cache.load("images/none.png")->isOpaque()) << "the placeholder";
}

// Pictures as rows of alpha ('#' 255, '+' partly, '.' none): the opaque rectangle found around the centre.
TEST(SolidTexels, TheOpaqueInsideIsFoundAroundTheCentre) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Rect solid;
    };
    // With rounded corners the candidates are 4 × 4 = 16 texels and 6 × 2 = 12, so the taller one
    // wins. In the plus, bar and column tie at 5 texels and the horizontal bar is expected. A
    // see-through centre gives an empty rectangle however much is opaque around it.
    const Case cases[] = {
        {"all opaque", {"####", "####", "####"}, {0, 0, 4, 3}},
        {"a panel with a soft edge", {"+++++++", "+#####+", "+#####+", "+#####+", "+++++++"}, {1, 1, 5, 3}},
        {"rounded corners: the larger of two", {".####.", "######", "######", ".####."}, {1, 0, 4, 4}},
        {"a plus: its bar", {"..#..", "..#..", "#####", "..#..", "..#.."}, {0, 2, 5, 1}},
        {"see-through centre", {"#####", "##.##", "#####"}, {}},
        {"nothing opaque", {"+++", "+++"}, {}},
    };
    for (const Case& c : cases) {
        const int w = int(c.rows[0].size()), h = int(c.rows.size());
        std::vector<uint8_t> alpha;
        for (const std::string& r : c.rows)
            for (char ch : r) alpha.push_back(ch == '#' ? 255 : ch == '+' ? 128 : 0);
        // The alpha values are tightly packed, one byte per texel and `w` bytes per row.
        const Rect got = findSolidTexels(alpha.data(), w, h, 1, w);
        EXPECT_EQ(got.origin, c.solid.origin) << c.what;
        EXPECT_EQ(got.size, c.solid.size) << c.what;
    }
}

TEST_F(TextureCacheTest, PurgeDropsOnlyWhatNoNodeHolds) {
    TextureCache& cache = h.director().textureCache();
    RefPtr<Texture> held(cache.load("images/a.png"));
    (void)cache.load("images/b.png");
    h.step();  // the pool lets go of both; only `held` keeps a.png
    // Four bytes per pixel: (1200 + 63) × 4 = 5052.
    EXPECT_EQ(cache.bytes(), size_t(30 * 40 + 7 * 9) * 4);
    EXPECT_EQ(cache.purgeUnused(), 1u);
    EXPECT_EQ(cache.find("images/b.png"), nullptr);
    EXPECT_EQ(cache.find("images/a.png"), held.get());
    EXPECT_EQ(cache.bytes(), size_t(30 * 40) * 4);
}

TEST_F(TextureCacheTest, OverTheBudgetTheLeastRecentlyUsedUnheldTexturesGoFirst) {
    writePng(fixtures + "/images/c.png", 10, 10);
    TextureCache& cache = h.director().textureCache();
    RefPtr<Texture> held(cache.load("images/a.png"));  // 4,800 bytes, in use
    (void)cache.load("images/b.png");                  // 252 bytes
    (void)cache.load("images/c.png");                  // 400 bytes
    h.step();
    (void)cache.find("images/b.png");  // b is now used more recently than c
    cache.setBudget(30 * 40 * 4 + 7 * 9 * 4);
    EXPECT_EQ(cache.find("images/c.png"), nullptr);
    EXPECT_NE(cache.find("images/b.png"), nullptr);
    // A budget below what is in use keeps what is in use.
    cache.setBudget(0);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.find("images/a.png"), held.get());
    EXPECT_EQ(cache.bytes(), held->byteSize());
}

TEST_F(TextureCacheTest, OnTheFrameClockAnAsyncLoadCompletesAtTheNextFrame) {
    TextureCache& cache = h.director().textureCache();
    ASSERT_TRUE(cache.isOnFrameClock());
    int calls = 0;
    cache.loadAsync("images/b.png", [&](Texture*) { ++calls; });
    cache.loadAsync("images/none.png", [&](Texture*) { ++calls; });
    EXPECT_EQ(calls, 0);
    h.step();  // no waiting by the caller: the frame waits for the decodes
    // One frame delivers both callbacks, the one for the missing image included.
    EXPECT_EQ(calls, 2);
}

// Hostile pictures under --assets: each is refused before it is read whole or decoded, drawn as the
// placeholder with one line saying what it is and what the limit is, and the game goes on.
TEST_F(TextureCacheTest, APictureOverTheLimitsIsAPlaceholderWithALineAndNothingIsAllocated) {
    const std::string images = fixtures + "/images/";
    std::ofstream(images + "sparse.png").close();
    std::filesystem::resize_file(images + "sparse.png", uint64_t(64) << 30);  // costs no disk
    // The start of a JPEG: start of image, then a baseline frame of 65535 x 65535.
    const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0,    4,    0, 0, 0xFF, 0xC0, 0,
                            11,   8,    0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 0x11, 0};
    std::ofstream(images + "huge.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg), sizeof jpeg);
    struct Case {
        const char* file;
        uint32_t width, height;  // of a PNG header written here; 0: the file above
        const char* says;
    };
    const Case kCases[] = {
        {"sparse.png", 0, 0, "is 68719476736 bytes, expected at most 16777216"},
        {"claims.png", 65535, 65535,
         "is 65535 x 65535 pixels, expected at most 8192 a side and 16777216 in all"},
        {"wide.png", 20000, 1, "is 20000 x 1 pixels"},
        {"many.png", 5000, 5000, "is 5000 x 5000 pixels"},
        {"huge.jpg", 0, 0, "is 65535 x 65535 pixels"},
    };
    TextureCache& cache = h.director().textureCache();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        if (c.width) writePng(images + c.file, c.width, c.height);
        h.clearLog();
        const std::string path = std::string("images/") + c.file;
        EXPECT_TRUE(cache.load(path)->isPlaceholder());
        bool said = false;
        for (const std::string& e : h.errors())
            said = said || (e.find(path) != std::string::npos && e.find(c.says) != std::string::npos);
        EXPECT_TRUE(said) << (h.errors().empty() ? "no error logged" : h.errors().back());
    }
    // At the limits a picture still loads, and so does the rest.
    writePng(images + "side.png", 8192, 2048);
    writePng(images + "square.png", 4096, 4096);
    EXPECT_EQ(cache.load("images/side.png")->size(), Size(8192, 2048));
    EXPECT_EQ(cache.load("images/square.png")->size(), Size(4096, 4096));
    EXPECT_EQ(cache.load("images/a.png")->size(), Size(30, 40));
    int calls = 0;
    cache.loadAsync("images/claims.png", [&](Texture* t) { calls += t->isPlaceholder(); });
    h.step();
    EXPECT_EQ(calls, 1);
}

namespace {

// Files on their way, as the browser's loader brings them: each comes (is written into the folder)
// when waited for, or when the frames deliver what was asked.
struct Courier : AssetArrival {
    std::string folder;
    std::vector<std::string> coming, waited, asked;
    std::vector<std::function<void()>> pending;
    void bring(const std::string& path) {
        writePng(folder + "/" + path, 5, 6);
        std::erase(coming, path);
    }
    bool isComing(std::string_view path) override {
        return std::find(coming.begin(), coming.end(), path) != coming.end();
    }
    bool waitFor(std::string_view path) override {
        waited.emplace_back(path);
        bring(std::string(path));
        return true;
    }
    void whenHere(std::string_view path, std::function<void()> done) override {
        asked.emplace_back(path);
        pending.push_back([this, p = std::string(path), done = std::move(done)] {
            bring(p);
            done();
        });
    }
};

// A decoder of real pixels, as the desktop's: it decodes on the cache's workers, each decode held at
// a gate until the test opens it. "bad" in a path fails the decode after its header passed.
class GatedDecoder : public ImageDecoder {
public:
    DecodedImage placeholder() override { return {64, 64, nullptr}; }
    [[nodiscard]] bool decodesOnWorkers() const override { return true; }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        gate_.notify_all();
    }
    [[nodiscard]] std::vector<std::thread::id> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

protected:
    std::optional<DecodedImage> decodePixels(const std::vector<uint8_t>& bytes,
                                             std::string_view path) override {
        std::unique_lock lock(mutex_);
        gate_.wait(lock, [&] { return open_; });
        threads_.push_back(std::this_thread::get_id());
        if (path.find("bad") != std::string_view::npos) return std::nullopt;
        DecodedImage image;
        image.width = int(bytes[19]);  // the low bytes of the header's size
        image.height = int(bytes[23]);
        image.pixels = std::make_shared<int>(7);
        image.opaque = true;
        return image;
    }

private:
    std::mutex mutex_;
    std::condition_variable gate_;
    bool open_ = false;
    std::vector<std::thread::id> threads_;
};

}  // namespace

// A synchronous load of a picture on its way waits for it; an asynchronous one asks for it and decodes
// it once it has come, without waiting; a file that is not on its way is missing as before.
TEST_F(TextureCacheTest, PicturesOnTheirWayAreWaitedForOrDecodedOnceTheyCome) {
    Courier courier;
    courier.folder = fixtures;
    courier.coming = {"images/sync.png", "images/async.png"};
    Files& files = h.director().files();
    files.setArrival(&courier);
    TextureCache& cache = h.director().textureCache();

    EXPECT_EQ(cache.load("images/sync.png")->size(), Size(5, 6));
    EXPECT_EQ(courier.waited, std::vector<std::string>{"images/sync.png"});

    Texture* got = nullptr;
    cache.loadAsync("images/async.png", [&](Texture* t) { got = t; });
    EXPECT_EQ(courier.asked, std::vector<std::string>{"images/async.png"});
    cache.waitForWorker();
    h.step(2);
    EXPECT_EQ(got, nullptr) << "decoded before it came";
    for (auto& deliver : courier.pending) deliver();
    cache.waitForWorker();
    h.step(3);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->size(), Size(5, 6));

    EXPECT_TRUE(cache.load("images/none.png")->isPlaceholder());
    EXPECT_EQ(courier.waited.size(), 1u) << "only what is on its way is waited for";
    files.setArrival(nullptr);
}

// Pictures the desktop decodes: load() hands out the size the header gives at once, the pixels are
// decoded on worker threads, and whatever needs them waits for them; a decode that fails after its
// header passed leaves a placeholder of that size, said once. A prefetched picture is the same
// texture when a scene loads it.
TEST_F(TextureCacheTest, PixelsAreDecodedOnWorkersWhileTheSizeIsThereAtOnce) {
    writePng(fixtures + "/images/bad.png", 5, 6);
    Files files;
    files.addSearchPath(fixtures);
    GatedDecoder decoder;
    MainThreadQueue mainThread;
    {
        TextureCache cache(files, decoder, mainThread);
        RefPtr<Texture> a(cache.load("images/a.png"));
        RefPtr<Texture> bad(cache.load("images/bad.png"));
        EXPECT_EQ(a->size(), Size(30, 40));
        EXPECT_EQ(bad->size(), Size(5, 6));
        EXPECT_FALSE(a->isDecoded());
        int called = 0;
        cache.prefetch("images/b.png");
        cache.loadAsync("images/b.png", [&](Texture* t) { called += t->size() == Size(7, 9); });
        EXPECT_EQ(cache.load("images/b.png"), cache.find("images/b.png")) << "the prefetched texture";
        decoder.open();
        EXPECT_TRUE(a->isOpaque());  // waits for the pixels
        EXPECT_TRUE(a->isDecoded());
        EXPECT_NE(a->image().pixels, nullptr);
        EXPECT_FALSE(a->isPlaceholder());
        EXPECT_TRUE(bad->isPlaceholder());
        EXPECT_EQ(bad->size(), Size(5, 6));
        EXPECT_EQ(bad->image().pixels, nullptr);
        cache.waitForWorker();
        EXPECT_EQ(called, 0) << "callbacks only at a drain";
        mainThread.drain();
        EXPECT_EQ(called, 1);
        for (const std::thread::id& id : decoder.threads()) EXPECT_NE(id, std::this_thread::get_id());
        int said = 0;
        for (const std::string& e : h.errors()) said += e.find("images/bad.png") != std::string::npos;
        EXPECT_EQ(said, 1);
    }
}
