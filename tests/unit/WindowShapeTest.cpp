/*
 * Checks how keepShape() corrects a resized window to the game's 720 by 1136 shape, using a table
 * of sizes before and after the resize.
 */
#include <gtest/gtest.h>

#include "engine/platform/sdl/WindowShape.h"

using engine::keepShape;
using engine::WindowSize;

TEST(WindowShapeTest, TheSideMovedMoreLeadsAndTheScreenBoundsTheResult) {
    constexpr WindowSize kGame{720, 1136};
    struct Case {
        const char* what;
        WindowSize before, after, bounds, expected;
    };
    // Empty bounds set no limit. In the fourth case the width grew by 10 and the height by 290, so
    // the height leads: 1000 * 720 / 1136 gives 634. With a 1000 pixel limit the width comes out
    // as 633, whose height is 999.
    const Case kCases[] = {
        {"wider only: the height follows", {450, 710}, {600, 710}, {}, {600, 947}},
        {"taller only: the width follows", {450, 710}, {450, 900}, {}, {570, 900}},
        {"narrower: the height follows", {450, 710}, {300, 710}, {}, {300, 473}},
        {"both, the height more", {450, 710}, {460, 1000}, {}, {634, 1000}},
        {"already in shape, to a pixel", {450, 710}, {360, 568}, {}, {360, 568}},
        {"one pixel off is in shape", {450, 710}, {361, 568}, {}, {361, 568}},
        {"too tall for the screen: both shrink", {450, 710}, {900, 710}, {1920, 1000}, {633, 999}},
        {"never narrower than 180", {450, 710}, {100, 710}, {}, {180, 284}},
        {"nothing to go by", {450, 710}, {0, 0}, {}, {0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const WindowSize got = keepShape(c.before, c.after, kGame, c.bounds);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}
