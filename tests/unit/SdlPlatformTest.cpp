// The SDL platform drawn headless (offscreen OpenGL, or the software fallback), read back pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "engine/core/RefPtr.h"
#include "engine/input/TouchListener.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/services/Clock.h"
#include "engine/services/Files.h"
#include "engine/services/Locale.h"
#include "engine/services/NativeHostBridge.h"
#include "engine/services/Random.h"
#include "engine/services/Texture.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The frame has as many pixels as the design has units, so a test can probe a pixel straight from
// design coordinates, with only y turned over by row().
constexpr int kW = 720;
constexpr int kH = 1136;

// Drops the alpha byte, so results compare with plain 0xRRGGBB values. The surface must have
// 32-bit pixels and x, y must lie inside it. The row step comes from the pitch, which may be wider
// than the visible width.
uint32_t pixel(SDL_Surface* s, int x, int y) {
    return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0x00FFFFFFu;
}
// Design units (y up) to the row of a 720 x 1136 frame.
int row(float designY) {
    // Design y 0 is the last pixel row, hence the - 1: y 110 lands on row 1025.
    return kH - 1 - int(designY);
}

// The pixels travel as an untyped pointer, so the deleter has to cast back to SDL_Surface. The
// last holder of the shared_ptr frees the surface.
std::shared_ptr<void> solidSurface(int w, int h, uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return std::shared_ptr<void>(s, [](void* p) { SDL_FreeSurface(static_cast<SDL_Surface*>(p)); });
}

// Writes a tenth of a second of mono 16-bit PCM. The 2205 samples take 4410 bytes, so the RIFF
// size field is 36 + 4410 = 4446. Values go out in the host's byte order, which is the order WAV
// expects on a little-endian machine.
void writeWav(const fs::path& path) {
    const uint32_t rate = 22050, samples = 2205;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + samples * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(samples * 2);
    // A sawtooth that repeats every 50 samples, 441 times a second. Its peak is 49 * 600 = 29400,
    // which stays within a signed 16-bit sample.
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t((i % 50) * 600));
}

// Builds a headless platform and a Director on top of it for each test. Rendering tests go through
// frame() and probe the returned surface, while input and audio tests call the platform directly.
// The check functions are members so that the GL and the software fixture can run the same ones.
class SdlPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs that share the temporary folder apart, so
        // tests in parallel processes do not delete each other's files.
        dir_ = fs::temp_directory_path() / ("lumo-sdl-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        files_.addSearchPath(dir_.string());
        SdlPlatformOptions o;
        o.headless = true;
        // Asked here and not in a constructor, because a virtual call during construction would
        // not reach the override in SdlSoftwareTest.
        o.software = software();
        o.files = &files_;
        platform_ = SdlPlatform::create(o);
        // A failed assertion in SetUp keeps the test body from running, and the return comes
        // before the null platform is dereferenced for the Director.
        ASSERT_TRUE(platform_);
        Services s;
        s.files = &files_;
        s.javaBridge = &bridge_;
        s.random = &random_;
        s.clock = &clock_;
        s.locale = &locale_;
        director_ = std::make_unique<Director>(*platform_, s);
    }
    virtual bool software() const { return false; }
    void TearDown() override {
        // The Director was built on a reference to the platform, so it has to go first.
        director_.reset();
        platform_.reset();
        fs::remove_all(dir_);
    }
    // One frame drawn and read back; the caller frees it.
    SDL_Surface* frame(const std::function<void(SdlRenderer&)>& draw) {
        // The pixels are read after endFrame and without a present(), so the result is exactly
        // what the draw callback produced.
        SdlRenderer& r = platform_->sdlRenderer();
        r.beginFrame();
        draw(r);
        r.endFrame();
        SDL_Surface* s = r.readPixels();
        // An ASSERT cannot be used in a function that returns a value, so callers check the
        // pointer themselves before they read pixels.
        EXPECT_NE(s, nullptr);
        return s;
    }

    void checkQuads();
    void checkClips();
    void checkKeptFrames();
    void checkHiddenPixels();

    fs::path dir_;
    // The services are declared before platform_ and director_, which hold pointers to them.
    // Members are destroyed in reverse order, so the services outlive both.
    Files files_;
    NativeHostBridge bridge_;
    SystemRandom random_{7};
    FixedClock clock_;
    FixedLocale locale_{"en"};
    std::unique_ptr<SdlPlatform> platform_;
    std::unique_ptr<Director> director_;
};

// Round trip through a PNG written by SDL_image, followed by input that is no picture, which must
// give an empty result.
TEST_F(SdlPlatformTest, DecoderReadsPngAndRefusesGarbage) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(src, nullptr, 0xFF00FF00u);
    const fs::path png = dir_ / "green.png";
    ASSERT_EQ(IMG_SavePNG(src, png.c_str()), 0);
    SDL_FreeSurface(src);
    std::ifstream in(png, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});

    SdlImageDecoder decoder;
    std::optional<DecodedImage> image = decoder.decode(bytes, "green.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->height, 3);
    auto* s = static_cast<SDL_Surface*>(image->pixels.get());
    // pixel() reads whole 32-bit words, so the colour check below means something only in this
    // format.
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    // Probes the last texel of the 5 x 3 picture, which a wrong size or row step would miss.
    EXPECT_EQ(pixel(s, 4, 2), 0x00FF00u);

    EXPECT_FALSE(decoder.decode({1, 2, 3, 4, 5}, "garbage.png"));
    EXPECT_FALSE(decoder.decode({}, "empty.png"));
}

// Eight texels to the right the colour flips, and eight more down it flips back, which tells a
// checker from stripes.
TEST_F(SdlPlatformTest, PlaceholderIsAMagentaAndBlackChecker) {
    DecodedImage p = SdlImageDecoder().placeholder();
    ASSERT_EQ(p.width, 64);
    ASSERT_EQ(p.height, 64);
    auto* s = static_cast<SDL_Surface*>(p.pixels.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pixel(s, 0, 0), 0xFF00FFu);
    EXPECT_EQ(pixel(s, 8, 0), 0x000000u);
    EXPECT_EQ(pixel(s, 8, 8), 0xFF00FFu);
}

