#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/input/KeyEvent.h"
#include "engine/input/Touch.h"

namespace engine {
class Director;
class SdlPlatform;
}  // namespace engine

namespace app {

// One frame of a script: the input it injects and the shot it takes of the frame drawn.
struct ScriptFrame {
    struct TouchInput {
        engine::TouchPhase phase;
        engine::Vec2 location;
    };
    std::vector<TouchInput> touches;
    std::vector<engine::KeyEvent> keys;
    std::string shot;  // file name (NAME.png), "" for none
    int shotWidth = 0;
    int shotHeight = 0;
    int line = 0;
    int frames = 1;  // how many frames it lasts: a `wait N` is one entry, not N
};

// What a script may hold, far beyond any real one (the longest in docs/screens is 2 KiB, runs 737
// frames and drags in 22 steps): a larger file, a longer line, a drag of more steps or a script of
// more frames in all is refused before anything runs.
inline constexpr uint64_t kMaxScriptBytes = uint64_t(1) << 20;
inline constexpr size_t kMaxScriptLineBytes = 4096;
inline constexpr int kMaxDragSteps = 10000;
inline constexpr int64_t kMaxScriptFrames = 1000000;  // about 4.6 hours at 60 frames a second

// A line-based script, in design units with the origin at the bottom left:
//   tap X Y | drag X1 Y1 X2 Y2 STEPS | down X Y | move X Y | up X Y | wait FRAMES | shot NAME [WxH] | key
//   NAME | text STRING
// '#' starts a comment line; blank lines are skipped. Every command takes at least one frame.
// Parsing reads the whole file first, so a malformed line stops the run before anything happens;
// `error` is "FILE:LINE: what was expected" ("FILE: ..." when the file itself is refused: not a
// regular file, or over kMaxScriptBytes).
[[nodiscard]] std::optional<std::vector<ScriptFrame>> parseScript(const std::string& path,
                                                                  std::string& error);
[[nodiscard]] std::optional<std::vector<ScriptFrame>> parseScriptText(const std::string& text,
                                                                      const std::string& name,
                                                                      std::string& error);

// Plays parsed entries, each for its number of frames.
class ScriptRunner {
public:
    ScriptRunner(std::vector<ScriptFrame> frames, std::string shotsDir)
        : frames_(std::move(frames)), shotsDir_(std::move(shotsDir)) {}
    [[nodiscard]] bool done() const { return next_ >= frames_.size() && waiting_ == 0; }
    // Before the frame's tick: injects its input and asks for its shot (taken at present).
    void beforeTick(engine::SdlPlatform& platform, engine::Director& director);
    // After present: false when the shot of this frame could not be written (logged).
    bool afterPresent(engine::SdlPlatform& platform);

private:
    std::vector<ScriptFrame> frames_;
    std::string shotsDir_;
    size_t next_ = 0;
    int waiting_ = 0;  // frames of the last entry still to run
    bool shotPending_ = false;
};

}  // namespace app
