/*
 * Finds what to redraw by comparing this frame's draw commands with the last frame's. A frame goes
 * through begin, add and finish; finish then makes the recorded list the previous one and forgets
 * the fresh textures. Differences become boxes that are merged until they are disjoint and few, or
 * the whole surface is redrawn.
 */
#include "engine/scene/DamageTracker.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// How far ahead the comparison looks for a command again after one was added or removed.
constexpr size_t kLookAhead = 32;
// More raw boxes than this are not worth merging one by one.
constexpr size_t kMergeLimit = 64;

// Starts over after each merge, because the grown box may now overlap one already passed. Each
// merge removes a box, so the loop ends. Boxes that merely share an edge stay apart.
void mergeIntersecting(std::vector<DamageTracker::Box>& boxes) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < boxes.size() && !merged; ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                if (!boxes[a].intersects(boxes[b])) continue;
                boxes[a] = boxes[a].united(boxes[b]);
                boxes.erase(boxes.begin() + std::ptrdiff_t(b));
                merged = true;
                break;
            }
    }
}

}  // namespace

DamageTracker::Box DamageTracker::Box::intersection(const Box& o) const {
    Box r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? Box{} : r;
}

DamageTracker::Box DamageTracker::Box::united(const Box& o) const {
    // An empty box must not take part in the minimum, or its zeros would stretch the result to the
    // origin.
    if (empty()) return o;
    if (o.empty()) return *this;
    return Box{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

void DamageTracker::begin(Box surface, uint64_t background) {
    current_.clear();
    surface_ = surface;
    background_ = background;
}

bool DamageTracker::same(const Command& previous, const Command& current) const {
    return previous == current && !fresh_.contains(current.texture);
}

DamageTracker::Damage DamageTracker::finish() {
    Damage damage;
    const bool keptFrameUsable = valid_ && surface_ == previousSurface_ && background_ == previousBackground_;
    std::vector<Box> raw;
    if (keptFrameUsable) {
        // Applied to old commands for the pixels they leave behind, and to new ones for the pixels
        // they now touch.
        auto mark = [&](const Command& c) {
            const Box b = c.bounds.intersection(surface_);
            if (!b.empty()) raw.push_back(b);
        };
        // A common subsequence of both lists stays as drawn; every command outside it is damage.
        size_t i = 0, j = 0;
        const size_t np = previous_.size(), nc = current_.size();
        while (i < np && j < nc) {
            if (same(previous_[i], current_[j])) {
                ++i, ++j;
                continue;
            }
            // Zero means not found. With A B C before and A C now, B differs from C, but C is
            // found one further on in the old list, so removed is 1 and B alone is damage.
            size_t removed = 0, added = 0;
            for (size_t k = 1; k <= kLookAhead && i + k < np; ++k)
                if (same(previous_[i + k], current_[j])) {
                    removed = k;
                    break;
                }
            for (size_t k = 1; k <= kLookAhead && j + k < nc; ++k)
                if (same(previous_[i], current_[j + k])) {
                    added = k;
                    break;
                }
            if (removed && (!added || removed <= added)) {
                for (; removed > 0; --removed) mark(previous_[i++]);
            } else if (added) {
                for (; added > 0; --added) mark(current_[j++]);
            } else {
                // Neither command turns up again nearby, so this counts as one replaced by the
                // other.
                mark(previous_[i++]);
                mark(current_[j++]);
            }
        }
        for (; i < np; ++i) mark(previous_[i]);
        for (; j < nc; ++j) mark(current_[j]);

        if (raw.size() > kMergeLimit) {
            Box all;
            for (const Box& b : raw) all = all.united(b);
            raw.assign(1, all);
        }
        mergeIntersecting(raw);
        // Too many boxes: join the two whose union adds the fewest pixels, until few are left.
        while (raw.size() > kMaxBoxes) {
            size_t bestA = 0, bestB = 1;
            int64_t bestGrowth = INT64_MAX;
            for (size_t a = 0; a < raw.size(); ++a)
                for (size_t b = a + 1; b < raw.size(); ++b) {
                    // Two 10 by 10 boxes in a row with a gap of 10 have a union of 300 pixels, so
                    // joining them adds 100.
                    const int64_t growth = raw[a].united(raw[b]).area() - raw[a].area() - raw[b].area();
                    if (growth < bestGrowth) bestGrowth = growth, bestA = a, bestB = b;
                }
            raw[bestA] = raw[bestA].united(raw[bestB]);
            raw.erase(raw.begin() + std::ptrdiff_t(bestB));
            // The joined box may overlap others, and the result has to be disjoint.
            mergeIntersecting(raw);
        }
        int64_t area = 0;
        for (const Box& b : raw) area += b.area();
        // Disjoint boxes count no pixel twice, so the sum is the true area.
        damage.full = double(area) >= kFullShare * double(surface_.area());
        if (!damage.full) damage.boxes = std::move(raw);
    } else {
        damage.full = true;
    }
    previous_.swap(current_);
    current_.clear();
    previousSurface_ = surface_;
    previousBackground_ = background_;
    fresh_.clear();
    valid_ = true;
    return damage;
}

}  // namespace engine
