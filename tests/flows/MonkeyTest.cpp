// Random taps and drags over the whole game from the start scene, with purchases completing at random
// moments. After every frame a ledger kept here, outside the game, explains the change of the coin
// balance from what the player could see and hear in that frame; an unexplained change, a negative
// balance, a logged error, a crash or a leak (the sanitizers) fails the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyEvent.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/data/GameData.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/quiz/GameScene.h"
#include "tests/support/GameDriver.h"

namespace {

constexpr std::string_view kHintSound = "sound/Hint.wav";           // a reveal or a pass was asked for
constexpr std::string_view kResultSound = "sound/ResultLayer.wav";  // a result dialog opened
constexpr std::string_view kAchievementSound = "sound/AchievementBtn.wav";  // a tier was paid

// What one frame showed: new effects, new message boxes, host calls.
struct FrameEvents {
    std::vector<std::string> effects;
    std::vector<std::string> messages;
    // Used in the failure report only; allowedDeltas does not look at the host calls.
    std::vector<std::string> hostCalls;

    [[nodiscard]] std::string describe() const {
        std::ostringstream out;
        out << "effects [";
        for (const auto& e : effects) out << ' ' << e;
        out << " ] messages [";
        for (const auto& m : messages) out << " \"" << m << '"';
        out << " ] host calls [";
        for (const auto& c : hostCalls) out << ' ' << c;
        out << " ]";
        return out.str();
    }
};

// The first whole number in a message ("Received 945 coins", "[Alder]をダウンロードして、150ゴールドゲット").
bool numberIn(const std::string& text, int& value) {
    // Works on bytes. In UTF-8 the bytes of a non-ASCII character are all above the digits' range,
    // so Japanese text cannot be mistaken for a number.
    for (size_t i = 0; i < text.size(); ++i) {
        // Reading stops at the first non-digit, so "1,725" would give 1. When there is no digit at
        // all, `value` keeps what the caller put in it.
        if (text[i] < '0' || text[i] > '9') continue;
        long long v = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 1'000'000'000; ++i)
            v = v * 10 + (text[i] - '0');
        value = static_cast<int>(v);
        return true;
    }
    return false;
}

// The coin changes that the events of one frame allow, all together:
//   every message with a number credits it (purchases, the video reward, like, share, downloads);
//   each hint sound: nothing (refused, or charged and refunded on a full answer area), -30 or -200;
//   each result sound: nothing (solved before) or +5 (first clear);
//   each achievement sound: +100, +30 or +60.
std::set<long long> allowedDeltas(const FrameEvents& events) {
    // Starting from the single sum 0 means that a frame without coin events allows no change at
    // all.
    std::set<long long> sums{0};
    // Replaces the set with every old sum plus every choice. A hint and a result sound in one
    // frame turn {0} into {0, -30, -200} and then into {0, 5, -30, -25, -200, -195}.
    auto add = [&sums](std::initializer_list<long long> choices) {
        std::set<long long> next;
        for (long long s : sums)
            for (long long c : choices) next.insert(s + c);
        sums = std::move(next);
    };
    for (const std::string& m : events.messages) {
        int n = 0;
        // A number is not optional: 0 is not among the choices, so the message and its credit must
        // arrive between the same two checks. A message without a number leaves the sums alone.
        if (numberIn(m, n)) add({n});
    }
    for (const std::string& e : events.effects) {
        if (e == kHintSound) add({0, -30, -200});
        if (e == kResultSound) add({0, 5});
        if (e == kAchievementSound) add({100, 30, 60});
    }
    return sums;
}

// Looks only at the scene's direct children and takes the first that matches. The name goes into
// reports and the summary; the coin rules do not depend on it.
std::string sceneName(engine::Scene* scene) {
    if (!scene) return "none";
    for (engine::Node* child : scene->children()) {
        if (dynamic_cast<StartScene*>(child)) return "start";
        if (dynamic_cast<StageScene*>(child)) return "stage list";
        if (dynamic_cast<QuestScene*>(child)) return "quest grid";
        if (dynamic_cast<GameScene*>(child)) return "board";
    }
    return "other";
}

using test::centre;
using test::picture;

// Buttons that lead out of a dialog or a scene; the monkey presses one now and then so that it does
// not spend the whole run behind one dialog.
bool isWayOut(const std::string& path) {
    // Matches any part of the path, so one entry covers the language variants: "CloseBtn" finds
    // both "CloseBtnEN.png" and "CloseBtnJP.png".
    for (const char* part : {"BackBtn", "CloseBtn", "MsgCloceBtn", "Btn_esc"})
        if (path.find(part) != std::string::npos) return true;
    return false;
}
// Names are compared whole, and someNode applies this test to sprites only; image buttons are
// judged by their picture.
bool isWayOutName(const std::string& name) {
    return name == "NoBtn" || name == "YesBtn" || name == "Btn_back" || name == "Btn_next" ||
           name == "Btn_esc";
}

// Drives the game and keeps the ledger. run() picks actions through act(), and each action ends in
// checkFrame(), which takes the new events, works out the allowed changes and compares them with
// the real balance. Any new kind of action must call checkFrame() after each step it makes, or the
// events of several steps are judged together and a wrong change is harder to spot.
class Monkey {
public:
    // One seed feeds both the action choices and the game's own randomness, so a run can be
    // repeated. The baselines are taken after the driver is built, which keeps sounds and message
    // boxes from its start-up out of the first frame's ledger.
    explicit Monkey(unsigned seed) : random_(seed), driver_(options(seed)) {
        coins_ = data().getUserCoin();
        audioSeen_ = driver_.audio().records().size();
        boxesSeen_ = driver_.messageBoxes().size();
    }

