#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace app {

// Builds the scene `lumo --start-at NAME --stage S --quest Q` opens after the launch. A factory may
// set the game's current stage and quest before making the scene. Null means "keep the launch scene".
using StartAtFactory = std::function<engine::Scene*(int stage, int quest)>;

struct StartAtEntry {
    const char* name;
    StartAtFactory make;
};

// The known scenes, in the order --help lists them (the table lives in StartAt.cpp).
[[nodiscard]] const std::vector<StartAtEntry>& startAtScenes();
[[nodiscard]] const StartAtEntry* findStartAt(std::string_view name);
// "start, stage, ..." for messages.
[[nodiscard]] std::string startAtNames();

}  // namespace app
