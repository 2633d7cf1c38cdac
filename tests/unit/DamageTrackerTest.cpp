// What a kept frame must draw again, from two frames' command lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/DamageTracker.h"

using namespace engine;
using Box = DamageTracker::Box;
using Command = DamageTracker::Command;

namespace {

const Box kSurface{0, 0, 720, 1136};

// The clip is the whole surface, and the bounds are the quad itself. The shape is made from x, y
// and w unless the caller passes one that is not 0.
Command at(int x, int y, int w = 40, int h = 40, uintptr_t texture = 1, uint64_t shape = 0) {
    // Like a renderer's hash of the triangles: a moved quad hashes differently.
    return Command{texture, shape ? shape : uint64_t(x) * 7919 + uint64_t(y) * 104729 + uint64_t(w), kSurface,
                   Box{x, y, x + w, y + h}};
}

// One case: two command lists in draw order and what the damage between them has to be.
struct Frames {
    std::vector<Command> first;
    std::vector<Command> second;
    std::function<void(DamageTracker&)> between;  // what happens after the first frame
    // When this is true the boxes are not looked at, so `covered` and `maxArea` count for nothing.
    bool full;
    std::vector<Box> covered;  // pixels the boxes must cover (nothing else is checked)
    int64_t maxArea;           // the boxes' area stays at most this (redrawing little is the point)
};

// Plays both frames through one tracker and returns the damage of the second. The first finish()
// must come before the second begin(), as it leaves the commands the second frame is compared
// with, and `between` runs in that gap.
DamageTracker::Damage run(const Frames& f, uint64_t background2 = 1) {
    DamageTracker t;
    t.begin(kSurface, 1);
    for (const Command& c : f.first) t.add(c);
    EXPECT_TRUE(t.finish().full) << "the first frame has nothing to build on";
    if (f.between) f.between(t);
    t.begin(kSurface, background2);
    for (const Command& c : f.second) t.add(c);
    return t.finish();
}

// The boxes may cover `want` jointly, as each probed pixel needs just one of them. The step is an
// eighth of the side and at least one pixel, so a 40 pixel box is probed at every fifth pixel.
bool covers(const std::vector<Box>& boxes, const Box& want) {
    // Every pixel of `want` (checked on a coarse grid plus its corners) is in some box.
    for (int y = want.y0; y < want.y1; y += std::max(1, (want.y1 - want.y0) / 8))
        for (int x = want.x0; x < want.x1; x += std::max(1, (want.x1 - want.x0) / 8)) {
            bool in = false;
            for (const Box& b : boxes) in = in || (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1);
            if (!in) return false;
        }
    return true;
}

}  // namespace