void SdlPlatformTest::checkQuads() {
    // The texture is 10 x 10 while the quads are 40 x 20 and 20 x 20, so the drawn size has to
    // come from the Size argument and not from the picture.
    RefPtr<Texture> red = Texture::create("red", DecodedImage{10, 10, solidSurface(10, 10, 0xFFFF0000u)});
    SDL_Surface* s = frame([&](SdlRenderer& r) {
        // Non-uniform: a 40 x 20 quad at (100, 100).
        r.drawTexture(*red, Affine{1, 0, 0, 1, 100, 100}, Size{40, 20}, Color4B{255, 255, 255, 255});
        // 90 degrees clockwise about its origin at (300, 500): x' = y + 300, y' = -x + 500.
        r.drawTexture(*red, Affine{0, -1, 1, 0, 300, 500}, Size{40, 20}, Color4B{255, 255, 255, 255});
        // Half opacity over black.
        r.drawTexture(*red, Affine{1, 0, 0, 1, 500, 100}, Size{20, 20}, Color4B{255, 255, 255, 128});
    });
    ASSERT_NE(s, nullptr);
    // The quad covers x 100 to 140 and y 100 to 120. One probe is inside, one 5 units past the
    // right side and one 5 above the top.
    EXPECT_EQ(pixel(s, 120, row(110)), 0xFF0000u);
    EXPECT_EQ(pixel(s, 145, row(110)), 0u) << "scaled quad too wide";
    EXPECT_EQ(pixel(s, 120, row(125)), 0u) << "scaled quad too tall";

    // The turned quad covers x 300 to 320 and y 460 to 500. Turned the other way it would lie
    // above y 500, so the probe at 480 also settles the direction.
    EXPECT_EQ(pixel(s, 310, row(480)), 0xFF0000u);
    EXPECT_EQ(pixel(s, 325, row(480)), 0u) << "rotated quad should be 20 wide";
    EXPECT_EQ(pixel(s, 310, row(455)), 0u) << "rotated quad should reach down 40 from 500";
    EXPECT_EQ(pixel(s, 310, row(505)), 0u);

    // The shift leaves the red channel. Red 255 at alpha 128 over black gives 128, with 4 either
    // way for the rounding of different renderers.
    const uint32_t half = pixel(s, 510, row(110)) >> 16;
    EXPECT_NEAR(double(half), 128.0, 4.0);
    SDL_FreeSurface(s);

    // Uploaded once, the decoded copy is gone, and the texture still draws.
    EXPECT_EQ(red->image().pixels, nullptr);
    // The size must not depend on the decoded pixels, which are released after the upload.
    EXPECT_EQ(red->size(), Size(10, 10));
    // A second frame can only draw from the uploaded copy, so red here shows that nothing needs
    // the decoded pixels again.
    s = frame([&](SdlRenderer& r) {
        r.drawTexture(*red, Affine{1, 0, 0, 1, 100, 100}, Size{40, 20}, Color4B{255, 255, 255, 255});
    });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pixel(s, 120, row(110)), 0xFF0000u);
    SDL_FreeSurface(s);
}

// The clips cover 0 to 200 and 100 to 400 on both axes, so only 100 to 200 may be painted. The
// probe at 50 lies in the outer clip alone and the one at 250 in the inner clip alone, so a
// renderer that used just one of them would fail.
void SdlPlatformTest::checkClips() {
    SDL_Surface* s = frame([&](SdlRenderer& r) {
        r.pushClip(Rect(0, 0, 200, 200));
        r.pushClip(Rect(100, 100, 300, 300));
        r.fillRect(Rect(0, 0, kW, kH), Color4B{0, 0, 255, 255});
        r.popClip();
        r.popClip();
        // Lies outside both clips, so it shows only if both pops took effect.
        r.fillRect(Rect(600, 600, 10, 10), Color4B{0, 255, 0, 255});
    });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pixel(s, 150, row(150)), 0x0000FFu);
    EXPECT_EQ(pixel(s, 50, row(50)), 0u) << "outside the inner clip";
    EXPECT_EQ(pixel(s, 250, row(250)), 0u) << "outside the outer clip";
    EXPECT_EQ(pixel(s, 605, row(605)), 0x00FF00u) << "clips popped";
    SDL_FreeSurface(s);
}

// A node moved or scaled to numbers no layout means (1e30, infinity, NaN) is far off the surface:
// the renderer's pixel boxes and clips must not overflow an int, and the rest still draws.
TEST_F(SdlPlatformTest, ExtremeNumbersDrawNothingThereAndTheRestOfTheFrame) {
    RefPtr<Texture> red = Texture::create("red", DecodedImage{10, 10, solidSurface(10, 10, 0xFFFF0000u)});
    // 3e9 is an ordinary float but already past the largest 32-bit int, 2147483647. In C++,
    // converting an out-of-range float or a NaN to int is undefined, so values have to be limited
    // before the conversion.
    const float kFar[] = {1e30f, -1e30f, INFINITY, -INFINITY, NAN, 3e9f, -3e9f};
    for (const float far : kFar) {
        SCOPED_TRACE(far);
        SDL_Surface* s = frame([&](SdlRenderer& r) {
            r.drawTexture(*red, Affine{1, 0, 0, 1, far, far}, Size{40, 20}, Color4B{255, 255, 255, 255});
            // Here the scale is extreme and not the place, so the origin stays on screen while the
            // far corner does not.
            r.drawTexture(*red, Affine{far, 0, 0, far, 0, 0}, Size{40, 20}, Color4B{255, 255, 255, 255});
            r.fillRect(Rect(far, 0, 10, 10), Color4B{0, 0, 255, 255});
            r.pushClip(Rect(far, far, 10, 10));
            r.fillRect(Rect(0, 0, kW, kH), Color4B{0, 0, 255, 255});
            r.popClip();
            // With infinity the far edge is -inf + inf, which is NaN, so valid-looking inputs can
            // still yield a NaN edge.
            r.pushClip(Rect(-far, -far, far, far));
            r.popClip();
            r.drawTexture(*red, Affine{1, 0, 0, 1, 100, 100}, Size{40, 20}, Color4B{255, 255, 255, 255});
        });
        ASSERT_NE(s, nullptr);
        // The last quad is drawn after all clips are popped. A clip left behind by an extreme
        // rectangle would hide it.
        EXPECT_EQ(pixel(s, 120, row(110)), 0xFF0000u);
        SDL_FreeSurface(s);
    }
}

TEST_F(SdlPlatformTest, QuadsFollowScaleRotationAndTint) {
    checkQuads();
}
TEST_F(SdlPlatformTest, NestedClipsIntersect) {
    checkClips();
}

