/*
 * Turns a text script into a list of entries and plays them into the platform frame by frame.
 * parseScript reads the file under a size limit and passes it to parseScriptText, which checks a
 * line completely before going on and gives up the whole list at the first error. ScriptRunner
 * then takes one entry at a time: beforeTick injects input and requests the shot, and afterPresent
 * reports how that shot went. The two must be called in that order around each frame, as they
 * share shotPending_ and next_.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/scene/Director.h"
#include "engine/services/Files.h"

namespace app {

namespace {

// Runs of spaces or tabs give no empty words, so each word has a first character; a blank line
// gives an empty list.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole word must be a number: "12px" stops before the end and is refused. The finite check is
// needed because from_chars also accepts "inf" and "nan".
bool number(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc{} && p == end && std::isfinite(out);
}

// "1.5" fails because parsing stops at the point, and "-1" parses but fails the range. `out` may
// have been written even when this returns false.
bool count(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc{} && p == end && out >= 0 && out <= 1000000;
}

// Shot names stay inside the shots folder: no separators, no leading dot.
bool safeName(const std::string& s) {
    if (s.empty() || s[0] == '.' || s.size() > 120) return false;
    // The cast matters: isalnum is undefined for negative values, which bytes above 127 are where
    // char is signed.
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// Splits UTF-8 by the lead byte: C3 A9 is one piece of two bytes, since C3 >> 5 is 6. A stray
// continuation byte counts as one, so the loop still moves on.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut short by the end of the text yields just the bytes that are left.
        len = std::min(len, text.size() - i);
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

std::optional<std::vector<ScriptFrame>> parseScriptText(const std::string& text, const std::string& name,
                                                        std::string& error) {
    std::vector<ScriptFrame> frames;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Returns nullopt so that callers can write `return fail(...)`; the line number is the one
    // being read at that moment.
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    auto tooLong = [&] {
        return fail("the script runs past " + std::to_string(kMaxScriptFrames) +
                    " frames here, expected at most that in all");
    };
    using engine::TouchPhase;
    int64_t total = 0;  // frames of the entries so far
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.size() > kMaxScriptLineBytes)
            return fail("a line of " + std::to_string(line.size()) + " bytes, expected at most " +
                        std::to_string(kMaxScriptLineBytes));
        // Needed for `text`, which uses the raw line and would otherwise type the carriage return
        // of a CRLF file.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> w = words(line);
        // Only a line whose first word starts with '#' is a comment; "tap 1 2 # x" has too many
        // words and is refused.
        if (w.empty() || w[0][0] == '#') continue;
        const std::string& cmd = w[0];
        const size_t before = frames.size();
        // The reference lasts only until the next push_back, so use it before adding another
        // entry.
        auto frame = [&]() -> ScriptFrame& {
            frames.push_back(ScriptFrame{});
            frames.back().line = lineNo;
            return frames.back();
        };
        if (cmd == "tap") {
            engine::Vec2 p;
            if (w.size() != 3 || !number(w[1], p.x) || !number(w[2], p.y))
                return fail("expected 'tap X Y' with two numbers");
            // Press and lift are separate entries, so the game gets a tick between them and a tap
            // takes two frames.
            frame().touches.push_back({TouchPhase::Began, p});
            frame().touches.push_back({TouchPhase::Ended, p});
        } else if (cmd == "drag") {
            engine::Vec2 a, b;
            int steps = 0;
            if (w.size() != 6 || !number(w[1], a.x) || !number(w[2], a.y) || !number(w[3], b.x) ||
                !number(w[4], b.y) || !count(w[5], steps) || steps < 1 || steps > kMaxDragSteps)
                return fail(
                    "expected 'drag X1 Y1 X2 Y2 STEPS' with four numbers and a step count from 1 to " +
                    std::to_string(kMaxDragSteps));
            // Checked before the entries are made, counting the press and the lift: at 995000
            // frames, a drag of 5000 steps would reach 1000002 and is refused.
            if (total + steps + 2 > kMaxScriptFrames) return tooLong();
            frame().touches.push_back({TouchPhase::Began, a});
            for (int i = 1; i <= steps; ++i) {
                // t ends at 1, so the last move already reaches the target: from x 0 to 100 in 4
                // steps, the moves are at 25, 50, 75 and 100, then the lift at 100.
                const float t = float(i) / float(steps);
                frame().touches.push_back({TouchPhase::Moved, a + (b - a) * t});
            }
            frame().touches.push_back({TouchPhase::Ended, b});
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            // A finger held over frames: a pressed button can be seen (and shot) before it lifts.
            engine::Vec2 p;
            if (w.size() != 3 || !number(w[1], p.x) || !number(w[2], p.y))
                return fail("expected '" + cmd + " X Y' with two numbers");
            const TouchPhase phase = cmd == "down"   ? TouchPhase::Began
                                     : cmd == "move" ? TouchPhase::Moved
                                                     : TouchPhase::Ended;
            frame().touches.push_back({phase, p});
        } else if (cmd == "wait") {
            int n = 0;
            if (w.size() != 2 || !count(w[1], n)) return fail("expected 'wait FRAMES' with a frame count");
            // `wait 0` still lasts one frame. With 0 here the runner's waiting_ would become -1
            // and done() would never be true.
            frame().frames = std::max(n, 1);
        } else if (cmd == "shot") {
            if (w.size() < 2 || w.size() > 3 || !safeName(w[1]))
                return fail(
                    "expected 'shot NAME [WxH]' with a file name of letters, digits, '_', '-' or '.'");
            ScriptFrame& f = frame();
            f.shot = w[1];
            // The length test comes first because size() - 4 would wrap on a shorter name. The
            // match is case-sensitive: "a.PNG" becomes "a.PNG.png".
            if (f.shot.size() < 4 || f.shot.compare(f.shot.size() - 4, 4, ".png") != 0) f.shot += ".png";
            if (w.size() == 3) {
                // Splits at the first 'x'; in "360x5x6" the rest, "5x6", is not a count and is
                // refused.
                const size_t x = w[2].find('x');
                if (x == std::string::npos || !count(w[2].substr(0, x), f.shotWidth) ||
                    !count(w[2].substr(x + 1), f.shotHeight) || f.shotWidth < 1 || f.shotHeight < 1 ||
                    f.shotWidth > 8192 || f.shotHeight > 8192)
                    return fail("expected the shot size as WxH in pixels, e.g. 360x568");
            }
        } else if (cmd == "key") {
            engine::KeyEvent k;
            if (w.size() != 2) return fail("expected 'key NAME' with a letter, Backspace, Escape or Enter");
            if (w[1] == "Backspace")
                k.code = engine::KeyCode::Backspace;
            else if (w[1] == "Escape")
                k.code = engine::KeyCode::Escape;
            else if (w[1] == "Enter")
                k.code = engine::KeyCode::Enter;
            else if (w[1].size() == 1 && std::isalpha(static_cast<unsigned char>(w[1][0]))) {
                k.code = engine::KeyCode::Character;
                k.text = w[1];
            } else {
                return fail("expected 'key NAME' with a letter, Backspace, Escape or Enter, got '" + w[1] +
                            "'");
            }
            frame().keys.push_back(k);
        } else if (cmd == "text") {
            // Cut from the raw line, because words() would lose the inner spaces. Only whitespace
            // can precede the command, so the first match is the command itself. Trailing spaces
            // are typed too.
            const size_t at = line.find("text") + 4;
            std::string s = line.substr(at);
            const size_t first = s.find_first_not_of(" \t");
            s = first == std::string::npos ? "" : s.substr(first);
            if (s.empty()) return fail("expected 'text STRING' with something to type");
            // All characters go into one entry, so the whole string is typed in a single frame.
            for (std::string& c : characters(s))
                frame().keys.push_back({engine::KeyCode::Character, std::move(c)});
        } else {
            return fail("unknown command '" + cmd +
                        "' (expected tap, drag, down, move, up, wait, shot, key or text)");
        }
        // Adds only what this line appended, and a wait counts with its full length.
        for (size_t k = before; k < frames.size(); ++k) total += frames[k].frames;
        if (total > kMaxScriptFrames) return tooLong();
    }
    return frames;
}

std::optional<std::vector<ScriptFrame>> parseScript(const std::string& path, std::string& error) {
    // Never a FIFO, a device or a folder, and never more than the limit: all of it is read first.
    const engine::Files::Read read = engine::Files::readRegularFile(path, kMaxScriptBytes);
    if (!read) {
        error = path + ": cannot read the script: " + (read.missing ? std::string("no such file") : read.why);
        return std::nullopt;
    }
    return parseScriptText(std::string(read.bytes.begin(), read.bytes.end()), path, error);
}

// An entry acts on its first frame and then only holds: `wait 3` sets waiting_ to 2, and the next
// two calls just count it down.
void ScriptRunner::beforeTick(engine::SdlPlatform& platform, engine::Director& director) {
    if (done()) return;
    if (waiting_ > 0) {
        --waiting_;
        shotPending_ = false;
        return;
    }
    const ScriptFrame& f = frames_[next_++];
    waiting_ = f.frames - 1;
    for (const auto& t : f.touches) platform.injectTouch(director, t.phase, 0, t.location);
    for (const auto& k : f.keys) platform.injectKey(director, k);
    shotPending_ = !f.shot.empty();
    if (shotPending_) platform.requestScreenshot(shotsDir_ + "/" + f.shot, f.shotWidth, f.shotHeight);
}

// Call this even when done() is already true, as it is after beforeTick has taken a final
// one-frame shot, or that shot's failure is lost. next_ - 1 is the entry just played, since
// beforeTick has moved next_ past it.
bool ScriptRunner::afterPresent(engine::SdlPlatform& platform) {
    if (!shotPending_) return true;
    shotPending_ = false;
    if (platform.lastScreenshotOk())
        engine::logTagged(engine::LogLevel::Info, "lumo", "script: wrote %s",
                          frames_[next_ - 1].shot.c_str());
    return platform.lastScreenshotOk();
}

}  // namespace app
