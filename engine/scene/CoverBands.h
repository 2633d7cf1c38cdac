#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/DamageTracker.h"

namespace engine {

// The geometry of drawing less on a CPU rasteriser: which pixels of a draw are left showing once
// later opaque draws are laid over it, and which part of it may go out without blending. Pure
// functions over pixel boxes (origin top left); the renderers own the drawing.
using PixelBox = DamageTracker::Box;

// The whole pixels a quad (0,0)-(size) through `m` paints inside its `solid` part (units of the
// quad's size); empty unless `m` keeps the quad upright (no rotation, no shear).
[[nodiscard]] PixelBox solidPixels(const Affine& m, const Rect& solid);

// Appends to `out` what of `area` the `covers` leave showing, as disjoint boxes, as few as bands
// across `area` give: the covers' top and bottom edges cut it into bands, each band is the width of
// `area` less the covers across all of it, and a band that leaves the same spans open as the one above
// only makes those taller. Cards stacked in a column (a list's rows) leave a strip each side of each
// card and one between two. Nothing when the covers hide all of it; `area` whole when there would be
// more than `maxPieces` boxes (past some number of pieces, drawing them costs more than the pixels
// they spare).
void appendUncovered(const PixelBox& area, std::span<const PixelBox> covers, std::vector<PixelBox>& out,
                     size_t maxPieces = 64);

// `piece` split where it meets `solid`: when that part holds at least `minArea` pixels it is the
// answer, and the up to four boxes around it in `piece` (the full width above and below, then left
// and right) are appended to `around`; otherwise the answer is empty and nothing is appended.
[[nodiscard]] PixelBox splitAroundSolid(const PixelBox& piece, const PixelBox& solid, int64_t minArea,
                                        std::vector<PixelBox>& around);

}  // namespace engine
