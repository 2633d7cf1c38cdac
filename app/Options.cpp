/*
 * Turns the command line into an Options value in one pass from left to right. A flag sets its
 * field directly; an option with a value fetches the next argument through a local helper, and
 * numbers and sizes go through two strict parsers that accept no leftover text. The first bad
 * argument ends the pass with a message in error and no Options. When an option is repeated the
 * last value wins, except that --installed adds to its set.
 */
#include "app/Options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace app {

namespace {

// Succeeds only if the whole text is a number in long's range: "12" and "-5" pass, "12a", "+5" and
// " 12" fail. On failure out may already hold the leading part (12 for "12a"), so callers must
// look at the result first.
bool parseLong(std::string_view text, long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && p == end && !text.empty();
}

// Splits at the first x, so "450x710" gives 450 and 710, while "450x710x2" fails because "710x2"
// is not a number. w and h are written only on success.
bool parseSize(std::string_view text, int& w, int& h) {
    const size_t x = text.find('x');
    long lw = 0, lh = 0;
    if (x == std::string_view::npos || !parseLong(text.substr(0, x), lw) ||
        !parseLong(text.substr(x + 1), lh))
        return false;
    // Checked while still long, so the casts to int below cannot lose anything.
    if (lw < 16 || lh < 16 || lw > 16384 || lh > 16384) return false;
    w = int(lw);
    h = int(lh);
    return true;
}

}  // namespace

// A string literal, so the pointer stays valid for the whole run and must not be freed. A new
// option needs a line here as well as a branch in parseOptions.
const char* helpText() {
    return "usage: lumo [options]\n"
           "  --help                 this list\n"
           "  --assets DIR           asset root (default: the build's assets folder)\n"
           "  --data-dir DIR         player data folder (default: $XDG_DATA_HOME/lumo or "
           "~/.local/share/lumo)\n"
           "  --lang LOCALE          device language the game sees: ja, de_DE, zh_TW, zh-Hans, ko, en, ...\n"
           "  --offline              the host reports no network\n"
           "  --new-version          the host reports a newer version in the store\n"
           "  --installed A,B        titles the host reports installed (Alder, Birch)\n"
           "  --headless             no window (offscreen rendering, silent audio); needs no display\n"
           "  --frames N             run N frames, then exit 0\n"
           "  --seed N               seed the random sources (repeatable runs)\n"
           "  --window WxH           window size in pixels (default 450x710; headless 720x1136)\n"
           "  --script FILE          run a script of taps, drags, waits, keys, text and shots, then exit\n"
           "  --shots DIR            where a script's shots are written (default: the current folder)\n"
           "  --preview LAYOUT.csb   show one layout, its timeline played once (asset path or file)\n"
           "  --start-at SCENE       first scene: start, stage, quest, game (with --stage S --quest Q)\n"
           "  --stage S              stage for --start-at (default 1)\n"
           "  --quest Q              quest for --start-at (default 1)\n"
           "  --stats                show the frame statistics overlay (F3 toggles it)\n"
           "  --reduced-motion on|off  shakes, flights and fades become instant changes (stored)\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as this option's value. Moving i past it keeps the loop from
        // reading it as an option, so "--seed -5" works.
        auto value = [&](const char*& out) -> bool {
            if (i + 1 >= argc) {
                error = std::string(arg) + ": expected a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long n = 0;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a bad argument later still fails the parse.
            o.help = true;
        } else if (arg == "--offline") {
            o.offline = true;
        } else if (arg == "--new-version") {
            o.newVersion = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--stats") {
            o.stats = true;
        } else if (arg == "--reduced-motion") {
            if (!value(v)) return std::nullopt;
            const std::string_view choice = v;
            if (choice != "on" && choice != "off") {
                error = "--reduced-motion: expected on or off, got '" + std::string(choice) + "'";
                return std::nullopt;
            }
            o.reducedMotion = choice == "on";
        } else if (arg == "--assets") {
            if (!value(v)) return std::nullopt;
            o.assets = v;
        } else if (arg == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = v;
        } else if (arg == "--lang") {
            if (!value(v)) return std::nullopt;
            o.lang = v;
        } else if (arg == "--installed") {
            if (!value(v)) return std::nullopt;
            std::string_view list = v;
            // "A,,B" yields A and B: empty names are dropped, and the set removes duplicates.
            // Without a comma find returns npos, substr takes the rest and the loop breaks.
            while (!list.empty()) {
                const size_t comma = list.find(',');
                const std::string_view name = list.substr(0, comma);
                if (!name.empty()) o.installed.emplace(name);
                if (comma == std::string_view::npos) break;
                list.remove_prefix(comma + 1);
            }
        } else if (arg == "--frames") {
            if (!value(v)) return std::nullopt;
            // Negative counts are refused, so the -1 for no limit can come only from the default.
            if (!parseLong(v, n) || n < 0) {
                error = "--frames: expected a number of frames, got '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (arg == "--seed") {
            if (!value(v)) return std::nullopt;
            // Any long is accepted, 0 and negatives included; the optional tells seed 0 from no
            // seed.
            if (!parseLong(v, n)) {
                error = "--seed: expected a whole number, got '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.seed = n;
        } else if (arg == "--window") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, o.windowWidth, o.windowHeight)) {
                error = "--window: expected WxH in pixels (e.g. 450x710), got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--script") {
            if (!value(v)) return std::nullopt;
            o.script = v;
        } else if (arg == "--shots") {
            if (!value(v)) return std::nullopt;
            o.shots = v;
        } else if (arg == "--preview") {
            if (!value(v)) return std::nullopt;
            o.preview = v;
        } else if (arg == "--start-at") {
            if (!value(v)) return std::nullopt;
            o.startAt = v;
        } else if (arg == "--stage" || arg == "--quest") {
            if (!value(v)) return std::nullopt;
            // The upper bound also makes the cast to int below exact.
            if (!parseLong(v, n) || n < 1 || n > 100000) {
                error = std::string(arg) + ": expected a number from 1, got '" + std::string(v) + "'";
                return std::nullopt;
            }
            (arg == "--stage" ? o.stage : o.quest) = int(n);
        } else {
            error = "unknown option '" + std::string(arg) + "' (see lumo --help)";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