    void run(int actions) {
        // A fatal failure inside checkFrame() returns from that method only, so the loop has to
        // look for it here. Logged errors are non-fatal and do not stop the run.
        for (int i = 0; i < actions && !::testing::Test::HasFatalFailure(); ++i) {
            act(i);
            if (i % 100 == 99) checkErrors();
        }
        checkErrors();
    }

    [[nodiscard]] std::string summary() const {
        std::ostringstream out;
        out << frames_ << " frames, coins " << coins_ << ", changes " << changes_ << ", scenes seen:";
        for (const auto& s : scenesSeen_) out << ' ' << s;
        return out.str();
    }

private:
    static test::GameDriverOptions options(unsigned seed) {
        test::GameDriverOptions o;
        o.randomSeed = static_cast<long>(seed);
        return o;
    }
    GameData& data() { return *GameData::getInstance(); }
    test::HeadlessHarness& harness() { return driver_.harness(); }

    // Both ends are included, and `lo` must not exceed `hi`.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    engine::Vec2 anywhere() {
        // Braces evaluate from left to right, so x is always drawn before y and a seed gives the
        // same points.
        return {static_cast<float>(uniform(0, 719)), static_cast<float>(uniform(0, 1135))};
    }

    void note(std::string action) {
        recent_.push_back(std::move(action));
        // Keeps the last 12 actions, enough for the trail printed with a failure.
        if (recent_.size() > 12) recent_.pop_front();
    }

    // A visible sprite or image button of the running scene, or nothing.
    engine::Node* someNode(bool wayOutOnly) {
        std::vector<engine::Node*> nodes;
        std::vector<engine::Sprite*> sprites;
        test::collect(driver_.runningScene(), sprites, test::Hidden::Skipped);
        for (engine::Sprite* s : sprites) {
            // With `wayOutOnly` a sprite qualifies by its picture or its name; otherwise all
            // visible sprites are candidates, including those that are not buttons.
            if (!wayOutOnly || isWayOut(picture(s)) || isWayOutName(s->name())) nodes.push_back(s);
        }
        std::vector<engine::ImageButton*> buttons;
        test::collect(driver_.runningScene(), buttons, test::Hidden::Skipped);
        for (engine::ImageButton* b : buttons) {
            if (!wayOutOnly || isWayOut(picture(b->normalImage()))) nodes.push_back(b);
        }
        // Without this exit an empty list would ask for a number between 0 and -1, which the
        // distribution does not allow.
        if (nodes.empty()) return nullptr;
        return nodes[static_cast<size_t>(uniform(0, static_cast<int>(nodes.size()) - 1))];
    }

