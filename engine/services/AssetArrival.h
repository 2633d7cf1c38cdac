#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Assets that are on their way rather than on disk (the browser fetches them as they are needed).
// The file service asks it before it calls a file missing. Main thread, like the reads that ask.
class AssetArrival {
public:
    virtual ~AssetArrival() = default;
    // True when `relative` is on its way and not here yet.
    [[nodiscard]] virtual bool isComing(std::string_view relative) = 0;
    // Returns once it is here (true) or cannot come (false); the page goes on meanwhile.
    virtual bool waitFor(std::string_view relative) = 0;
    // Asks for it first; `done` runs once on the main thread, at a later frame, when it is here or cannot
    // come.
    virtual void whenHere(std::string_view relative, std::function<void()> done) = 0;
};

}  // namespace engine
