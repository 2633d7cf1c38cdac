#pragma once

#include <string>

namespace engine {
class Files;
class Scene;
}  // namespace engine

namespace app {

// A scene showing one layout alone: its timeline plays from frame 0 to the end once (the R key plays
// it again), and every named sprite logs "preview: tapped <name>" when tapped. `layout` is an asset path or,
// when such a file exists, a path on disk (its folder is then searched first). Never null.
[[nodiscard]] engine::Scene* makePreviewScene(const std::string& layout, engine::Files& files);

}  // namespace app