// The fallback when no GL renderer can be made draws the same.
class SdlSoftwareTest : public SdlPlatformTest {
protected:
    // SetUp reads this when it fills in the platform options, so the whole fixture runs on the
    // software renderer.
    bool software() const override { return true; }
};
TEST_F(SdlSoftwareTest, QuadsAndClipsMatchTheGlRenderer) {
    // Makes sure the comparison really runs on the fallback before the shared checks are repeated.
    EXPECT_EQ(platform_->rendererName(), "software");
    checkQuads();
    checkClips();
}

// A 40 x 30 panel: a see-through edge, a half-transparent ring, an opaque inside whose colour changes
// from texel to texel, so a shifted, flipped or filtered copy shows in the pixels.
std::shared_ptr<void> panelSurface() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The distance to the nearest side, with the left side moved in by 5 and the top by 6.
            // It is negative in the outermost left and top texels, which then count as
            // see-through.
            const int edge = std::min({x - 5, y - 6, 39 - x, 29 - y});  // wider at the left and top
            // At x = 7, away from the other sides, edge is 2 and the texel is half transparent;
            // from x = 9 it is opaque. The opaque inside spans x 9 to 35 and y 10 to 25.
            const uint32_t a = edge < 2 ? 0 : edge < 4 ? 128 : 255;
            // Red reaches 39 * 6 = 234 and green 29 * 8 = 232, so neither spills into the byte
            // above it.
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
                a << 24 | uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8 | 0x40u;
        }
    return std::shared_ptr<void>(s, [](void* p) { SDL_FreeSurface(static_cast<SDL_Surface*>(p)); });
}

// What a later picture paints opaque is left undrawn beneath it, and the frame shows exactly what
// drawing everything shows: panels at their own size, scaled to a fraction of a pixel, turned, under
// a clip and under a half-transparent cover, and a column of large ones (a list's cards, whose
// insides are also drawn unblended) over the backdrop and each other.
void SdlPlatformTest::checkHiddenPixels() {
    SdlRenderer& r = platform_->sdlRenderer();
    (void)platform_->createView("hidden");
    // The colour value tops out at 719 * 7 + 1135 * 3 = 8438, far below the alpha byte, so the
    // backdrop stays opaque. Neighbouring pixels differ, so a backdrop drawn one pixel off would
    // show.
    auto backdrop = [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
                    0xFF000000u | uint32_t(x * 7 + y * 3);
        return std::shared_ptr<void>(s, [](void* p) { SDL_FreeSurface(static_cast<SDL_Surface*>(p)); });
    };
    // Draws the same scene with or without the panel's solid area filled in. That is the only
    // difference between the two runs, so any pixel that differs comes from leaving hidden parts
    // out.
    auto draw = [&](bool knowsInside) {
        DecodedImage bg{kW, kH, backdrop()};
        bg.opaque = true;
        DecodedImage panel{40, 30, panelSurface()};
        if (knowsInside) {
            auto* p = static_cast<SDL_Surface*>(panel.pixels.get());
            // On a little-endian machine ARGB8888 is stored as B, G, R, A, so + 3 points at the
            // first alpha byte. The 4 is the step to the next texel and the pitch the step to the
            // next row.
            panel.solid = findSolidTexels(static_cast<const uint8_t*>(p->pixels) + 3, 40, 30, 4, p->pitch);
        }
        RefPtr<Texture> back = Texture::create("bg", bg);
        RefPtr<Texture> top = Texture::create("panel", panel);
        SDL_Surface* out = frame([&](SdlRenderer& rr) {
            rr.drawTexture(*back, Affine{}, Size{kW, kH}, Color4B{255, 255, 255, 255});
            rr.drawTexture(*top, Affine{1, 0, 0, 1, 100, 100}, Size{40, 30}, Color4B{255, 255, 255, 255});
            rr.drawTexture(*top, Affine{1, 0, 0, 1, 110.3f, 112.6f}, Size{97, 71},
                           Color4B{255, 255, 255, 255});
            // 0.8 and 0.6 form a pure rotation, since 0.64 + 0.36 = 1, so the panel is turned
            // without being scaled.
            rr.drawTexture(*top, Affine{0.8f, 0.6f, -0.6f, 0.8f, 300, 300}, Size{80, 60},
                           Color4B{255, 255, 255, 255});
            rr.pushClip(Rect(400, 400, 50, 50));
            rr.drawTexture(*top, Affine{1, 0, 0, 1, 380, 390}, Size{120, 90}, Color4B{255, 255, 255, 255});
            rr.popClip();
            // Alpha 140 makes even the opaque inside of the panel see-through, so it must not hide
            // what lies beneath it.
            rr.drawTexture(*top, Affine{1, 0, 0, 1, 105, 105}, Size{80, 60}, Color4B{255, 255, 255, 140});
            // Tints the colour but keeps full alpha, so here the inside still covers what is
            // below.
            rr.drawTexture(*top, Affine{1, 0, 0, 1, 600, 900}, Size{40, 30}, Color4B{200, 120, 255, 255});
            // The cards are 60 high and 51.5 apart, so each overlaps the one before by 8.5 units
            // and every second one sits on a half pixel.
            for (int i = 0; i < 12; ++i)
                rr.drawTexture(*top, Affine{1, 0, 0, 1, 60.0f + float(i % 3) * 7, 450.0f + float(i) * 51.5f},
                               Size{400, 60}, Color4B{255, 255, 255, 255});
        });
        // Without this the next call could reuse pixels of this frame, and the comparison would no
        // longer be between two frames drawn in full.
        r.invalidateFrame();
        return out;
    };
    SDL_Surface* whole = draw(false);
    ASSERT_NE(whole, nullptr);
    // The backdrop is marked opaque but lies under everything else, so with no solid area known
    // for the panel nothing may be skipped.
    EXPECT_EQ(r.lastHiddenShare(), 0);
    SDL_Surface* hidden = draw(true);
    ASSERT_NE(hidden, nullptr);
    // The share is a fraction of the frame, turned into pixels here. The opaque inside of a single
    // 400 x 60 card is already about 270 x 32 pixels, so 3000 is a low bar.
    EXPECT_GT(r.lastHiddenShare() * kW * kH, 3000) << "the backdrop under the panels is left undrawn";
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (pixel(whole, x, y) != pixel(hidden, x, y)) {
                ADD_FAILURE() << "pixel " << x << ", " << y << " differs: " << std::hex << pixel(whole, x, y)
                              << " drawn whole, " << pixel(hidden, x, y) << " with hidden pixels left out";
                // The break leaves only the inner loop, so y is moved to its end as well. Just the
                // first difference is reported, and both surfaces are still freed.
                y = kH;
                break;
            }
    SDL_FreeSurface(whole);
    SDL_FreeSurface(hidden);
}

