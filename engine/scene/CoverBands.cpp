/*
 * Integer box arithmetic for finding which pixels of a draw matter. A transformed rectangle
 * becomes the whole pixels it surely fills; such boxes can then be subtracted from an area, or
 * used to cut a piece into a solid part and its surroundings. The functions keep no state, and
 * results are appended to the caller's vectors, leaving existing entries in place.
 */
#include "engine/scene/CoverBands.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// A pixel coordinate as an int, held within +-2^24 (NaN gives 0): a quad placed at 1e30 must not
// overflow the int arithmetic of boxes.
int toPixel(float v) {
    constexpr float kLimit = float(1 << 24);
    // Must come before the clamp, which lets NaN through, and converting NaN to int is undefined.
    if (std::isnan(v)) return 0;
    return int(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

PixelBox solidPixels(const Affine& m, const Rect& solid) {
    if (m.b != 0 || m.c != 0 || solid.size.width <= 0 || solid.size.height <= 0) return {};
    // Opposite corners; a negative scale swaps them, hence the min and max below. Edges at 10.2
    // and 20.7 give [11, 20), dropping the partly covered pixels, while an edge at 10.0004 still
    // counts as 10.
    const Vec2 a = m.apply(solid.origin), b = m.apply({solid.maxX(), solid.maxY()});
    // A pixel a hair inside the edge still counts: float error must not lose a whole row.
    const PixelBox box{
        toPixel(std::ceil(std::min(a.x, b.x) - 1e-3f)), toPixel(std::ceil(std::min(a.y, b.y) - 1e-3f)),
        toPixel(std::floor(std::max(a.x, b.x) + 1e-3f)), toPixel(std::floor(std::max(a.y, b.y) + 1e-3f))};
    return box.empty() ? PixelBox{} : box;
}

// Sweeps down the bands between cover edges and emits the gaps in each. An area of 100 x 60 with a
// cover at [10, 90) x [20, 40) gives four boxes: a full strip above, one each side, and a full
// strip below.
void appendUncovered(const PixelBox& area, std::span<const PixelBox> covers, std::vector<PixelBox>& out,
                     size_t maxPieces) {
    if (area.empty()) return;
    std::vector<PixelBox> holes;
    for (const PixelBox& c : covers) {
        // Clipping first keeps every band edge inside `area` and discards covers that miss it.
        const PixelBox hole = c.intersection(area);
        if (!hole.empty()) holes.push_back(hole);
    }
    if (holes.empty()) {
        out.push_back(area);
        return;
    }
    std::vector<int> ys{area.y0, area.y1};
    for (const PixelBox& h : holes) {
        ys.push_back(h.y0);
        ys.push_back(h.y1);
    }
    std::sort(ys.begin(), ys.end());
    // Shared edges would otherwise make bands of no height.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    const size_t first = out.size();
    size_t firstOfBand = first;  // the band above's boxes, which this band may make taller
    std::vector<std::pair<int, int>> covered, open;
    for (size_t b = 0; b + 1 < ys.size(); ++b) {
        const int y0 = ys[b], y1 = ys[b + 1];
        // No cover edge lies inside a band, so a hole either spans it completely or misses it.
        covered.clear();
        for (const PixelBox& h : holes)
            if (h.y0 <= y0 && h.y1 >= y1) covered.emplace_back(h.x0, h.x1);
        std::sort(covered.begin(), covered.end());
        open.clear();
        int x = area.x0;
        for (const auto& [c0, c1] : covered) {
            if (c0 > x) open.emplace_back(x, c0);
            // The max handles overlapping covers: after [0, 50), a span [30, 40) must not pull `x`
            // back to 40.
            x = std::max(x, c1);
        }
        if (x < area.x1) open.emplace_back(x, area.x1);
        // Boxes grow only if the band above left exactly the same spans and ends where this one
        // starts; a fully covered band breaks the run.
        bool same = !open.empty() && out.size() - firstOfBand == open.size();
        for (size_t i = 0; same && i < open.size(); ++i) {
            const PixelBox& above = out[firstOfBand + i];
            same = above.x0 == open[i].first && above.x1 == open[i].second && above.y1 == y0;
        }
        if (same) {
            for (size_t i = 0; i < open.size(); ++i) out[firstOfBand + i].y1 = y1;
            continue;
        }
        firstOfBand = out.size();
        for (const auto& [x0, x1] : open) out.push_back(PixelBox{x0, y0, x1, y1});
    }
    // Counts only this call's boxes; those already in `out` survive the fallback.
    if (out.size() - first > maxPieces) {
        out.resize(first);
        out.push_back(area);
    }
}

// The four parts and the returned box tile `piece` without overlap. For a piece of 10 x 10 and a
// solid [2, 8) x [3, 20), the inner box is [2, 8) x [3, 10) with 42 pixels; above takes 30, left
// and right 14 each, and the empty part below is skipped.
PixelBox splitAroundSolid(const PixelBox& piece, const PixelBox& solid, int64_t minArea,
                          std::vector<PixelBox>& around) {
    const PixelBox inner = piece.intersection(solid);
    if (inner.empty() || inner.area() < minArea) return {};
    const PixelBox parts[4] = {{piece.x0, piece.y0, piece.x1, inner.y0},
                               {piece.x0, inner.y1, piece.x1, piece.y1},
                               {piece.x0, inner.y0, inner.x0, inner.y1},
                               {inner.x1, inner.y0, piece.x1, inner.y1}};
    for (const PixelBox& part : parts)
        if (!part.empty()) around.push_back(part);
    return inner;
}

}  // namespace engine
