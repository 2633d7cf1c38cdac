#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Script.h"

namespace {

namespace fs = std::filesystem;

TEST(ScriptTest, AWaitIsOneEntryLastingItsFrames) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += "wait 99999\n";
    text += "wait 0\ntap 10 20\n";
    std::string error;
    const auto frames = app::parseScriptText(text, "run.txt", error);
    ASSERT_TRUE(frames.has_value()) << error;
    // Ten waits, the zero wait as one frame, then the tap's two frames (down, then up).
    ASSERT_EQ(frames->size(), 13u);
    long total = 0;
    for (const app::ScriptFrame& f : *frames) total += f.frames;
    EXPECT_EQ(total, 999'990L + 1 + 2);
    EXPECT_EQ((*frames)[0].frames, 99'999);
    EXPECT_EQ((*frames)[0].line, 1);
    EXPECT_TRUE((*frames)[0].touches.empty());
    EXPECT_EQ((*frames)[11].touches.size(), 1u);
}

// A hostile script (the red team's 52 KB of `drag ... 1000000` lines reached 16 GB) stops at the
// line that goes over a limit, before anything is built for it.
TEST(ScriptTest, LimitsStopAScriptAtTheLineThatGoesOver) {
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* says;
    };
    std::string drags;
    for (int i = 0; i < 1300; ++i) drags += "drag 10 10 700 1100 1000000\n";
    std::string longRun;
    for (int i = 0; i < 110; ++i) longRun += "drag 10 10 700 1100 10000\n";  // 10,002 frames each
    std::string waits = "wait 1000000\n";
    const Case kCases[] = {
        {"a million drag steps", drags, 1, "step count from 1 to 10000"},
        {"a long line", "tap 1 1\n# " + std::string(5000, 'x') + "\n", 2,
         "a line of 5002 bytes, expected at most 4096"},
        {"past a million frames by drags", longRun, 100, "runs past 1000000 frames"},
        {"past a million frames by a wait", waits + "tap 1 1\n", 2, "runs past 1000000 frames"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(app::parseScriptText(c.text, "run.txt", error));
        EXPECT_EQ(error.find("run.txt:" + std::to_string(c.line) + ": "), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // At the limits it runs.
    std::string error;
    EXPECT_TRUE(
        app::parseScriptText("drag 1 1 2 2 10000\n" + std::string(4095, '#') + "\n", "run.txt", error))
        << error;
    EXPECT_TRUE(app::parseScriptText("wait 999998\ntap 1 1\n", "run.txt", error)) << error;
}

// What is not a script file is refused by name before a byte is read: a FIFO would block, a device
// would never end, and a folder read as empty ran nothing and exited 0.
TEST(ScriptTest, OnlyARegularFileOfAtMostAMebibyteIsReadAsAScript) {
    const fs::path dir = fs::temp_directory_path() / ("lumo-scriptfile-" + std::to_string(getpid()));
    fs::create_directories(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
    std::ofstream(dir / "big.txt").close();
    fs::resize_file(dir / "big.txt", 2 << 20);  // sparse
    std::ofstream(dir / "fine.txt") << "tap 1 2\n";
    struct Case {
        fs::path file;
        const char* says;
    };
    const Case kCases[] = {
        {dir / "folder", "is a directory, expected a regular file"},
        {dir / "fifo.txt", "is a FIFO, expected a regular file"},
        {"/dev/zero", "is a device, expected a regular file"},
        {dir / "big.txt", "is 2097152 bytes, expected at most 1048576"},
        {dir / "none.txt", "no such file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_FALSE(app::parseScript(c.file.string(), error));
        EXPECT_EQ(error, c.file.string() + ": cannot read the script: " + c.says);
    }
    std::string error;
    const auto fine = app::parseScript((dir / "fine.txt").string(), error);
    ASSERT_TRUE(fine) << error;
    EXPECT_EQ(fine->size(), 2u);
    fs::remove_all(dir);
}

}  // namespace
