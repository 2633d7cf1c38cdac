#include "app/StartAt.h"

namespace app {

// One row per scene a run can start at. "start" is the launch itself, so it makes nothing.
// Scenes of the game join this table as they are written.
const std::vector<StartAtEntry>& startAtScenes() {
    static const std::vector<StartAtEntry> kScenes = {
        {"start", [](int, int) -> engine::Scene* { return nullptr; }},
    };
    return kScenes;
}

const StartAtEntry* findStartAt(std::string_view name) {
    for (const StartAtEntry& e : startAtScenes())
        if (name == e.name) return &e;
    return nullptr;
}

std::string startAtNames() {
    std::string out;
    for (const StartAtEntry& e : startAtScenes()) {
        if (!out.empty()) out += ", ";
        out += e.name;
    }
    return out;
}

}  // namespace app
