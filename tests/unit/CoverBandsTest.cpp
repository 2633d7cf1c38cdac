// Which pixels of a draw later opaque draws leave showing, and its part that may go out unblended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/CoverBands.h"

using namespace engine;

namespace {

// Every pixel of `area` lies in exactly one of `pieces` when no cover holds it, in none when one
// does, and no piece reaches outside `area`: a fault either way draws over what a card shows or
// leaves a hole. Answers what went wrong, "" when nothing.
std::string checkPixels(const PixelBox& area, const std::vector<PixelBox>& covers,
                        const std::vector<PixelBox>& pieces) {
    // Boxes are half open, x0 in and x1 out, so two boxes that share an edge share no pixel.
    auto in = [](const PixelBox& b, int x, int y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; };
    for (const PixelBox& p : pieces)
        if (p.empty() || !(p.intersection(area) == p)) return "a piece is empty or leaves the area";
    // The scan takes in a ring one pixel wide around the area. Pixels there start as hidden, so a
    // piece that covers one is caught.
    for (int y = area.y0 - 1; y <= area.y1; ++y)
        for (int x = area.x0 - 1; x <= area.x1; ++x) {
            int hits = 0;
            for (const PixelBox& p : pieces) hits += in(p, x, y);
            bool hidden = !in(area, x, y);
            for (const PixelBox& c : covers) hidden = hidden || in(c, x, y);
            // A count of two fails as surely as a hole does, because a blended pixel drawn twice
            // comes out wrong.
            if (hits != (hidden ? 0 : 1))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " in " +
                       std::to_string(hits) + " pieces";
        }
    return "";
}

// `n` cards of a list, `pitch` apart, each inset `inset` from the sides of a `width` view.
std::vector<PixelBox> cards(int n, int width, int inset, int top, int height, int pitch) {
    // cards(4, 90, 5, 10, 20, 30) gives boxes from x 5 to 85 with rows 10-30, 40-60, 70-90 and
    // 100-120, which leaves ten rows free between neighbours.
    std::vector<PixelBox> out;
    for (int i = 0; i < n; ++i)
        out.push_back({inset, top + i * pitch, width - inset, top + i * pitch + height});
    return out;
}

}  // namespace

