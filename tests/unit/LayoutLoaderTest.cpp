/*
 * Takes layouts from a file on disk to a tree of nodes and a timeline, and checks what is built,
 * what is refused and what is logged. The fixture makes a temporary folder with a real PNG,
 * registers it as a search path and collects the error lines from the log. loadNode and
 * loadTimeline are separate calls on the same file name, and a fault must still give one line
 * across both. Depending on the fault, either a single value is lost or the whole document loads
 * empty.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Files.h"

namespace fs = std::filesystem;
using engine::Node;
using engine::Timeline;
using engine::Vec2;

namespace {

// A w × h transparent PNG, stored without compression (enough for any decoder and for size probes).
std::string makePng(uint32_t w, uint32_t h) {
    // CRC-32 as PNG uses it, one bit at a time. 0 - (c & 1) is a mask of all ones or all zeros, so
    // the polynomial is mixed in just when the bit shifted out was set.
    auto crc32 = [](const std::string& bytes) {
        uint32_t c = 0xffffffff;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320 & (0 - (c & 1)));
        }
        return ~c;
    };
    // PNG stores integers with the highest byte first: 40 becomes 0, 0, 0, 40.
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // The length counts the data alone, while the checksum covers the type as well. IEND, with no
    // data, still gets a checksum over its four letters.
    auto chunk = [&](const char* type, const std::string& data) {
        const std::string body = type + data;
        return be32(static_cast<uint32_t>(data.size())) + body + be32(crc32(body));
    };
    std::string raw;
    for (uint32_t y = 0; y < h; ++y) raw += std::string(1 + 4 * w, '\0');  // filter byte + RGBA row
    // The zlib header. Read as one big-endian number it is 30721 = 31 × 991, and zlib requires a
    // multiple of 31.
    std::string z = "\x78\x01";
    // Adler-32 over the uncompressed bytes. They are all zero here, so a stays 1 and b counts
    // them: a 40 × 20 picture has 20 rows of 161 bytes, which makes b 3220.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block has a 16-bit length, so longer data is split at 65535 bytes. The test for off
    // == 0 lets empty data still produce the one final block a stream needs.
    for (size_t off = 0; off < raw.size() || off == 0; off += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - off);
        const bool last = off + n >= raw.size();
        // The lowest bit marks the last block; the two type bits above it are 0 for stored data.
        z += char(last ? 1 : 0);
        // Length and then its complement, low byte first, unlike the PNG fields: 3220 is 0x0C94
        // and gives 94 0C 6B F3.
        z += char(n & 0xff);
        z += char(n >> 8);
        z += char(~n & 0xff);
        z += char((~n >> 8) & 0xff);
        z += raw.substr(off, n);
        if (last) break;
    }
    z += be32((b << 16) | a);
    // 8 bits per channel and colour type 6, which is RGBA, matching the four bytes per pixel
    // above; the last zero means not interlaced.
    const std::string ihdr = be32(w) + be32(h) + std::string{8, 6, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}

// Btn_next occurs twice on purpose, so that finding by name has to choose. The image size, the
// single-number scale and the fields left out of some nodes exercise derived and default values.
constexpr const char* kGoodLayout = R"({
  "format": "lumo-layout", "version": 1,
  "root": { "name": "Result", "children": [
    { "name": "panel", "kind": "sprite", "image": "images/panel.png", "position": [360, 568],
      "scale": [1.5, 0.5], "rotation": 30, "opacity": 128, "tag": 7, "children": [
        { "name": "Btn_next", "kind": "sprite", "image": "images/panel.png", "position": [420, 90],
          "anchor": [0, 1], "visible": false }
    ] },
    { "name": "box", "size": [100, 50], "scale": 2, "children": [
      { "name": "Btn_next", "kind": "node" }
    ] },
    { "name": "title", "kind": "label", "text": "코인이 부족해요", "fontSize": 30, "color": [255, 0, 10] }
  ] },
  "timeline": { "frames": 61, "tracks": [
    { "node": "panel", "property": "position",
      "keys": [ { "frame": 0, "value": [360, 1500], "ease": "easeOut" }, { "frame": 24, "value": [360, 568] } ] },
    { "node": "Btn_next", "property": "visible", "keys": [ { "frame": 0, "value": false }, { "frame": 60, "value": true } ] }
  ] }
})";

class LayoutLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "layouts-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the
        // real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "images");
        write("images/panel.png", makePng(40, 20));
        files_.addSearchPath(dir_.string(), true);
        engine::Services services;
        services.files = &files_;
        director_ = std::make_unique<engine::Director>(platform_, services);
        // The sink captures this and appends to errors_, so it must be taken out before the
        // fixture is gone; TearDown puts the previous one back first.
        previousSink_ = engine::setLogSink([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Error) errors_.push_back(line.text);
        });
    }
    void TearDown() override {
        engine::setLogSink(previousSink_);
        director_.reset();
        fs::remove_all(dir_);
    }

    // Truncates, so writing a name again replaces its text. The temporary stream closes at the end
    // of the statement, which puts the file on disk before a loader opens it.
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(dir_ / relative, std::ios::binary | std::ios::trunc) << text;
    }

    fs::path dir_;
    engine::HeadlessPlatform platform_;
    engine::Files files_;
    // Declared after platform_ and files_, which it is given by reference and pointer, so it is
    // also destroyed before them.
    std::unique_ptr<engine::Director> director_;
    std::vector<std::string> errors_;
    engine::LogSink previousSink_;
};

TEST_F(LayoutLoaderTest, BuildsTheTreeWithFieldsAndDefaults) {
    write("good.csb", kGoodLayout);
    engine::RefPtr<Node> root = engine::LayoutLoader::loadNode("good.csb");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "Result");
    ASSERT_EQ(root->children().size(), 3u);
    EXPECT_EQ(root->anchorPoint(), Vec2(0, 0));

    auto* panel = dynamic_cast<engine::Sprite*>(root->children()[0]);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->name(), "panel");
    EXPECT_EQ(panel->position(), Vec2(360, 568));
    // No anchor is given for the panel: a sprite defaults to its centre, while the plain root node
    // above has (0, 0).
    EXPECT_EQ(panel->anchorPoint(), Vec2(0.5f, 0.5f));
    // The layout names no size, so this one comes from the 40 × 20 picture written in SetUp.
    EXPECT_EQ(panel->contentSize(), engine::Size(40, 20));
    EXPECT_FLOAT_EQ(panel->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(panel->scaleY(), 0.5f);
    EXPECT_FLOAT_EQ(panel->rotation(), 30);
    EXPECT_EQ(panel->opacity(), 128);
    EXPECT_EQ(panel->tag(), 7);
    EXPECT_TRUE(panel->isVisible());

    // Depth-first: the Btn_next inside panel comes before the one inside box.
    Node* next = root->findByName("Btn_next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->parent(), panel);
    EXPECT_EQ(next->anchorPoint(), Vec2(0, 1));
    EXPECT_FALSE(next->isVisible());

    Node* box = root->children()[1];
    EXPECT_EQ(box->contentSize(), engine::Size(100, 50));
    EXPECT_FLOAT_EQ(box->scaleX(), 2);
    EXPECT_FLOAT_EQ(box->scaleY(), 2);
    EXPECT_EQ(box->tag(), Node::kInvalidTag);

    auto* title = dynamic_cast<engine::Label*>(root->children()[2]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->string(), "코인이 부족해요");
    EXPECT_FLOAT_EQ(title->style().size, 30);
    EXPECT_EQ(title->color(), (engine::Color3B{255, 0, 10}));
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(LayoutLoaderTest, TimelinePlaysOnTheLoadedTree) {
    write("good.csb", kGoodLayout);
    engine::Director& director = *director_;
    engine::Scene* scene = engine::Scene::create();
    director.runWithScene(scene);
    director.tick(1.0f / 60);
    // As the game does it: load the tree, add it, then load, run and play its timeline.
    Node* root = engine::LayoutLoader::loadNode("good.csb");
    scene->addChild(root);
    Timeline* timeline = engine::LayoutLoader::loadTimeline("good.csb");
    ASSERT_EQ(timeline->frameCount(), 61);
    ASSERT_EQ(timeline->tracks().size(), 2u);
    root->runAction(timeline);
    timeline->play(0, 60, false);

    Node* panel = root->findByName("panel");
    Node* next = root->findByName("Btn_next");
    // No tick has passed since play: it applies frame 0 at once, moving the panel from the
    // layout's 568 to the key's 1500.
    EXPECT_EQ(panel->position(), Vec2(360, 1500));
    for (int i = 0; i < 12; ++i) director.tick(1.0f / 60);
    // 12 ticks are 12 frames, half of the stretch from 0 to 24. The eased share is 1 - 0.5² =
    // 0.75, so y is 1500 - 932 × 0.75 = 801; without easing it would be 1034.
    EXPECT_NEAR(panel->positionY(), 1500 - (1500 - 568) * 0.75f, 1.0f);  // easeOut at half way
    // Visibility is not blended: it keeps the key at frame 0 until frame 60 is reached.
    EXPECT_FALSE(next->isVisible());
    // 72 ticks in all, past the end at frame 60. A timeline that does not loop stops there and
    // keeps its last values.
    for (int i = 0; i < 60; ++i) director.tick(1.0f / 60);
    EXPECT_EQ(panel->position(), Vec2(360, 568));
    EXPECT_TRUE(next->isVisible());
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_FLOAT_EQ(timeline->currentFrame(), 60);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(LayoutLoaderTest, AProblemIsLoggedOnceAndOnlyAnUnreadableDocumentLoadsEmpty) {
    struct BadCase {
        const char* name;
        const char* text;    // null: no file at all
        const char* where;   // what the error line must name
        bool whole = false;  // the document cannot be read: an empty node
    };
    // The big numbers would look valid if cut down before the check: 4294967301 is 2^32 + 5, which
    // in 32 bits reads as 5, and 18446744073709551615 is 2^64 - 1, which as a signed 64-bit number
    // reads as -1. Many cases have neither a version nor a timeline and still expect a single
    // error, so leaving those out is no fault.
    const BadCase kCases[] = {
        {"missing file", nullptr, "not found", true},
        {"bad JSON", "{ \"format\": \"lumo-layout\",\n  \"root\": { \"name\": } }", "line 2", true},
        {"not an object", "[1, 2]", "expected a JSON object", true},
        {"wrong format", R"({"format": "other", "root": {}})", "format", true},
        {"no root", R"({"format": "lumo-layout"})", "root: missing", true},
        {"missing image", R"({"format": "lumo-layout", "root": {"children": [{"kind": "sprite"}]}})",
         "root.children[0].image"},
        {"wrong type", R"({"format": "lumo-layout", "root": {"children": [{}, {"position": "360,568"}]}})",
         "root.children[1].position: expected [x, y]"},
        {"unknown kind", R"({"format": "lumo-layout", "root": {"kind": "button"}})", "root.kind"},
        {"unknown track node",
         R"({"format": "lumo-layout", "root": {"name": "a"}, "timeline": {"frames": 10, "tracks": [
             {"node": "b", "property": "opacity", "keys": [{"frame": 0, "value": 1}]}]}})",
         "timeline.tracks[0].node"},
        {"bad ease",
         R"({"format": "lumo-layout", "root": {"name": "a"}, "timeline": {"tracks": [
             {"node": "a", "property": "rotation", "keys": [{"frame": 0, "value": 1, "ease": "bounce"}]}]}})",
         "timeline.tracks[0].keys[0].ease"},
        {"keys out of order",
         R"({"format": "lumo-layout", "root": {"name": "a"}, "timeline": {"tracks": [
             {"node": "a", "property": "scale", "keys": [{"frame": 5, "value": 1}, {"frame": 2, "value": [1, 2]}]}]}})",
         "timeline.tracks[0].keys[1].frame"},
        {"opacity out of range", R"({"format": "lumo-layout", "root": {"opacity": 300}})", "root.opacity"},
        {"tag beyond 64 bits", R"({"format": "lumo-layout", "root": {"tag": 18446744073709551615}})",
         "root.tag"},
        {"colour beyond 32 bits", R"({"format": "lumo-layout", "root": {"children": [
             {"kind": "label", "color": [4294967301, 0, 0]}]}})",
         "root.children[0].color"},
    };
    int n = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A name of its own per case, so the missing file really is missing and no earlier text
        // stands under it.
        const std::string file = "bad" + std::to_string(n++) + ".csb";
        if (c.text) write(file, c.text);
        errors_.clear();

        Node* root = engine::LayoutLoader::loadNode(file);
        Timeline* timeline = engine::LayoutLoader::loadTimeline(file);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(timeline, nullptr);
        if (c.whole) {
            EXPECT_TRUE(root->children().empty());
            EXPECT_EQ(root->name(), "");
            EXPECT_TRUE(timeline->tracks().empty());
        }
        // Counted after both loaders have read the file, so the second must not repeat the first
        // one's line.
        ASSERT_EQ(errors_.size(), 1u);
        // Both sides are compared as booleans: the line says "skipped" exactly when the rest of
        // the document was kept.
        EXPECT_EQ(errors_[0].find("skipped") != std::string::npos, !c.whole) << errors_[0];
        EXPECT_NE(errors_[0].find(file), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.where), std::string::npos) << errors_[0];
    }
    // Comes last, because the raw pointers from the loaders must not be used once the pool is
    // drained.
    engine::AutoreleasePool::current().drain();
}

// A dialog whose one bad value must not take its buttons with it.
TEST_F(LayoutLoaderTest, ABadValueCostsOnlyItself) {
    write("Result_XX.csb", R"({"format": "lumo-layout", "root": {"name": "Result", "children": [
        {"name": "Panel", "kind": "sprite", "image": "images/panel.png", "position": [360, "568"]},
        {"name": "Btn_next", "kind": "sprite", "image": "images/next.png", "position": [497, 422]},
        {"name": "Btn_back", "kind": "sprite", "position": [223, 422]},
        7,
        {"name": "Txt_desc", "kind": "label", "text": "ok", "fontSize": -3}]},
        "timeline": {"frames": 60, "tracks": [
            {"node": "Btn_next", "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 60, "value": 255}]},
            {"node": "Gone", "property": "opacity", "keys": [{"frame": 0, "value": 0}]}]}})");
    Node* root = engine::LayoutLoader::loadNode("Result_XX.csb");
    Timeline* timeline = engine::LayoutLoader::loadTimeline("Result_XX.csb");
    ASSERT_NE(root->findByName("Btn_next"), nullptr);
    EXPECT_EQ(root->findByName("Btn_next")->position(), Vec2(497, 422));
    ASSERT_NE(root->findByName("Panel"), nullptr);
    EXPECT_EQ(root->findByName("Panel")->position(), Vec2(0, 0));  // the bad position only
    ASSERT_NE(root->findByName("Btn_back"), nullptr);
    ASSERT_NE(root->findByName("Txt_desc"), nullptr);
    // Five entries less the bare 7. Paths in the log count entries in the document, so the label
    // is children[4] there although it is the fourth child of the built node.
    EXPECT_EQ(root->children().size(), 4u);
    EXPECT_EQ(timeline->tracks().size(), 1u);
    const char* kSkipped[] = {"root.children[0].position", "root.children[2].image", "root.children[3]",
                              "root.children[4].fontSize", "timeline.tracks[1].node"};
    std::vector<std::string> lines;  // the pictures themselves are missing here, which is not the point
    // Picture errors such as the one for next.png do not name the layout, so this filter drops
    // them.
    for (const std::string& e : errors_)
        if (e.find("Result_XX.csb") != std::string::npos) lines.push_back(e);
    // Has to stop the test on a mismatch, since the loop below indexes kSkipped by the line
    // number.
    ASSERT_EQ(lines.size(), std::size(kSkipped));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(std::string("Result_XX.csb: ") + kSkipped[i] + ":"), std::string::npos)
            << lines[i];
    engine::AutoreleasePool::current().drain();
}

TEST_F(LayoutLoaderTest, ADeeplyNestedLayoutIsRefusedWithoutRecursing) {
    std::string text = R"({"format": "lumo-layout", "root": )";
    for (int i = 0; i < 20000; ++i) text += R"({"name": "n", "children": [)";
    text += "{}";
    for (int i = 0; i < 20000; ++i) text += "]}";
    text += "}";
    write("deep.csb", text);
    Node* root = engine::LayoutLoader::loadNode("deep.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->children().empty());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("deep.csb: line 1: nested deeper than 200 levels"), std::string::npos)
        << errors_[0];
    engine::AutoreleasePool::current().drain();
}

// Hostile layouts under --assets: each is refused before it costs anything (the red team's 200,000
// sprites ran for 40 minutes), logged with the file and the limit, and loads as the empty node.
TEST_F(LayoutLoaderTest, ALayoutOverTheLimitsLoadsEmptyWithALine) {
    // Gives n sprites under one root, so the document has n + 1 nodes.
    auto sprites = [](int n) {
        std::string text = R"({"format": "lumo-layout", "root": {"name": "r", "children": [)";
        for (int i = 0; i < n; ++i)
            text += std::string(i ? "," : "") + R"({"kind": "sprite", "image": "images/panel.png"})";
        return text + "]}}";
    };
    struct Case {
        const char* name;
        std::string text;  // empty: a sparse file of 2 MiB
        const char* says;
    };
    // At about 48 bytes a sprite, 200,000 of them take over 9 MB and meet the byte limit first,
    // while 1,000 take about 48 KB and get as far as the node count.
    const Case kCases[] = {
        {"200,000 sprites", sprites(200000), "bytes, expected at most 1048576"},
        {"a sparse 2 MiB file", "", "is 2097152 bytes, expected at most 1048576"},
        {"1,001 nodes", sprites(1000), "root: 1001 nodes, expected at most 1000"},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string file = "hostile" + std::to_string(n++) + ".csb";
        if (c.text.empty()) {
            write(file, "");
            // Grows the file without writing its contents; 2 << 20 is 2097152, the number the
            // error must name.
            fs::resize_file(dir_ / file, 2 << 20);
        } else {
            write(file, c.text);
        }
        errors_.clear();
        Node* root = engine::LayoutLoader::loadNode(file);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->children().empty());
        EXPECT_TRUE(engine::LayoutLoader::loadTimeline(file)->tracks().empty());
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_[0].find(file + ": "), 0u) << errors_[0];
        EXPECT_NE(errors_[0].find(c.says), std::string::npos) << errors_[0];
    }
    // At the limit it loads.
    write("thousand.csb", sprites(999));
    // 999 sprites and the root make exactly 1000 nodes, so the limit is inclusive.
    EXPECT_EQ(engine::LayoutLoader::loadNode("thousand.csb")->children().size(), 999u);
    engine::AutoreleasePool::current().drain();
}

// Numbers no layout means (1e30 overflowed the renderer's pixel arithmetic) are bad values: each
// costs only itself.
TEST_F(LayoutLoaderTest, ExtremeNumbersAreBadValues) {
    // 1e300 does not fit a float but -3e38 does, so neither a check for infinity after narrowing
    // nor one for overflow would catch them all; the range has to be checked.
    write("far.csb", R"({"format": "lumo-layout", "root": {"name": "r", "children": [
        {"name": "a", "position": [1e30, 5]},
        {"name": "b", "scale": 1e300, "rotation": -2e6, "size": [10, 1e7]},
        {"name": "c", "kind": "label", "text": "x", "fontSize": 1e9, "position": [1000000, -1000000]}]},
        "timeline": {"frames": 10, "tracks": [
            {"node": "a", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 5, "value": [-3e38, 0]}]}]}})");
    Node* root = engine::LayoutLoader::loadNode("far.csb");
    Timeline* timeline = engine::LayoutLoader::loadTimeline("far.csb");
    ASSERT_EQ(root->children().size(), 3u);
    // One bad component rejects the pair: the valid 5 is not kept and the default position stays.
    EXPECT_EQ(root->findByName("a")->position(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(root->findByName("b")->scaleX(), 1);
    EXPECT_FLOAT_EQ(root->findByName("b")->rotation(), 0);
    EXPECT_EQ(root->findByName("c")->position(), Vec2(1000000, -1000000)) << "the limit itself is fine";
    ASSERT_EQ(timeline->tracks().size(), 1u);
    // The bad key is dropped alone; its track stays with the key at frame 0.
    EXPECT_EQ(timeline->tracks()[0].keys.size(), 1u);
    // Errors come in the order the loader reads fields, not the order of the text: b writes scale,
    // rotation, size but is reported as size, scale, rotation.
    const char* kSkipped[] = {"root.children[0].position", "root.children[1].size",
                              "root.children[1].scale",    "root.children[1].rotation",
                              "root.children[2].fontSize", "timeline.tracks[0].keys[1].value"};
    ASSERT_EQ(errors_.size(), std::size(kSkipped));
    for (size_t i = 0; i < errors_.size(); ++i) {
        EXPECT_NE(errors_[i].find(std::string("far.csb: ") + kSkipped[i] + ": "), std::string::npos)
            << errors_[i];
        EXPECT_NE(errors_[i].find("from -1000000 to 1000000"), std::string::npos) << errors_[i];
    }
    engine::AutoreleasePool::current().drain();
}

TEST_F(LayoutLoaderTest, ChangedFileIsReadAgain) {
    write("panel.csb", R"({"format": "lumo-layout", "root": {"name": "first"}})");
    EXPECT_EQ(engine::LayoutLoader::loadNode("panel.csb")->name(), "first");
    write("panel.csb", R"({"format": "lumo-layout", "root": {"name": "second"}})");
    // Whatever the loader remembers about a file it has read, new text under the same name has to
    // replace it, even straight after the first load.
    EXPECT_EQ(engine::LayoutLoader::loadNode("panel.csb")->name(), "second");
    engine::AutoreleasePool::current().drain();
}

}  // namespace
