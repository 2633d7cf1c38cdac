#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace engine {

// Which pixels of a kept frame must be drawn again. A renderer whose surface keeps its pixels from one
// present to the next records each frame as a list of draw commands (texture, a hash of its triangles,
// its clip and the pixels it may touch); the tracker compares the list with the last frame's and
// answers with a few disjoint boxes that cover every pixel whose commands differ. Outside them the
// commands touching a pixel are the same, in the same order, as last time, so its colour is too.
// A texture made since the last frame may reuse a freed one's name: its commands never count as
// unchanged. Main thread.
class DamageTracker {
public:
    // Pixels [x0, x1) × [y0, y1), origin top left.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
        [[nodiscard]] int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
        [[nodiscard]] bool intersects(const Box& o) const {
            return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
        }
        [[nodiscard]] Box intersection(const Box& o) const;
        [[nodiscard]] Box united(const Box& o) const;
        [[nodiscard]] Box moved(int dx, int dy) const {
            return empty() ? *this : Box{x0 + dx, y0 + dy, x1 + dx, y1 + dy};
        }
        bool operator==(const Box&) const = default;
    };
    struct Command {
        uintptr_t texture = 0;
        uint64_t shape = 0;  // hash of the triangles' vertices, colours and texture coordinates
        Box clip;            // the clip it is drawn under (the whole surface when none)
        Box bounds;          // the pixels it may touch, inside its clip
        bool operator==(const Command& o) const {
            return texture == o.texture && shape == o.shape && clip == o.clip && bounds == o.bounds;
        }
    };
    struct Damage {
        bool full = false;       // draw everything (no kept frame to build on, or most of it changed)
        std::vector<Box> boxes;  // otherwise these, disjoint; none: the kept frame is already right
    };

    // `surface` is the whole drawing surface; `background` names what lies under every command (the
    // clear colour, or that an opaque command covers the surface): a change redraws everything.
    void begin(Box surface, uint64_t background);
    void add(const Command& command) { current_.push_back(command); }
    // Forgets the commands added after the first `count` (replaced by one that draws them all).
    void keepFirst(size_t count) {
        if (count < current_.size()) current_.resize(count);
    }
    // A texture made (or made again) since the last frame.
    void markFresh(uintptr_t texture) { fresh_.insert(texture); }
    [[nodiscard]] bool isFresh(uintptr_t texture) const { return fresh_.count(texture) != 0; }
    // The kept pixels can no longer be trusted (a lost or resized surface): the next frame is full.
    void invalidate() { valid_ = false; }

    // Compares the frame recorded since begin with the last one, which it then replaces.
    [[nodiscard]] Damage finish();

    // Above this share of the surface a full redraw costs no more than the boxes (a scrolled list
    // that leaves a screen's top bar and edges as they were is drawn in its box).
    static constexpr double kFullShare = 0.95;
    // Beyond this many boxes they are merged into one.
    static constexpr size_t kMaxBoxes = 16;

private:
    [[nodiscard]] bool same(const Command& previous, const Command& current) const;

    std::vector<Command> previous_;
    std::vector<Command> current_;
    std::unordered_set<uintptr_t> fresh_;
    Box surface_;
    Box previousSurface_;
    uint64_t background_ = 0;
    uint64_t previousBackground_ = 0;
    bool valid_ = false;
};

}  // namespace engine
