#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/ContentFolder.h"

namespace test {

// A large content pack made by tools/gen_large_pack.py from the built asset root's English content:
// `stages` stages, with the stage pictures the asset root lacks drawn into the pack. Put first in the
// search paths, it is laid over the asset root as the game runs it. Removed when the test ends.
class LargePack {
public:
    explicit LargePack(int stages) {
        if (folder_.path().empty()) return;
        const std::string command =
            "/usr/bin/python3 '" LUMO_SOURCE_DIR "/tools/gen_large_pack.py' '" LUMO_ASSET_ROOT "' '" +
            folder_.path() + "' --lang EN --stages " + std::to_string(stages) + " >/dev/null";
        ok_ = std::system(command.c_str()) == 0;
    }
    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] const std::string& path() const { return folder_.path(); }

private:
    ContentFolder folder_;
    bool ok_ = false;
};

}  // namespace test