TEST_F(SdlPlatformTest, WhatAnOpaqueInsideHidesIsNotDrawnAndTheFrameIsTheSame) {
    checkHiddenPixels();
}
TEST_F(SdlSoftwareTest, WhatAnOpaqueInsideHidesIsNotDrawnAndTheFrameIsTheSame) {
    checkHiddenPixels();
}

// A list row's pictures: an opaque page behind it, a card with an opaque inside it knows, a
// half-transparent dot.
struct RowPictures {
    RefPtr<Texture> back, card, dot;
};
RowPictures rowPictures() {
    DecodedImage bg{kW, kH, solidSurface(kW, kH, 0xFF305070u)};
    // The opaque flag is enough for the page, while the card needs its solid area worked out below
    // because its edges are see-through.
    bg.opaque = true;
    DecodedImage panel{40, 30, panelSurface()};
    auto* p = static_cast<SDL_Surface*>(panel.pixels.get());
    panel.solid = findSolidTexels(static_cast<const uint8_t*>(p->pixels) + 3, 40, 30, 4, p->pitch);
    return {Texture::create("bg", bg), Texture::create("card", panel),
            Texture::create("dot", DecodedImage{10, 10, solidSurface(10, 10, 0x80FFE040u)})};
}

// A row drawn as one picture looks as its pieces drawn one by one, frame after frame, while it is
// kept and moved by whole pixels, moved by a fraction, changed, and faded.
TEST_F(SdlPlatformTest, ARowKeptAsOnePictureLooksAsItsPieces) {
    // The pieces are drawn first, for all steps, and serve as the reference. The picture frames
    // then follow one another without a break, as they would in a running game, and each is
    // compared with its reference.
    SdlRenderer& r = platform_->sdlRenderer();
    (void)platform_->createView("pictures");
    const auto [back, card, dot] = rowPictures();
    // Only the address is passed on. It stays the same through all frames, which is what lets the
    // renderer recognise the row.
    const int key = 0;
    struct Step {
        float y;
        uint8_t alpha;
        float dotX;
    };
    // In order: first drawn and repeated, moved by whole pixels to 301 and 305, moved by a
    // fraction to 305.4, changed by a shifted dot and repeated twice, then moved and faded to
    // alpha 120, and back to full.
    const Step steps[] = {{300, 255, 20}, {300, 255, 20}, {301, 255, 20}, {305, 255, 20}, {305.4f, 255, 20},
                          {306, 255, 60}, {306, 255, 60}, {306, 255, 60}, {320, 120, 60}, {320, 255, 60}};
    auto draw = [&](const Step& step, bool asPicture) {
        return frame([&](SdlRenderer& rr) {
            rr.drawTexture(*back, Affine{}, Size{kW, kH}, Color4B{255, 255, 255, 255});
            Affine at{1, 0, 0, 1, 100, step.y};
            // Drawn piece by piece, at the same whole-pixel place.
            at = asPicture ? rr.beginPicture(&key, at) : rr.QuadRenderer::beginPicture(&key, at);
            rr.drawTexture(*card, at * Affine{2, 0, 0, 2, 0, 0}, Size{40, 30},
                           Color4B{255, 255, 255, step.alpha});
            rr.drawTexture(*dot, at * Affine{1, 0, 0, 1, step.dotX, 20}, Size{10, 10},
                           Color4B{255, 255, 255, step.alpha});
            // The reference run called the QuadRenderer version by its qualified name, which
            // bypasses the SdlRenderer one, so it has no picture to end.
            if (asPicture) rr.endPicture();
        });
    };
    std::vector<SDL_Surface*> pieces;
    for (const Step& step : steps) {
        pieces.push_back(draw(step, false));
        ASSERT_NE(pieces.back(), nullptr);
    }
    int kept = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SDL_Surface* picture = draw(steps[i], true);
        ASSERT_NE(picture, nullptr);
        // Adds up over all steps how often the row came from its kept picture. The pixel check
        // alone would also pass if nothing were ever kept.
        kept += r.picturesShown();
        // Colours kept with their alpha multiplied in are rounded once more: a step or two at most.
        int worst = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint32_t a = pixel(picture, x, y), b = pixel(pieces[i], x, y);
                // Compares red, green and blue separately, because a difference of whole words
                // would weigh one step of red as 65536.
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            }
        EXPECT_LE(worst, 2) << "at y " << steps[i].y;
        SDL_FreeSurface(picture);
        SDL_FreeSurface(pieces[i]);
    }
    // The bound is below the number of repeated and whole-pixel steps, so it does not fix which
    // steps reuse the picture.
    EXPECT_GE(kept, 4) << "unchanged rows were drawn from the kept picture";
}

