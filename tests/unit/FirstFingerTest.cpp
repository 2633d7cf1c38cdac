// The browser's pointers: with several fingers (or a finger and the mouse) down, only the first one
// plays; its events become engine touches, the others' are dropped, even after it lifts, until a
// pointer starts afresh with nothing playing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/web/FirstFinger.h"

namespace {

using engine::FirstFinger;
using engine::TouchPhase;
constexpr long kMouse = FirstFinger::kMouse;
constexpr auto B = TouchPhase::Began, M = TouchPhase::Moved, E = TouchPhase::Ended, C = TouchPhase::Cancelled;

struct Step {
    long pointer;
    TouchPhase phase;
    bool plays;  // whether it becomes an engine touch
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

const Case kCases[] = {
    {"a second finger is ignored while the first plays, and after it lifts",
     {{7, B, true},
      {9, B, false},
      {9, M, false},
      {7, M, true},
      {9, E, false},
      {7, M, true},
      {7, E, true},
      {9, M, false},
      {9, E, false},
      {4, B, true},
      {4, E, true}}},
    {"the second finger lifting first changes nothing",
     {{1, B, true}, {2, B, false}, {2, E, false}, {1, M, true}, {1, E, true}}},
    {"a cancelled finger frees the play",
     {{3, B, true}, {5, B, false}, {3, C, true}, {3, M, false}, {5, B, true}, {5, E, true}}},
    {"the mouse waits for a finger, and a finger for the mouse",
     {{0, B, true},
      {kMouse, B, false},
      {kMouse, M, false},
      {0, E, true},
      {kMouse, B, true},
      {0, B, false},
      {kMouse, M, true},
      {0, E, false},
      {kMouse, E, true}}},
    {"moves and ends of a pointer that never began are dropped",
     {{6, M, false}, {6, E, false}, {kMouse, M, false}, {kMouse, E, false}, {6, B, true}}},
};

TEST(FirstFingerTest, OnlyTheFirstPointerDownPlays) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        FirstFinger pointers;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const std::optional<TouchPhase> routed = pointers.route(step.pointer, step.phase);
            EXPECT_EQ(routed.has_value(), step.plays);
            EXPECT_EQ(routed.value_or(step.phase), step.phase);
        }
    }
}

}  // namespace