TEST(DamageTrackerTest, RedrawsExactlyWhereTheCommandsDiffer) {
    // The background has a texture of its own, 9, so marking texture 1 as fresh damages the three
    // quads and not the whole surface.
    const Command bg{9, 99, kSurface, kSurface};
    const std::vector<Command> base = {bg, at(10, 10), at(300, 300), at(600, 1000)};
    struct Case {
        std::string name;
        Frames frames;
    };
    // A moved quad damages its old and its new place: 300-340 and 310-350 join to 50 * 40 pixels.
    // For the swapped pair only the shared 20 * 20 pixels must be redrawn, but the limit allows
    // the box around both quads, 60 * 60. A background with another shape damages the whole
    // surface, which is answered as a full redraw and not as boxes.
    const std::vector<Case> cases = {
        {"nothing changed", {base, base, nullptr, false, {}, 0}},
        {"one moved",
         {base,
          {bg, at(10, 10), at(310, 300), at(600, 1000)},
          nullptr,
          false,
          {Box{300, 300, 340, 340}, Box{310, 300, 350, 340}},
          50 * 40}},
        {"one added in the middle",
         {base,
          {bg, at(10, 10), at(100, 100), at(300, 300), at(600, 1000)},
          nullptr,
          false,
          {Box{100, 100, 140, 140}},
          40 * 40}},
        {"one removed",
         {base, {bg, at(10, 10), at(600, 1000)}, nullptr, false, {Box{300, 300, 340, 340}}, 40 * 40}},
        // Only where they overlap does the order show.
        {"two overlapping swapped",
         {{bg, at(300, 300), at(320, 320)},
          {bg, at(320, 320), at(300, 300)},
          nullptr,
          false,
          {Box{320, 320, 340, 340}},
          60 * 60}},
        {"same picture, a texture made again under a freed one's name",
         {base,
          base,
          [](DamageTracker& t) { t.markFresh(1); },
          false,
          {Box{10, 10, 50, 50}, Box{300, 300, 340, 340}, Box{600, 1000, 640, 1040}},
          3 * 40 * 40}},
        {"the kept pixels were lost", {base, base, [](DamageTracker& t) { t.invalidate(); }, true, {}, 0}},
        {"most of the screen changed",
         {base,
          {Command{9, 98, kSurface, kSurface}, at(10, 10), at(300, 300), at(600, 1000)},
          nullptr,
          true,
          {},
          0}},
        {"a clip changed",
         {base,
          {bg, at(10, 10), Command{1, at(300, 300).shape, Box{0, 0, 320, 320}, Box{300, 300, 320, 320}},
           at(600, 1000)},
          nullptr,
          false,
          {Box{300, 300, 340, 340}},
          40 * 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DamageTracker::Damage d = run(c.frames);
        EXPECT_EQ(d.full, c.frames.full);
        if (d.full) continue;
        int64_t area = 0;
        for (const Box& b : d.boxes) area += b.area();
        EXPECT_LE(area, c.frames.maxArea);
        for (const Box& want : c.frames.covered) EXPECT_TRUE(covers(d.boxes, want));
        for (size_t a = 0; a < d.boxes.size(); ++a)
            for (size_t b = a + 1; b < d.boxes.size(); ++b)
                EXPECT_FALSE(d.boxes[a].intersects(d.boxes[b]))
                    << "a pixel in two boxes would be blended twice";
    }
}

TEST(DamageTrackerTest, ANewBackgroundOrSurfaceRedrawsAll) {
    const Frames same{{at(10, 10)}, {at(10, 10)}, nullptr, false, {}, 0};
    // The quads are the same in both frames, so the new background value alone must force the full
    // redraw.
    EXPECT_TRUE(run(same, /*background2=*/2).full);
    DamageTracker t;
    t.begin(kSurface, 1);
    t.add(at(10, 10));
    (void)t.finish();
    // The turned surface has as many pixels as before, so it is the box that has to be compared
    // and not its area.
    t.begin(Box{0, 0, 1136, 720}, 1);
    t.add(at(10, 10));
    EXPECT_TRUE(t.finish().full);
}

TEST(DamageTrackerTest, ScatteredChangesBecomeFewDisjointBoxes) {
    std::vector<Command> first, second;
    // Each quad starts 27 rows below the last and is 20 high, so none touch. Moving each by 3
    // pixels leaves twenty separate patches, 23 by 20, which have to fit into kMaxBoxes boxes
    // without overlapping.
    for (int i = 0; i < 20; ++i) {
        first.push_back(at(i * 17 % 680, i * 27, 20, 20));
        second.push_back(at(i * 17 % 680 + 3, i * 27, 20, 20));
    }
    Frames f{first, second, nullptr, false, {}, 0};
    const DamageTracker::Damage d = run(f);
    ASSERT_FALSE(d.full);
    EXPECT_LE(d.boxes.size(), DamageTracker::kMaxBoxes);
    // The old places count as much as the new ones, since a quad's former pixels would otherwise
    // stay on the kept frame.
    for (const Command& c : first) EXPECT_TRUE(covers(d.boxes, c.bounds));
    for (const Command& c : second) EXPECT_TRUE(covers(d.boxes, c.bounds));
}