// A list row scrolled as a fling scrolls it: to places a fraction of a unit apart, which the row's
// snap to whole pixels leaves with a float error in every piece (a centred text half a pixel off
// included), and out of sight and back. It is drawn from its kept picture whenever it is unchanged,
// also in the frame it comes back in, unless a texture was made meanwhile (its name may be one the
// row shows); and it always looks as its pieces.
TEST_F(SdlPlatformTest, AScrolledRowStaysKeptThroughFloatErrorAndAfterBeingOutOfSight) {
    // Each step says whether the row must come from the kept picture, must not, or may do either.
    // The steps first scroll, then hide the row and bring it back, then do the same with a texture
    // made in between.
    SdlRenderer& r = platform_->sdlRenderer();
    (void)platform_->createView("scrolled");
    const auto [back, card, dot] = rowPictures();
    RefPtr<Label> text = Label::createWithSystemFont("30", "", 20);
    // Measured first so that the box below can be exactly one unit larger in each direction.
    const Size fit = text->contentSize();
    // One unit more than the text on each side: centred, it sits half a pixel between two.
    RefPtr<Label> centred = Label::createWithSystemFont("30", "", 20, Size{fit.width + 1, fit.height + 1},
                                                        TextHAlign::Center, TextVAlign::Center);
    const int key = 0;
    struct Step {
        float y;            // the row's place; NAN: out of sight
        float error;        // in every piece's place
        bool makeTexture;   // a texture made in this frame, elsewhere on the screen
        int shownFromKept;  // rows drawn from the kept picture; -1: either
    };
    // Each piece's place carries a float error that changes from frame to frame, as the sums of a
    // fling's offsets bring (a thousandth of a pixel at most); the text sits half a pixel off.
    const float errors[] = {6e-5f, -6e-5f, 0, 1.2e-4f, -1.2e-4f};
    std::vector<Step> steps;
    float y = 300;
    // The row moves one unit a step, from 300 to 309. The first two steps leave the outcome open
    // while the picture comes to be kept, and from the third on it must be reused.
    for (int i = 0; i < 10; ++i, ++y) steps.push_back({y, errors[i % 5], false, i < 2 ? -1 : 1});
    steps.push_back({NAN, 0, false, 0});
    steps.push_back({y + 40, 6e-5f, false, 1});  // back from out of sight: still kept
    steps.push_back({NAN, 0, true, 0});
    steps.push_back({y + 80, 0, false, 0});  // a texture made meanwhile: drawn afresh
    // Left open as the row may only now be recorded again; the step after it must reuse the
    // picture once more.
    steps.push_back({y + 81, -6e-5f, false, -1});
    steps.push_back({y + 82, 0, false, 1});
    // Holds the new textures until the test ends, so none of them is released between frames.
    std::vector<RefPtr<Texture>> made;
    auto draw = [&](const Step& step, bool asPicture) {
        return frame([&](SdlRenderer& rr) {
            rr.drawTexture(*back, Affine{}, Size{kW, kH}, Color4B{255, 255, 255, 255});
            // Made in the picture run alone. Making it in the reference run too would add a second
            // new texture to the same step.
            if (step.makeTexture && asPicture) {
                made.push_back(Texture::create("new", DecodedImage{8, 8, solidSurface(8, 8, 0xFF20C040u)}));
                rr.drawTexture(*made.back(), Affine{1, 0, 0, 1, 600, 100}, Size{8, 8},
                               Color4B{255, 255, 255, 255});
            }
            // No row is begun at all, which is why these steps expect no picture to be shown.
            if (std::isnan(step.y)) return;
            // The 0.4 in x never changes, so the snap to whole pixels is at work in every step,
            // also when y is a whole number.
            Affine at{1, 0, 0, 1, 100.4f, step.y};
            at = asPicture ? rr.beginPicture(&key, at) : rr.QuadRenderer::beginPicture(&key, at);
            const float e = step.error;
            rr.drawTexture(*card, at * Affine{1, 0, 0, 1, 13 + e, 7 - e}, Size{40, 30},
                           Color4B{255, 255, 255, 255});
            rr.drawTexture(*dot, at * Affine{1, 0, 0, 1, 33 - e, 17 + e}, Size{10, 10},
                           Color4B{255, 255, 255, 255});
            rr.drawLabel(*centred, at * Affine{1, 0, 0, 1, 16 + e, 9 + e}, Color4B{77, 37, 15, 255});
            if (asPicture) rr.endPicture();
        });
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // The reference comes first because picturesShown() is read after both frames and has to
        // describe the picture run.
        SDL_Surface* pieces = draw(steps[i], false);
        SDL_Surface* picture = draw(steps[i], true);
        ASSERT_NE(pieces, nullptr);
        ASSERT_NE(picture, nullptr);
        if (steps[i].shownFromKept >= 0) {
            EXPECT_EQ(r.picturesShown(), steps[i].shownFromKept) << "step " << i << " at y " << steps[i].y;
        }
        int worst = 0;
        // Columns stop at 560 because the extra texture at x 600 is drawn in the picture run only.
        // The row ends well to the left of that.
        for (int yy = 0; yy < kH; ++yy)
            for (int x = 0; x < 560; ++x) {
                const uint32_t a = pixel(picture, x, yy), b = pixel(pieces, x, yy);
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            }
        EXPECT_LE(worst, 2) << "step " << i;
        SDL_FreeSurface(picture);
        SDL_FreeSurface(pieces);
    }
}

// One texture drawn at its own size (sampled texel for texel) and scaled (filtered) in one frame:
// each copy keeps its own sampling.
TEST_F(SdlPlatformTest, APictureAtItsOwnSizeShowsItsTexelsAndScaledItIsFiltered) {
    // One black and one white texel: copied texel for texel they stay pure, and any filtering
    // shows up as grey.
    SDL_Surface* two = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    static_cast<uint32_t*>(two->pixels)[0] = 0xFF000000u;
    static_cast<uint32_t*>(two->pixels)[1] = 0xFFFFFFFFu;
    DecodedImage image{
        2, 1, std::shared_ptr<void>(two, [](void* p) { SDL_FreeSurface(static_cast<SDL_Surface*>(p)); })};
    image.opaque = true;
    RefPtr<Texture> t = Texture::create("two", image);
    SDL_Surface* s = frame([&](SdlRenderer& r) {
        r.drawTexture(*t, Affine{1, 0, 0, 1, 10, 10}, Size{2, 1}, Color4B{255, 255, 255, 255});
        r.drawTexture(*t, Affine{1, 0, 0, 1, 100, 100}, Size{64, 16}, Color4B{255, 255, 255, 255});
        // Drawn after the scaled copy, so the sampling set for that one must not carry over.
        r.drawTexture(*t, Affine{1, 0, 0, 1, 20, 10}, Size{2, 1}, Color4B{255, 255, 255, 255});
    });
    ASSERT_NE(s, nullptr);
    for (int x : {10, 20}) {
        EXPECT_EQ(pixel(s, x, row(10)), 0x000000u) << x;
        EXPECT_EQ(pixel(s, x + 1, row(10)), 0xFFFFFFu) << x;
    }
    // x 132 is the centre of the 64 wide copy, where an even blend of 0 and 255 is near 128.
    // Without filtering the value would be 0 or 255, both outside the bounds. The picture is grey,
    // so one channel is enough.
    const uint32_t middle = pixel(s, 132, row(108)) & 0xFF;
    EXPECT_GT(middle, 60u) << "the scaled copy blends its two texels";
    EXPECT_LT(middle, 200u);
    SDL_FreeSurface(s);
}

