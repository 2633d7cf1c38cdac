#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/services/AssetArrival.h"

namespace engine {

// The C++ side of the page's asset loader (index.html): the asset root comes in bundles, the title's
// before the game starts, the others in the background or the moment the game asks for one of their
// files, each fetched once. A synchronous read of a file still on its way waits for its bundle with
// the page's progress line showing (the browser goes on; the game's frames wait); the asynchronous
// texture loads wait without stopping the frames. Main thread.
class WebAssets : public AssetArrival {
public:
    [[nodiscard]] bool isComing(std::string_view relative) override;
    bool waitFor(std::string_view relative) override;
    void whenHere(std::string_view relative, std::function<void()> done) override;

    // Runs the callbacks of files that have come (or cannot); once a frame, before the frame's work.
    void poll();
    // The game's language code, so the page fetches that language's files first and the title's
    // next time.
    void setLanguage(const std::string& code);

private:
    struct Waiting {
        std::string path;
        std::function<void()> done;
    };
    std::vector<Waiting> waiting_;
    std::string language_;
};

}  // namespace engine
