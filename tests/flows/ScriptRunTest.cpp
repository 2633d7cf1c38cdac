// The built `lumo` executable, run as a player's script would run it: headless with shots, and under Xvfb.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Geometry.h"
#include "game/navigation/NavigationLayout.h"
#include "game/quiz/QuizLayout.h"

namespace fs = std::filesystem;

namespace {

// Runs the built executable through the shell and judges it by its exit status, its printed output
// and the pictures it writes. Most tests write a script into the fixture's temporary folder,
// append options to the command prefix from base() and pass the whole to run(), which hands back a
// ProcessResult. Shots are then compared byte for byte or decoded and examined pixel by pixel. Bad
// input is expected to end with status 2 and a message naming its cause.
struct ProcessResult {
    int status = -1;
    std::string output;
};

// Appends 2>&1 so that errors and ordinary output land in one string. The redirect binds to the
// last command of the line, so pass a single command, not a list.
ProcessResult run(const std::string& command) {
    ProcessResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    // The status stays -1, which no test accepts, so a shell that could not be started shows up as
    // a failure.
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // The pipe is read to its end first: pclose waits for the child, and a child blocked on a full
    // pipe would not finish. An end other than a normal exit becomes -1.
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Single quotes keep spaces and shell characters in a path literal. The path itself must contain
// no single quote.
std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

class ScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("lumo-script-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "shots");
        lumo_ = fs::path(LUMO_BINARY_DIR) / "app" / "lumo";
        // A fatal failure in SetUp skips the test body, so a missing binary is reported once by
        // its path.
        ASSERT_TRUE(fs::exists(lumo_)) << lumo_;
        // A layout with one sprite whose image is missing: it shows as the 64 x 64 placeholder.
        std::ofstream(dir_ / "Probe.csb") << R"({"format": "lumo-layout", "version": 1,
            "root": {"name": "Probe", "kind": "node", "children": [
                {"name": "Btn_probe", "kind": "sprite", "image": "images/no-such-image.png", "position": [200, 300]}
            ]},
            "timeline": {"frames": 30, "tracks": []}})";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before run() starts. Each call replaces the script before it, which lets a loop over cases
    // use one file name.
    void writeScript(const std::string& text) { std::ofstream(dir_ / "run.txt") << text; }
    // The variables in front apply to this one command, and the trailing space lets callers append
    // options directly. Tests that need another video driver build their own command instead.
    std::string base() const {
        return "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + quoted(lumo_) + " --data-dir " +
               quoted(dir_ / "data") + " --assets " + quoted(fs::path(LUMO_ASSET_ROOT)) + " --seed 1 ";
    }

    fs::path dir_;
    fs::path lumo_;
};

TEST_F(ScriptRunTest, PreviewTapReachesItsSpriteAndShotsAreWritten) {
    // The comment and the blank line have to be skipped. The first tap hits the middle of the
    // sprite; the second lands far outside its 64 x 64 square.
    writeScript(
        "# probe the preview\n"
        "wait 2\n"
        "tap 200 300\n"
        "\n"
        "tap 600 1000\n"
        "shot probe\n"
        "shot half 360x568\n");
    const ProcessResult r = run(base() + "--headless --preview " + quoted(dir_ / "Probe.csb") + " --script " +
                                quoted(dir_ / "run.txt") + " --shots " + quoted(dir_ / "shots"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("preview: tapped Btn_probe"), std::string::npos) << r.output;
    // Searches again from one character past the first match, so finding nothing means the sprite
    // was tapped exactly once.
    EXPECT_EQ(r.output.find("preview: tapped Btn_probe", r.output.find("preview: tapped Btn_probe") + 1),
              std::string::npos)
        << "the tap beside the sprite must not reach it";
    EXPECT_NE(r.output.find("images/no-such-image.png"), std::string::npos) << "the missing image is logged";

    SDL_Surface* shot = IMG_Load((dir_ / "shots" / "probe.png").c_str());
    ASSERT_NE(shot, nullptr) << r.output;
    EXPECT_EQ(shot->w, 720);
    EXPECT_EQ(shot->h, 1136);
    // The placeholder is visible where the sprite stands: magenta in its checks.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    bool magenta = false;
    // Layout y counts up from the bottom and picture rows count down from the top, so y 300 is row
    // 1136 - 300 = 836. The search covers rows 806 to 865 and columns 170 to 229, just inside the
    // placeholder. One magenta pixel is enough; the mask drops alpha, and pitch / 4 turns bytes
    // per row into pixels.
    for (int y = 1136 - 330; y < 1136 - 270 && !magenta; ++y)
        for (int x = 170; x < 230 && !magenta; ++x)
            magenta = (static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x] & 0xFFFFFF) == 0xFF00FF;
    EXPECT_TRUE(magenta);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);
    SDL_Surface* half = IMG_Load((dir_ / "shots" / "half.png").c_str());
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->w, 360);
    EXPECT_EQ(half->h, 568);
    SDL_FreeSurface(half);
}