TEST_F(SdlPlatformTest, LabelIsRasterisedOnlyWhenItChanges) {
    // Latin, Korean and Japanese in one string, so measuring and drawing have to deal with mixed
    // scripts.
    RefPtr<Label> label = Label::createWithSystemFont("Hello 안녕 日本", "", 40);
    ASSERT_GT(label->contentSize().width, 100) << "content size comes from SDL_ttf";
    const Affine at{1, 0, 0, 1, 100, 600};
    SdlRenderer& r = platform_->sdlRenderer();
    SDL_Surface* s = frame([&](SdlRenderer& rr) { rr.drawLabel(*label, at, Color4B{255, 255, 0, 255}); });
    ASSERT_NE(s, nullptr);
    int lit = 0;
    // row() turns y over, so the loop starts at the top of the text box, y 600 plus its height,
    // and runs down to y 600.
    for (int y = row(600 + label->contentSize().height); y <= row(600); ++y)
        for (int x = 100; x < 100 + int(label->contentSize().width); ++x) lit += pixel(s, x, y) != 0;
    EXPECT_GT(lit, 200) << "the text is drawn in its box";
    SDL_FreeSurface(s);
    // The frame is drawn only for its effect on the count, so the surface is freed at once.
    SDL_FreeSurface(frame([&](SdlRenderer& rr) { rr.drawLabel(*label, at, Color4B{255, 255, 255, 100}); }));
    // The counter runs over all frames: the first draw made it 1, the change of colour and opacity
    // leaves it there, and the new string below takes it to 2.
    EXPECT_EQ(r.textRasterisations(), 1u) << "colour and opacity do not re-render";
    label->setString("Changed");
    SDL_FreeSurface(frame([&](SdlRenderer& rr) { rr.drawLabel(*label, at, Color4B{255, 255, 255, 255}); }));
    EXPECT_EQ(r.textRasterisations(), 2u);
}

TEST_F(SdlPlatformTest, HugeTextIsCutAndATextThatCannotBeDrawnIsNotRetried) {
    // A 10 MB description cell in a wrapped box, as the result dialog shows it.
    std::string cell;
    while (cell.size() < 10'000'000) cell += "description 설명 ";
    RefPtr<Label> label =
        Label::createWithSystemFont(cell, "", 24, Size{600, 0}, TextHAlign::Left, TextVAlign::Top);
    EXPECT_LE(label->string().size(), Label::kMaxTextBytes + 3);
    // The cut must keep the beginning of the text; these are its first 12 bytes.
    EXPECT_EQ(label->string().compare(0, 12, "description "), 0);
    const Affine at{1, 0, 0, 1, 60, 900};
    SdlRenderer& r = platform_->sdlRenderer();
    SDL_FreeSurface(frame([&](SdlRenderer& rr) { rr.drawLabel(*label, at, Color4B{255, 255, 255, 255}); }));
    // A baseline. The final check compares with it, so it covers both the repeated string and the
    // text that is too wide.
    const uint64_t once = r.textRasterisations();
    label->setString(cell);  // the same cell again changes nothing
    EXPECT_EQ(label->string().compare(0, 12, "description "), 0);
    // One line far wider than any texture may be: it fails once and is not tried again every frame.
    label->setStyle(TextStyle{"", 40, Size{}, TextHAlign::Left, TextVAlign::Top});
    label->setString(std::string(2000, 'W'));
    for (int i = 0; i < 3; ++i)
        SDL_FreeSurface(frame([&](SdlRenderer& rr) {
            rr.drawLabel(*label, at, Color4B{255, 255, 255, 255});
        }));
    // Just one more than the baseline after three frames: the failed attempt is counted once and
    // remembered until the text or style changes.
    EXPECT_EQ(r.textRasterisations(), once + 1);
}

TEST_F(SdlPlatformTest, MeasuredTextGrowsWithLinesAndWrapping) {
    TextMeasurer& m = platform_->textMeasurer();
    TextStyle style;
    style.size = 30;
    const Size one = m.measure("Word", style);
    const Size two = m.measure("Word Word", style);
    const Size lines = m.measure("Word\nWord", style);
    EXPECT_GT(one.width, 0);
    EXPECT_GT(two.width, one.width * 1.5f);
    // The width of a text with line breaks is that of its widest line, not the sum of its lines.
    EXPECT_NEAR(lines.width, one.width, 1);
    EXPECT_GT(lines.height, one.height * 1.5f);
    // A width with height 0 wraps the text and leaves the height to follow from it. The measured
    // width is then the box width, exactly 200, however short the lines turn out.
    style.dimensions = Size{200, 0};
    const Size wrapped = m.measure("a long sentence that cannot fit in two hundred units", style);
    EXPECT_EQ(wrapped.width, 200);
    EXPECT_GT(wrapped.height, one.height * 2.5f);
    // The string has 12 characters and no spaces. At size 30 that is roughly 360 units, or about
    // four lines of 100, which a wrap at spaces alone would never produce.
    style.dimensions = Size{100, 0};
    EXPECT_GT(m.measure("金幣不足金幣不足金幣不足", style).height, one.height * 2.5f)
        << "CJK wraps between characters";
}

TEST_F(SdlPlatformTest, MessageBoxesQueueAndTakeAllInput) {
    auto* scene = Scene::create();
    int began = 0;
    auto* listener = TouchListener::create();
    // Counts the touch and returns true to claim it, since the count is above 0 after the
    // increment.
    listener->onTouchBegan = [&](Touch*, TouchEvent*) { return ++began > 0; };
    director_->eventDispatcher().addListenerWithSceneGraphPriority(listener, scene);
    director_->runWithScene(scene);
    director_->tick(1.0f / 60);

    MessageBoxOverlay& box = platform_->messageBox();
    // The second message waits behind the first and shows once that is dismissed.
    platform_->messageBoxPresenter().present("first", "Title");
    platform_->messageBoxPresenter().present("second", "");
    const Rect ok = box.okButtonRect(Size{kW, kH});
    const Vec2 centre{ok.origin.x + ok.size.width / 2, ok.origin.y + ok.size.height / 2};
    // A complete press and release followed by one tick, so the effect of a tap is settled before
    // the next check.
    auto tap = [&](Vec2 p) {
        platform_->injectTouch(*director_, TouchPhase::Began, 0, p);
        platform_->injectTouch(*director_, TouchPhase::Ended, 0, p);
        director_->tick(1.0f / 60);
    };
    tap({10, 10});
    EXPECT_EQ(box.currentText(), "first") << "a tap beside OK does nothing";
    tap(centre);
    EXPECT_EQ(box.currentText(), "second");
    // Enter dismisses a box just as its OK button does. With the queue empty, nothing shows any
    // more.
    platform_->injectKey(*director_, KeyEvent{KeyCode::Enter, ""});
    EXPECT_FALSE(box.isShowing());
    EXPECT_EQ(began, 0) << "the scene got nothing while boxes showed";
    // The same tap that did nothing before now reaches the scene, which shows that the listener
    // worked and the boxes were holding the input back.
    tap({10, 10});
    EXPECT_EQ(began, 1);
}