    static std::string label(engine::Node* n) {
        // The name comes first, then the picture. The last line relies on someNode() returning
        // nothing but image buttons and sprites.
        if (!n->name().empty()) return n->name();
        if (auto* b = dynamic_cast<engine::ImageButton*>(n)) return picture(b->normalImage());
        return picture(dynamic_cast<engine::Sprite*>(n));
    }

    void tapAt(engine::Vec2 p, const std::string& why) {
        std::ostringstream what;
        what << "tap " << why << " at (" << int(p.x) << ", " << int(p.y) << ")";
        // Noted before the tap, so that a failure report includes the action that caused it.
        note(what.str());
        driver_.tap(p);
        checkFrame();
    }

    void act(int index) {
        // The roll splits the actions: 0-29 tap anywhere, 30-79 tap a node, 80-89 drag, 90-92
        // press a key, 93-95 complete the host's work, 96-99 wait.
        const int roll = uniform(0, 99);
        // Actions 249, 499, 749 and so on have an even chance of looking for a way out. If none is
        // visible, the roll drawn above decides as usual.
        if (index % 250 == 249 && uniform(0, 1) == 0) {
            if (engine::Node* out = someNode(true)) return tapAt(centre(out), "a way out, " + label(out));
        }
        if (roll < 30) return tapAt(anywhere(), "anywhere");
        if (roll < 80) {
            if (engine::Node* n = someNode(false)) {
                // Centre and label are read before the tap, which may remove the node.
                return tapAt(centre(n), label(n));
            }
            return tapAt(anywhere(), "anywhere");
        }
        if (roll < 90) {
            const engine::Vec2 from = anywhere();
            // Half of the drags end anywhere, the other half keep x and run straight up or down.
            const engine::Vec2 to =
                uniform(0, 1) ? anywhere() : engine::Vec2{from.x, static_cast<float>(uniform(0, 1135))};
            const int steps = uniform(1, 8);
            std::ostringstream what;
            what << "drag (" << int(from.x) << ", " << int(from.y) << ") to (" << int(to.x) << ", "
                 << int(to.y) << ") in " << steps;
            note(what.str());
            harness().touchDown(from.x, from.y);
            checkFrame();
            for (int s = 1; s <= steps; ++s) {
                // Runs evenly up to 1: with 4 steps it is 0.25, 0.5, 0.75 and 1, so the last move
                // already lies on the release point.
                const float t = static_cast<float>(s) / static_cast<float>(steps);
                harness().touchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
                checkFrame();
            }
            harness().touchUp(to.x, to.y);
            checkFrame();
            return;
        }
        if (roll < 93) {
            engine::KeyEvent key;
            // 0 to 25 are the letters A to Z, 26 is Backspace, 27 is Escape, and both 28 and 29
            // are Enter.
            const int which = uniform(0, 29);
            if (which < 26) {
                key.code = engine::KeyCode::Character;
                key.text = std::string(1, static_cast<char>('A' + which));
            } else {
                key.code = which == 26   ? engine::KeyCode::Backspace
                           : which == 27 ? engine::KeyCode::Escape
                                         : engine::KeyCode::Enter;
            }
            // Keys without text are noted by their draw, so "key 27" in a report means Escape.
            note("key " + (key.text.empty() ? std::to_string(which) : key.text));
            harness().key(key);
            checkFrame();
            return;
        }
        if (roll < 96) {
            note("the host completes what waits");
            driver_.completeHost();
            checkFrame();
            return;
        }
        const int frames = uniform(1, 40);
        note("wait " + std::to_string(frames) + " frames");
        // Checked after every step, so a late change is set against the events of its own frame
        // and not of the whole wait.
        for (int f = 0; f < frames; ++f) {
            driver_.step();
            checkFrame();
        }
    }

