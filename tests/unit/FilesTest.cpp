/*
 * Checks which files the Files service agrees to read, using real files, links and a pipe made in
 * the harness's data folder. The tests look at both the returned content and the number of errors
 * logged, since a refusal must be reported and not just return nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/services/Files.h"
#include "tests/support/HeadlessHarness.h"

using namespace engine;

namespace {
// The folder must exist already, as a stream does not create it. The temporary stream closes at
// the end of the statement, so the text is on disk before anything reads it.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST(FilesTest, SearchPathsInOrderFirstMatchWins) {
    test::HeadlessHarness h;
    const std::string a = h.dataFolder() + "/a", b = h.dataFolder() + "/b";
    std::filesystem::create_directories(a + "/data");
    std::filesystem::create_directories(b + "/data");
    write(a + "/data/x.txt", "from a");
    write(b + "/data/x.txt", "from b");
    write(b + "/data/only-b.txt", "b");
    Files files;
    files.addSearchPath(b);
    // Passing true puts this path ahead of b, which was added earlier; a file that a lacks is
    // still found in b.
    files.addSearchPath(a, true);
    EXPECT_EQ(files.readText("data/x.txt"), "from a");
    EXPECT_EQ(files.readText("data/only-b.txt"), "b");
    EXPECT_EQ(files.readBytes("data/x.txt")->size(), 6u);
    EXPECT_TRUE(h.errors().empty());
}

TEST(FilesTest, AbsolutePathsAndEscapesAreRefusedAndLoggedAMissingFileOnce) {
    test::HeadlessHarness h;
    // Lies just outside the search path, so "../secret.txt" names a file that exists and only the
    // path check can refuse it.
    write(h.dataFolder() + "/secret.txt", "no");
    Files files;
    std::filesystem::create_directories(h.dataFolder() + "/root");
    files.addSearchPath(h.dataFolder() + "/root");
    const char* kRefused[] = {"/etc/passwd", "../secret.txt", "images/../../secret.txt", "..", "",
                              "a\\..\\..\\x"};
    for (const char* path : kRefused) {
        SCOPED_TRACE(path);
        h.clearLog();
        EXPECT_FALSE(Files::isSafeRelativePath(path));
        EXPECT_FALSE(files.readText(path).has_value());
        EXPECT_EQ(h.errors().size(), 1u);
    }
    // Only a whole component of two dots climbs a folder; dots within a longer name are harmless.
    EXPECT_TRUE(Files::isSafeRelativePath("images/..hidden/x..png"));

    h.clearLog();
    EXPECT_FALSE(files.exists("images/missing.png"));  // probing is silent
    EXPECT_FALSE(files.readBytes("images/missing.png"));
    // The second failed read of the same path adds no error, so the count below stays at 1.
    EXPECT_FALSE(files.readBytes("images/missing.png"));
    ASSERT_EQ(h.errors().size(), 1u);
    EXPECT_NE(h.errors()[0].find("images/missing.png"), std::string::npos);
}

TEST(FilesTest, OnlyRegularFilesInsideTheRootAreRead) {
    test::HeadlessHarness h;
    namespace fs = std::filesystem;
    const std::string root = h.dataFolder() + "/root";
    fs::create_directories(root + "/data/folder.csv");
    write(h.dataFolder() + "/outside.txt", "secret");
    write(root + "/data/inside.txt", "fine");
    fs::create_symlink(h.dataFolder() + "/outside.txt", root + "/data/out.txt");
    fs::create_symlink("/dev/zero", root + "/data/zero.csv");
    // A relative target is resolved from the link's own folder, here data.
    fs::create_symlink("inside.txt", root + "/data/alias.txt");
    // Opening a pipe for reading can block until someone writes, and /dev/zero has no end, so both
    // must be turned down before any read or this test would hang.
    ASSERT_EQ(mkfifo((root + "/data/fifo.csv").c_str(), 0644), 0);
    Files files;
    files.addSearchPath(root);
    for (const char* path : {"data/out.txt", "data/zero.csv", "data/fifo.csv", "data/folder.csv"}) {
        SCOPED_TRACE(path);
        h.clearLog();
        EXPECT_FALSE(files.readBytes(path).has_value());
        EXPECT_EQ(h.errors().size(), 1u);
    }
    // A link that stays inside the root is followed.
    EXPECT_EQ(files.readText("data/alias.txt"), "fine");
}
