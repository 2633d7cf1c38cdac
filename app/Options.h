#pragma once

#include <optional>
#include <set>
#include <string>

namespace app {

// The `lumo` command line.
struct Options {
    std::string assets;   // asset root; "" = the build's assets folder beside app/
    std::string dataDir;  // player data; "" = $XDG_DATA_HOME/lumo or ~/.local/share/lumo
    std::string lang;     // device language the game sees; "" = from the environment
    bool offline = false;
    bool newVersion = false;
    std::set<std::string> installed;
    bool headless = false;
    long frames = -1;  // run this many frames, then exit; -1 = until closed
    std::optional<long> seed;
    int windowWidth = 0;
    int windowHeight = 0;
    std::string script;
    std::string shots;
    std::string preview;
    std::string startAt = "start";
    int stage = 1;
    int quest = 1;
    bool help = false;
    bool stats = false;
    // --reduced-motion on|off: stored for this and every later run; unset leaves the stored choice.
    std::optional<bool> reducedMotion;
};

// Parses argv; on an error returns nothing and sets `error` to one line naming the option.
[[nodiscard]] std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
[[nodiscard]] const char* helpText();

}  // namespace app