    FrameEvents takeEvents() {
        FrameEvents e;
        const auto& audio = driver_.audio().records();
        // The cursor also moves past records that are not effects, so each record is looked at
        // once. These lists must only grow while the monkey runs.
        for (; audioSeen_ < audio.size(); ++audioSeen_)
            if (audio[audioSeen_].call == engine::RecordingAudio::Call::PlayEffect)
                e.effects.push_back(audio[audioSeen_].path);
        const auto& boxes = driver_.messageBoxes();
        for (; boxesSeen_ < boxes.size(); ++boxesSeen_) e.messages.push_back(boxes[boxesSeen_].text);
        for (const host::HostCall& c : driver_.host().calls()) e.hostCalls.push_back(c.name);
        // Host calls have no cursor; clearing them here is what limits the next frame to its own
        // calls.
        driver_.host().clearCalls();
        return e;
    }

    void checkFrame() {
        ++frames_;
        const FrameEvents events = takeEvents();
        const int now = data().getUserCoin();
        const std::string scene = sceneName(driver_.runningScene());
        scenesSeen_.insert(scene);
        ASSERT_GE(now, 0) << "negative coins at frame " << frames_;
        const long long delta = static_cast<long long>(now) - coins_;
        if (delta != 0) ++changes_;
        const std::set<long long> allowed = allowedDeltas(events);
        // A fall from 200 to 170 passes if a hint sound played, since -30 is allowed, but fails in
        // a frame without events, where only 0 is.
        if (!allowed.contains(delta)) {
            std::ostringstream report;
            report << "unexplained coin change at frame " << frames_ << " on the " << scene << ": " << coins_
                   << " -> " << now << " (" << (delta > 0 ? "+" : "") << delta << "); " << events.describe()
                   << "\nlast actions:";
            for (const auto& a : recent_) report << "\n  " << a;
            FAIL() << report.str();
        }
        // Moved on only after the change was accepted, so each frame is measured from the last
        // explained balance.
        coins_ = now;
    }

    void checkErrors() {
        const std::vector<std::string> errors = harness().errors();
        if (!errors.empty()) {
            std::ostringstream report;
            report << errors.size() << " errors logged by frame " << frames_
                   << ", the first: " << errors.front() << "\nlast actions:";
            for (const auto& a : recent_) report << "\n  " << a;
            ADD_FAILURE() << report.str();
        }
        // Emptied so that the next check does not report the same errors again.
        harness().clearLog();
    }

    // Members are initialised in this order, and the constructor body needs the driver ready
    // before it reads the baselines.
    std::mt19937 random_;
    test::GameDriver driver_;
    long long coins_ = 0;
    size_t audioSeen_ = 0;
    size_t boxesSeen_ = 0;
    long frames_ = 0;
    long changes_ = 0;
    std::set<std::string> scenesSeen_;
    std::deque<std::string> recent_;
};

bool longRuns() {
    // Only the exact value "1" selects the long run; unset or anything else keeps the short one.
    const char* v = std::getenv("LUMO_LONG_TESTS");
    return v && std::string_view(v) == "1";
}

class MonkeyTest : public ::testing::TestWithParam<unsigned> {
protected:
    // GameData is shared by the whole process, so its run state is reset before the next seed
    // starts.
    void TearDown() override { GameData::getInstance()->resetRunState(); }
};

TEST_P(MonkeyTest, RandomPlayKeepsEveryCoinExplained) {
    Monkey monkey(GetParam());
    monkey.run(longRuns() ? 100'000 : 4'000);
    // Also reached after a failed run, because run() merely stops early; the property goes into
    // GoogleTest's report file when one is written.
    RecordProperty("monkey", monkey.summary());
    std::cout << "seed " << GetParam() << ": " << monkey.summary() << "\n";
}

// Fixed seeds keep the runs repeatable; the seed is printed with each summary.
INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Values(1u, 20240611u, 987654321u));

}  // namespace