TEST(CoverBands, LeavesExactlyWhatNoCoverHides) {
    const PixelBox view{0, 0, 90, 140};
    struct Case {
        const char* what;
        std::vector<PixelBox> covers;
        size_t pieces;  // as few as the bands give
    };
    // The counts follow from cutting the view into bands at each cover's top and bottom. Four
    // cards give two side strips each and five full-width bands (0-10, 30-40, 60-70, 90-100,
    // 120-140), 13 in all. The two overlapping covers cut bands at 10, 20, 40 and 50: one piece
    // above, two in each of the three middle bands, one below, 8 in all.
    const Case cases[] = {
        {"no cover: the area whole", {}, 1},
        {"a cover outside the area changes nothing", {{100, 0, 120, 20}}, 1},
        {"a cover over all of it: nothing", {{-5, -5, 95, 145}}, 0},
        {"a column of cards: a strip each side of each card, one between two, the ends",
         cards(4, 90, 5, 10, 20, 30), 4 * 2 + 5},
        {"a card running past the area's top and bottom edges: the two side strips", {{5, -10, 85, 150}}, 2},
        {"cards side by side share their bands", {{5, 10, 40, 30}, {50, 10, 85, 30}}, 2 + 3},
        {"overlapping covers count once", {{5, 10, 60, 50}, {30, 20, 85, 40}}, 8},
        {"a cover touching the left edge leaves one strip beside it", {{0, 10, 45, 130}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PixelBox> pieces;
        appendUncovered(view, c.covers, pieces);
        EXPECT_EQ(checkPixels(view, c.covers, pieces), "");
        EXPECT_EQ(pieces.size(), c.pieces);
    }
}

TEST(CoverBands, AppendsAfterWhatIsThereAndGivesUpOnTooManyPieces) {
    const PixelBox view{0, 0, 90, 400};
    // Twelve cards leave 12 * 2 side strips and 13 full-width bands, 37 pieces: under the limit of
    // 64, over the limit of 20 used further down.
    const std::vector<PixelBox> many = cards(12, 90, 5, 10, 20, 30);
    std::vector<PixelBox> out{{1, 2, 3, 4}};
    appendUncovered(view, many, out, 64);
    EXPECT_EQ(out.front(), (PixelBox{1, 2, 3, 4})) << "what was there stays";
    EXPECT_EQ(out.size(), 1 + 12 * 2 + 13);
    out.resize(1);
    // On giving up, the pieces found so far must not stay in the list beside the whole area, or
    // their pixels would be drawn twice.
    appendUncovered(view, many, out, 20);
    ASSERT_EQ(out.size(), 2u) << "more pieces than allowed: the area whole, drawn once";
    EXPECT_EQ(out[1], view);
}

TEST(CoverBands, SplitsAPieceAroundItsSolidPart) {
    const PixelBox piece{10, 20, 110, 220};
    struct Case {
        const char* what;
        PixelBox solid;
        int64_t minArea;
        PixelBox inner;
        size_t around;
    };
    // The solid box is clipped to the piece before anything else. In the second case it then spans
    // the full width, 10 to 110, so only the boxes above and below remain. The small one covers 10
    // * 10 = 100 pixels, one short of the minimum of 101, and is dropped.
    const Case cases[] = {
        {"inside: four boxes around it", {30, 40, 90, 200}, 100, {30, 40, 90, 200}, 4},
        {"reaching past the piece: only what lies in it", {0, 40, 200, 200}, 100, {10, 40, 110, 200}, 2},
        {"all of the piece: nothing around", {0, 0, 200, 300}, 100, {10, 20, 110, 220}, 0},
        {"too small to be worth a draw of its own", {30, 40, 40, 50}, 101, {}, 0},
        {"outside the piece", {200, 40, 300, 200}, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PixelBox> around;
        const PixelBox inner = splitAroundSolid(piece, c.solid, c.minArea, around);
        EXPECT_EQ(inner, c.inner);
        EXPECT_EQ(around.size(), c.around);
        // With no inner part there is no split and nothing is put in `around`, so there are no
        // parts to tile the piece with.
        if (inner.empty()) continue;
        std::vector<PixelBox> all = around;
        // With the inner box added and no covers given, checkPixels demands that each pixel of the
        // piece lies in exactly one part.
        all.push_back(inner);
        EXPECT_EQ(checkPixels(piece, {}, all), "") << "the parts tile the piece";
    }
}

TEST(CoverBands, SolidPixelsAreTheWholePixelsInsideTheSolidPart) {
    struct Case {
        const char* what;
        Affine m;
        Rect solid;
        PixelBox pixels;
    };
    // Design units to pixels as a 900 x 1420 canvas maps the 720 x 1136 design: y turns downwards.
    const Affine toPixels{1.25f, 0, 0, -1.25f, 0, 1420};
    // A Rect is an origin and a size, while a PixelBox holds two corners. In the scaled case x
    // runs from (100 + 4) * 1.25 = 130 to (100 + 84) * 1.25 = 230, and y from 1420 - 248 * 1.25 =
    // 1110 to 1420 - 208 * 1.25 = 1160. Low edges round up and high edges down: 10.5 to 40.5 gives
    // 11 to 40, and 10.2 to 10.8 gives 11 to 10, which holds no pixel.
    const Case cases[] = {
        {"upright, at one unit a pixel", Affine{1, 0, 0, 1, 10, 20}, {{0, 0}, {30, 40}}, {10, 20, 40, 60}},
        {"edges between pixels shrink inwards",
         Affine{1, 0, 0, 1, 10.5f, 20.25f},
         {{0, 0}, {30, 40}},
         {11, 21, 40, 60}},
        {"scaled and turned downwards",
         toPixels * Affine{1, 0, 0, 1, 100, 200},
         {{4, 8}, {80, 40}},
         {130, 1110, 230, 1160}},
        {"a hair short of a whole pixel still counts",
         Affine{1, 0, 0, 1, 9.9999f, 20},
         {{0, 0}, {30.0002f, 40}},
         {10, 20, 40, 60}},
        {"turned a quarter: none", Affine{0, 1, -1, 0, 100, 100}, {{0, 0}, {30, 40}}, {}},
        {"thinner than a pixel: none", Affine{1, 0, 0, 1, 10.2f, 20}, {{0, 0}, {0.6f, 40}}, {}},
        {"no solid part: none", Affine{1, 0, 0, 1, 10, 20}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(solidPixels(c.m, c.solid), c.pixels);
    }
}