TEST_F(ScriptRunTest, MalformedLineStopsWithFileLineAndStatusTwo) {
    struct Case {
        const char* script;
        int line;
        const char* expected;
    };
    // Comments and blank lines count towards the reported line: the faulty drag is the third line
    // of its script. The text for shot has no closing quote because only the start of that message
    // is compared.
    const Case kCases[] = {
        {"wait 1\ntap 10\n", 2, "expected 'tap X Y'"},
        {"# c\n\ndrag 1 2 3 4 0\n", 3, "expected 'drag X1 Y1 X2 Y2 STEPS'"},
        {"shot ../escape\n", 1, "expected 'shot NAME"},
        {"key F13\n", 1, "expected 'key NAME'"},
        {"jump 1 2\n", 1, "unknown command 'jump'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.script);
        writeScript(c.script);
        const ProcessResult r = run(base() + "--headless --script " + quoted(dir_ / "run.txt"));
        EXPECT_EQ(r.status, 2) << r.output;
        const std::string where = (dir_ / "run.txt").string() + ":" + std::to_string(c.line) + ": ";
        EXPECT_NE(r.output.find(where + c.expected), std::string::npos) << r.output;
    }
}

// A script that is no file, or one that asks for too much, stops before the game starts with the
// file (and line) and status 2; a folder used to run nothing and exit 0, /dev/zero to grow to 20 GB.
TEST_F(ScriptRunTest, AHostileScriptStopsWithStatusTwoBeforeAnythingRuns) {
    std::string drags;
    for (int i = 0; i < 1300; ++i) drags += "drag 10 10 700 1100 1000000\n";
    std::ofstream(dir_ / "drags.txt") << drags;
    struct Case {
        fs::path script;
        std::string says;
    };
    // SetUp has created the shots folder, so the first case names a directory that exists.
    const Case kCases[] = {
        {dir_ / "shots", (dir_ / "shots").string() + ": cannot read the script: is a directory"},
        {"/dev/zero", "/dev/zero: cannot read the script: is a device"},
        {dir_ / "drags.txt", (dir_ / "drags.txt").string() + ":1: expected 'drag X1 Y1 X2 Y2 STEPS'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.script);
        const ProcessResult r = run(base() + "--headless --script " + quoted(c.script));
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

TEST_F(ScriptRunTest, CommandLineErrorsAndFrameCount) {
    EXPECT_EQ(run(base() + "--headless --frames 5").status, 0);
    const ProcessResult help = run(quoted(lumo_) + " --help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--script", "--preview", "--shots", "--start-at", "--headless", "--window"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    const ProcessResult unknown = run(base() + "--headless --start-at nowhere");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.output.find("unknown scene 'nowhere'"), std::string::npos) << unknown.output;
    EXPECT_EQ(run(base() + "--window 12").status, 2);
    // Without a display a windowed run says so in one line instead of running invisibly.
    const ProcessResult noDisplay = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                        quoted(lumo_) + " --frames 1 --data-dir " + quoted(dir_ / "data"));
    // Status 1 sets a missing display apart from the status 2 of a bad argument.
    EXPECT_EQ(noDisplay.status, 1);
    EXPECT_NE(noDisplay.output.find("./lumo shot"), std::string::npos) << noDisplay.output;
}

// The window shows the title the game gives its view.
TEST_F(ScriptRunTest, TheWindowIsTitledAsTheGamesView) {
    const ProcessResult r = run(base() + "--headless --frames 2");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("window \"My Game\""), std::string::npos) << r.output;
}

// A script line tapping a design point.
std::string tapAt(engine::Vec2 p) {
    // Rounds to whole numbers, so 359.6 becomes 360, and ends the line so that the result can be
    // joined between other script lines.
    return "tap " + std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(p.y)) + "\n";
}

// A file that cannot be opened gives an empty string, which the caller has to check for.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loading overlays wait for decoded images; headless they finish on the frame clock, so one script
// gives the same pictures however busy the machine is.
TEST_F(ScriptRunTest, OneScriptTwiceGivesTheSameShots) {
    // Two shots follow their tap with no wait between, so they catch the grid and the board while
    // they may still be loading, where a dependence on machine speed would show.
    writeScript(
        "wait 3\n"
        "shot list\n" +
        tapAt(StageListLayout::kFirstStage) +
        "shot early_grid\n"
        "wait 4\n"
        "shot grid\n" +
        tapAt(QuestGridLayout::kFirstQuest) +
        "shot board_overlay\n"
        "wait 6\n"
        "shot board\n");
    const char* const kShots[] = {"list.png", "early_grid.png", "grid.png", "board_overlay.png", "board.png"};
    std::string first[5];
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Each pass writes to its own folder. It is not created here, so the run has to make it.
        const fs::path shots = dir_ / ("shots" + std::to_string(pass));
        // Without this the second pass would start from the data the first one saved, and its
        // pictures could differ for that reason alone.
        fs::remove_all(dir_ / "data");
        const ProcessResult r = run(base() + "--headless --lang en --start-at stage --script " +
                                    quoted(dir_ / "run.txt") + " --shots " + quoted(shots));
        ASSERT_EQ(r.status, 0) << r.output;
        for (int i = 0; i < 5; ++i) {
            const std::string bytes = fileBytes(shots / kShots[i]);
            ASSERT_FALSE(bytes.empty()) << kShots[i];
            // The first pass only records; the second compares. Comparing inside EXPECT_TRUE keeps
            // the raw PNG bytes out of a failure message.
            if (pass == 0)
                first[i] = bytes;
            else
                EXPECT_TRUE(bytes == first[i]) << kShots[i] << " differs between two runs";
        }
    }
    // Two runs that never left the list would also match each other, so the list, grid and board
    // shots have to differ.
    EXPECT_TRUE(first[0] != first[2]) << "the tap on the stage should have opened its grid";
    EXPECT_TRUE(first[2] != first[4]) << "the tap on the thumbnail should have opened the board";
}

