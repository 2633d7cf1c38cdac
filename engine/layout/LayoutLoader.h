#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/scene/Node.h"

namespace engine {

class Timeline;

// Loads our UI-editor layouts (.csb: JSON, see docs/layout-format.md). Never null: a bad value is
// logged with its JSON path and skipped, the rest loads; a document that cannot be read at all
// gives an empty Node and one logged error naming the file and what was wrong.
class LayoutLoader {
public:
    // Arrays and objects nested deeper than this are refused before parsing.
    static constexpr int kMaxDepth = 200;
    // A layout file larger than this, or with more nodes, is not loaded (the largest shipped one is
    // 4.5 KiB with 15 nodes); a number beyond kMaxMagnitude either way is a bad value.
    static constexpr uint64_t kMaxBytes = uint64_t(1) << 20;
    static constexpr int kMaxNodes = 1000;
    static constexpr double kMaxMagnitude = 1e6;
    // The 1-based line where `text` first nests deeper than kMaxDepth, or 0; needs no stack.
    [[nodiscard]] static size_t lineNestedTooDeep(std::string_view text);

    // The node tree of the layout; autoreleased.
    [[nodiscard]] static Node* loadNode(std::string_view path);
    // The layout's timeline; autoreleased. Run it on the loaded root, then play().
    [[nodiscard]] static Timeline* loadTimeline(std::string_view path);
};

}  // namespace engine