TEST_F(SdlPlatformTest, ScreenshotIsWrittenAtTheRequestedSize) {
    const fs::path full = dir_ / "full.png", small = dir_ / "small.png";
    SdlRenderer& r = platform_->sdlRenderer();
    // A size of 0 x 0 asks for the frame's own size, which the second loop expects to be 720 x
    // 1136.
    for (auto [path, w, h] : {std::tuple{full, 0, 0}, std::tuple{small, 360, 568}}) {
        r.beginFrame();
        r.fillRect(Rect(0, 0, 360, 568), Color4B{255, 0, 0, 255});
        r.endFrame();
        // The request is only noted here. The file is written during present(), so
        // lastScreenshotOk() has an answer only after that.
        platform_->requestScreenshot(path.string(), w, h);
        platform_->present();
        EXPECT_TRUE(platform_->lastScreenshotOk());
    }
    for (auto [path, w, h] : {std::tuple{full, kW, kH}, std::tuple{small, 360, 568}}) {
        SDL_Surface* s = IMG_Load(path.c_str());
        ASSERT_NE(s, nullptr) << path;
        EXPECT_EQ(s->w, w);
        EXPECT_EQ(s->h, h);
        SDL_FreeSurface(s);
    }
    // The folder is not created on the way; the failed write is reported through
    // lastScreenshotOk() and the platform carries on.
    platform_->requestScreenshot((dir_ / "no-such-dir" / "x.png").string());
    platform_->present();
    EXPECT_FALSE(platform_->lastScreenshotOk());
}

TEST_F(SdlPlatformTest, AudioPlaysThroughTheDummyDevice) {
    // SetUp made dir_ a search path, so the file can be played by its bare name.
    writeWav(dir_ / "beep.wav");
    Audio& audio = platform_->audio();
    EXPECT_NE(audio.playEffect("beep.wav", false, 1.0f, -0.5f, 0.5f), 0u);
    // Zero is the id for an effect that could not be played, so a missing file is no more than a
    // quiet miss for the caller.
    EXPECT_EQ(audio.playEffect("missing.wav"), 0u);
    audio.playMusic("beep.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    // Paused music counts as not playing, though it can still be resumed.
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    // Volumes above 1 are cut to 1.
    audio.setMusicVolume(2.0f);
    EXPECT_EQ(audio.musicVolume(), 1.0f);
    audio.setEffectsVolume(0.25f);
    EXPECT_EQ(audio.effectsVolume(), 0.25f);
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
}

}  // namespace

namespace {

TEST_F(SdlPlatformTest, WindowInputArrivesInDesignUnitsAfterAResize) {
    GLView* view = GLView::create("test");
    director_->setOpenGLView(view);
    // ExactFit scales each axis on its own, so the odd window shape below gives two different
    // scales, 360 / 720 = 0.5 and 284 / 1136 = 0.25. A mix-up of the axes would show.
    view->setDesignResolutionSize(720, 1136, ResolutionPolicy::ExactFit);
    auto* scene = Scene::create();
    std::vector<Vec2> touches;
    auto* listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch* t, TouchEvent*) {
        touches.push_back(t->location());
        return true;
    };
    listener->onTouchEnded = [&](Touch* t, TouchEvent*) { touches.push_back(t->location()); };
    director_->eventDispatcher().addListenerWithSceneGraphPriority(listener, scene);
    std::vector<KeyEvent> keys;
    auto* keyListener = KeyListener::create();
    keyListener->onKey = [&](const KeyEvent& e) {
        keys.push_back(e);
        return true;
    };
    director_->eventDispatcher().addKeyListener(keyListener, scene);
    director_->runWithScene(scene);
    director_->tick(1.0f / 60);

    SDL_SetWindowSize(platform_->window(), 360, 284);  // half as wide, a quarter as high
    // The new size reaches the view through the event queue, so the events have to be polled
    // before the view is asked for it.
    ASSERT_TRUE(platform_->pollEvents(*director_));
    EXPECT_EQ(view->frameSize(), (Size{360, 284}));
    EXPECT_FLOAT_EQ(view->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(view->scaleY(), 0.25f);

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // Across, 90 / 0.5 = 180. Down, 71 / 0.25 = 284 from the top, which is 1136 - 284 = 852 in
    // design units.
    e.button.x = 90;  // a quarter across, from the top
    e.button.y = 71;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    // The release is at 180 / 0.5 = 360 across and at the bottom edge of the window, which is
    // design y 0.
    e.button.x = 180;
    e.button.y = 284;
    SDL_PushEvent(&e);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // One SDL text event carries two characters here, the first of them several bytes long. It has
    // to be split by character and not by byte, into two key events.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "가a");
    SDL_PushEvent(&text);
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&back);
    ASSERT_TRUE(platform_->pollEvents(*director_));
    director_->tick(1.0f / 60);

    ASSERT_EQ(touches.size(), 2u);
    EXPECT_NEAR(touches[0].x, 180, 1);
    EXPECT_NEAR(touches[0].y, 852, 1) << "window y grows down, design y up";
    EXPECT_NEAR(touches[1].x, 360, 1);
    EXPECT_NEAR(touches[1].y, 0, 1);
    // Two characters and the backspace, in the order they were pushed.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].text, "가");
    EXPECT_EQ(keys[1].text, "a");
    EXPECT_EQ(keys[2].code, KeyCode::Backspace);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A false result is how the main loop learns that the window was closed.
    EXPECT_FALSE(platform_->pollEvents(*director_));
}

// A window the player resizes takes the game's shape again, led by the side the player moved; a
// size the program sets is kept as it is.
TEST_F(SdlPlatformTest, AWindowThePlayerResizesKeepsTheGamesShape) {
    GLView* view = GLView::create("test");
    director_->setOpenGLView(view);
    view->setDesignResolutionSize(720, 1136, ResolutionPolicy::ExactFit);
    // 450 / 720 and 710 / 1136 are both 0.625, so the window starts out in the game's exact shape.
    SDL_SetWindowSize(platform_->window(), 450, 710);
    ASSERT_TRUE(platform_->pollEvents(*director_));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // SDL sends RESIZED for a change from outside the program, while SDL_SetWindowSize alone
    // brings SIZE_CHANGED. The event is only announced here: the real window is still 450 wide, so
    // a width of 400 below must have been set by the platform.
    e.window.event = SDL_WINDOWEVENT_RESIZED;
    e.window.windowID = SDL_GetWindowID(platform_->window());
    e.window.data1 = 400;  // dragged narrower only
    e.window.data2 = 710;
    SDL_PushEvent(&e);
    ASSERT_TRUE(platform_->pollEvents(*director_));
    // The second poll takes in the events that the platform's own correction of the size brings
    // about.
    ASSERT_TRUE(platform_->pollEvents(*director_));
    int w = 0, h = 0;
    SDL_GetWindowSize(platform_->window(), &w, &h);
    EXPECT_EQ(w, 400);
    // Only the width moved, so it leads: 400 * 1136 / 720 is about 631.
    EXPECT_NEAR(h, 631, 1);
    EXPECT_NEAR(view->scaleX(), view->scaleY(), 0.002f) << "the game is not squashed";
}

}  // namespace

