#include <gtest/gtest.h>

#include <string>

#include "app/Script.h"

namespace {

TEST(ScriptTest, AWaitIsOneEntryLastingItsFrames) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "wait 1000000\n";
    text += "wait 0\ntap 10 20\n";
    std::string error;
    const auto frames = app::parseScriptText(text, "run.txt", error);
    ASSERT_TRUE(frames.has_value()) << error;
    // Ten waits, the zero wait as one frame, then the tap's two frames (down, then up).
    ASSERT_EQ(frames->size(), 13u);
    long total = 0;
    for (const app::ScriptFrame& f : *frames) total += f.frames;
    EXPECT_EQ(total, 10'000'000L + 1 + 2);
    EXPECT_EQ((*frames)[0].frames, 1'000'000);
    EXPECT_EQ((*frames)[0].line, 1);
    EXPECT_TRUE((*frames)[0].touches.empty());
    EXPECT_EQ((*frames)[11].touches.size(), 1u);
}

}  // namespace