// The share of pixels two pictures of the same size differ in (by more than a little in any channel).
double differingShare(const fs::path& a, const fs::path& b) {
    SDL_Surface* x = IMG_Load(a.c_str());
    SDL_Surface* y = IMG_Load(b.c_str());
    // Stays 1 when a picture cannot be loaded or the sizes differ, so a caller that expects a
    // small share fails instead of passing on nothing.
    double share = 1;
    if (x && y && x->w == y->w && x->h == y->h) {
        SDL_Surface* xs = SDL_ConvertSurfaceFormat(x, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* ys = SDL_ConvertSurfaceFormat(y, SDL_PIXELFORMAT_RGBA32, 0);
        long differ = 0;
        // Rows are reached through each surface's own pitch, which may be larger than four bytes
        // times the width.
        for (int row = 0; row < xs->h; ++row) {
            const auto* p = static_cast<const uint8_t*>(xs->pixels) + row * xs->pitch;
            const auto* q = static_cast<const uint8_t*>(ys->pixels) + row * ys->pitch;
            // Steps over four bytes a pixel and leaves alpha out. A channel may be off by 8
            // without counting; 9 makes the pixel differ.
            for (int i = 0; i < xs->w * 4; i += 4)
                if (std::abs(p[i] - q[i]) > 8 || std::abs(p[i + 1] - q[i + 1]) > 8 ||
                    std::abs(p[i + 2] - q[i + 2]) > 8)
                    ++differ;
        }
        // For a 720 x 1136 shot the total is 817,920 pixels, so a share of 0.02 stands for about
        // 16,358 of them.
        share = double(differ) / (double(xs->w) * xs->h);
        SDL_FreeSurface(xs);
        SDL_FreeSurface(ys);
    }
    // SDL_FreeSurface accepts null, so this also covers a picture that failed to load.
    SDL_FreeSurface(x);
    SDL_FreeSurface(y);
    return share;
}

// A full-screen video ad takes the keys, as a phone's ad screen does: the back key pressed while it
// plays leaves the board under it where it was.
TEST_F(ScriptRunTest, TheBackKeyDuringAVideoAdStaysWithTheAd) {
    // Escape is pressed shortly after the tap that starts the ad, well before the long wait that
    // lets it end. Enter then answers the reward message, so the last shot can be compared with
    // the bare board of the first.
    writeScript(
        "wait 90\n"
        "shot board\n" +
        tapAt(BoardLayout::kVideoAds) +
        "wait 10\n"
        "key Escape\n"
        "wait 240\n"  // the video ends; its reward message shows
        "key Enter\n"
        "wait 90\n"
        "shot after\n");
    const ProcessResult r =
        run(base() + "--headless --lang en --start-at game --stage 1 --quest 1 --script " +
            quoted(dir_ / "run.txt") + " --shots " + quoted(dir_ / "shots"));
    ASSERT_EQ(r.status, 0) << r.output;
    // Only the coin count changed (the reward); had the key gone through, the quest grid would show.
    EXPECT_LT(differingShare(dir_ / "shots" / "board.png", dir_ / "shots" / "after.png"), 0.02);
}

TEST_F(ScriptRunTest, HanGlyphShapesFollowTheGamesLanguageNotTheDeviceLocale) {
    // The locales cover both separators, a bare language code, and German, which is expected to
    // report the EN shapes.
    struct Case {
        const char* locale;
        const char* shapes;
    };
    // Every Chinese device plays the traditional texts first; Latin languages take the first face.
    for (const Case& c :
         {Case{"zh-Hans", "TW glyph shapes, font face 3"}, Case{"zh_CN", "TW glyph shapes, font face 3"},
          Case{"ja", "JP glyph shapes, font face 0"}, Case{"de_DE", "EN glyph shapes, font face 0"}}) {
        SCOPED_TRACE(c.locale);
        // Clears what the previous locale's run saved, so each case starts fresh.
        fs::remove_all(dir_ / "data");
        const ProcessResult r = run(base() + "--headless --frames 3 --lang " + c.locale);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(c.shapes), std::string::npos) << r.output;
    }
}

TEST_F(ScriptRunTest, WindowOpensAndDrawsUnderXvfb) {
    // The shell's command -v fails when the tool is not found, and the test is then skipped rather
    // than failed.
    if (run("command -v xvfb-run").status != 0) GTEST_SKIP() << "xvfb-run is not installed; no window test";
    // base() is not used because it forces the offscreen driver; env -u also removes one inherited
    // from the caller. The -a option picks a free display number, so runs side by side do not
    // collide, and --frames ends the program by itself.
    const ProcessResult r = run("env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1280x1280x24' " +
                                quoted(lumo_) + " --data-dir " + quoted(dir_ / "data") + " --assets " +
                                quoted(fs::path(LUMO_ASSET_ROOT)) + " --frames 20 --stats");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("platform: SDL"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("headless"), std::string::npos) << "a real window, not the offscreen driver";
}

}  // namespace