// A frame built on the kept one shows exactly what drawing it whole shows: sprites moving, fading,
// coming and going, changing places and clips, a texture made again, over many frames.
void SdlPlatformTest::checkKeptFrames() {
    // Every round draws the same items twice, first on top of the kept frame and then in full, and
    // compares the two byte for byte.
    SdlRenderer& r = platform_->sdlRenderer();
    (void)platform_->createView("kept frames");
    // If frames were not kept, both draws would be whole and the comparison would prove nothing.
    ASSERT_TRUE(r.keepsFrames()) << "the offscreen surface keeps its pixels between presents";
    auto soft = [](uint32_t rgb) {
        // Alpha falls off across the picture, so order and blending show in the pixels.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
                    uint32_t(255 - x * 12) << 24 | rgb;
        return std::shared_ptr<void>(s, [](void* p) { SDL_FreeSurface(static_cast<SDL_Surface*>(p)); });
    };
    std::vector<RefPtr<Texture>> textures;
    for (uint32_t rgb : {0xFF4020u, 0x20C0FFu, 0xF0F020u})
        textures.push_back(Texture::create("soft", DecodedImage{16, 16, soft(rgb)}));
    struct Item {
        int texture;
        float x, y, w, h, turn;
        uint8_t alpha;
        bool clipped;
    };
    // The seed is fixed and the standard defines the output of mt19937, so a failure at some frame
    // can be repeated.
    std::mt19937 random(11);
    // Gives 0 to n - 1, and n must be above 0. The item list meets this because it is never
    // emptied.
    auto roll = [&](int n) { return int(random() % uint32_t(n)); };
    auto make = [&] {
        // A braced list evaluates its parts from left to right, so the rolls come in a fixed
        // order. With the calls as ordinary function arguments the order would be open, and the
        // sequence could differ between compilers.
        return Item{roll(3),
                    float(roll(600)),
                    float(roll(1000)),
                    float(20 + roll(200)),
                    float(20 + roll(200)),
                    float(roll(4)) * 0.3f,
                    uint8_t(100 + roll(156)),
                    roll(4) == 0};
    };
    std::vector<Item> items;
    for (int i = 0; i < 30; ++i) items.push_back(make());
    // Reads items and textures by reference, so both draws of a round see the state after that
    // round's changes.
    auto draw = [&](SdlRenderer& rr) {
        rr.fillRect(Rect(0, 0, kW, kH), Color4B{30, 30, 60, 255});
        for (const Item& it : items) {
            if (it.clipped) rr.pushClip(Rect(100, 200, 400, 500));
            const float c = std::cos(it.turn), s = std::sin(it.turn);
            rr.drawTexture(*textures[size_t(it.texture)], Affine{c, s, -s, c, it.x, it.y}, Size{it.w, it.h},
                           Color4B{255, 255, 255, it.alpha});
            if (it.clipped) rr.popClip();
        }
        // Half see-through and drawn last, so a change beneath it has to be blended with it again.
        rr.fillRoundedRect(Rect(500, 40, 180, 60), 20, Color4B{250, 250, 250, 200});
    };
    int partial = 0;
    // The inner loop's condition rolls anew on each pass. One change is certain, a second comes
    // two times in three, and there are never more than three.
    for (int f = 0; f < 60; ++f) {
        // A few changes a frame, as a game's frame has.
        for (int k = 0; k < 1 + roll(3); ++k) {
            Item& it = items[size_t(roll(int(items.size())))];
            switch (roll(6)) {
                case 0:
                    it.x += float(roll(9) - 4);
                    // Moves by -4 to 4 units, so the old and the new place mostly overlap and both
                    // have to be redrawn.
                    it.y += float(roll(9) - 4);
                    break;
                case 1:
                    it.alpha = uint8_t(100 + roll(156));
                    break;
                case 2:
                    // Inserting may move the whole list in memory and leave the reference `it`
                    // dangling, so it must not be used after this. The same goes for the erase
                    // below.
                    items.insert(items.begin() + roll(int(items.size())), make());
                    break;
                case 3:
                    // Keeps at least five items, so roll() always has a list to choose from.
                    if (items.size() > 5) items.erase(items.begin() + roll(int(items.size())));
                    break;
                case 4:
                    // Changes the drawing order of two items without changing either of them. Both
                    // rolls may pick the same item, and then nothing changes.
                    std::swap(it, items[size_t(roll(int(items.size())))]);
                    break;
                case 5:
                    it.clipped = !it.clipped;
                    break;
            }
        }
        // Happens in frames 16, 33 and 50. Name, size and places stay the same and only the texels
        // differ, so the renderer has to notice the new texture itself.
        if (f % 17 == 16) {
            const int t = roll(3);
            textures[size_t(t)] =
                Texture::create("soft", DecodedImage{16, 16, soft(0x10FF10u + uint32_t(f))});
        }
        SDL_Surface* kept = frame(draw);
        ASSERT_NE(kept, nullptr);
        // Has to be read before the second draw, which replaces the share with its own.
        partial += r.lastRedrawShare() < 1;
        // Forces the next frame to be drawn in full. That frame is then the one the next round
        // builds on.
        r.invalidateFrame();
        SDL_Surface* whole = frame(draw);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(r.lastRedrawShare(), 1);
        // Compares every byte, alpha included, with no tolerance, since the same drawing steps
        // must give the same bytes.
        ASSERT_EQ(std::memcmp(kept->pixels, whole->pixels, size_t(kept->pitch) * size_t(kept->h)), 0)
            << "frame " << f << " built on the kept one differs from the whole frame";
        SDL_FreeSurface(kept);
        SDL_FreeSurface(whole);
    }
    // Guards against a renderer that always redraws everything, which would match each time. New
    // textures and large changes may still cost some whole frames out of the 60.
    EXPECT_GT(partial, 40) << "most frames drew only what changed";
}

TEST_F(SdlPlatformTest, AFrameBuiltOnTheKeptOneMatchesTheWholeFrame) {
    checkKeptFrames();
}
TEST_F(SdlSoftwareTest, AFrameBuiltOnTheKeptOneMatchesTheWholeFrame) {
    checkKeptFrames();
}
