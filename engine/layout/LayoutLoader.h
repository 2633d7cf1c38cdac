#pragma once

#include <string_view>

#include "engine/scene/Node.h"

namespace engine {

class Timeline;

// Loads our UI-editor layouts (.csb: JSON, see docs/layout-format.md). Never null: a missing or
// malformed file gives an empty Node and one logged error naming the file and what was wrong.
class LayoutLoader {
public:
    // The node tree of the layout; autoreleased.
    [[nodiscard]] static Node* loadNode(std::string_view path);
    // The layout's timeline; autoreleased. Run it on the loaded root, then play().
    [[nodiscard]] static Timeline* loadTimeline(std::string_view path);
};

}  // namespace engine
