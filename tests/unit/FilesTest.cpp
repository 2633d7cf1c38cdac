/*
 * Runs file lookup and reading against real files, links, pipes and folders that each test lays
 * out under the harness's data folder. A test builds its tree first, gives a new Files object its
 * search roots, then reads by relative path; one test calls the static open directly with an
 * absolute path. Results are checked together with the error log, since how many lines a refusal
 * writes is part of the behaviour. The cases cover root order, paths that leave the root, file
 * kinds that must not be read and the size limit.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/services/Files.h"
#include "tests/support/HeadlessHarness.h"

using namespace engine;

namespace {
// The stream is a temporary, so it is flushed and closed when the statement ends and the next line
// can read the file. The folder must already exist: ofstream creates none, and a failure here goes
// unreported.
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
    // The true puts this root ahead of the one added before it. Both hold data/x.txt, so the read
    // gives the 6 bytes "from a" although b was added first.
    files.addSearchPath(a, true);
    EXPECT_EQ(files.readText("data/x.txt"), "from a");
    // Folder a lacks this file, so the lookup goes on to b. The miss in a is no error, as the
    // empty log at the end shows.
    EXPECT_EQ(files.readText("data/only-b.txt"), "b");
    EXPECT_EQ(files.readBytes("data/x.txt")->size(), 6u);
    EXPECT_TRUE(h.errors().empty());
}

TEST(FilesTest, AbsolutePathsAndEscapesAreRefusedAndLoggedAMissingFileOnce) {
    test::HeadlessHarness h;
    // This file really exists one level above the root, so an empty result for "../secret.txt"
    // can't be put down to a missing file.
    write(h.dataFolder() + "/secret.txt", "no");
    Files files;
    std::filesystem::create_directories(h.dataFolder() + "/root");
    files.addSearchPath(h.dataFolder() + "/root");
    // "images/../../secret.txt" goes down one folder and up two, so it ends outside the root. The
    // last entry does the same with backslashes, which must count as separators on each platform.
    const char* kRefused[] = {"/etc/passwd", "../secret.txt", "images/../../secret.txt", "..", "",
                              "a\\..\\..\\x"};
    for (const char* path : kRefused) {
        SCOPED_TRACE(path);
        h.clearLog();
        EXPECT_FALSE(Files::isSafeRelativePath(path));
        EXPECT_FALSE(files.readText(path).has_value());
        EXPECT_EQ(h.errors().size(), 1u);
    }
    // Dots matter only when ".." is a whole path component; inside a longer name they are ordinary
    // characters.
    EXPECT_TRUE(Files::isSafeRelativePath("images/..hidden/x..png"));

    h.clearLog();
    EXPECT_FALSE(files.exists("images/missing.png"));  // probing is silent
    EXPECT_FALSE(files.readBytes("images/missing.png"));
    // The same read again on purpose: both fail, but the log must still hold a single line for
    // this name.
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
    // The target exists and is readable, so its place outside the root is the one reason for the
    // read to fail.
    fs::create_symlink(h.dataFolder() + "/outside.txt", root + "/data/out.txt");
    fs::create_symlink("/dev/zero", root + "/data/zero.csv");
    // A relative link target is resolved from the link's own folder, here root/data, so this one
    // stays inside the root.
    fs::create_symlink("inside.txt", root + "/data/alias.txt");
    // Asserted, because without the pipe the case below would fail as a missing file and prove
    // nothing about pipes.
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

// The one safe open every file goes through (assets, content tables, scripts): what it refuses is
// never read, so none of these blocks, grows without end or allocates what the file claims.
TEST(FilesTest, TheSafeOpenRefusesWhatIsNoRegularFileInsideItsFolderOrIsOverTheLimit) {
    test::HeadlessHarness h;
    namespace fs = std::filesystem;
    const std::string root = h.dataFolder() + "/root";
    fs::create_directories(root + "/folder");
    write(h.dataFolder() + "/outside.txt", "secret");
    write(root + "/fine.txt", "fine");
    fs::create_symlink(h.dataFolder() + "/outside.txt", root + "/out.txt");
    fs::create_symlink("/dev/zero", root + "/zero.csv");
    ASSERT_EQ(mkfifo((root + "/fifo.csv").c_str(), 0644), 0);
    // resize_file needs an existing file, so an empty one is made first.
    std::ofstream(root + "/huge.png").close();
    fs::resize_file(root + "/huge.png", uint64_t(64) << 30);  // sparse: 64 GiB that cost no disk
    struct Case {
        const char* file;
        // Inclusive: the 4 bytes of fine.txt pass with a limit of 4 and are refused with 3.
        uint64_t limit;
        const char* why;  // empty: read
    };
    const Case kCases[] = {
        {"fine.txt", 4, ""},
        {"fine.txt", 3, "is 4 bytes, expected at most 3"},
        {"huge.png", Files::kMaxFileBytes, "is 68719476736 bytes, expected at most 16777216"},
        {"fifo.csv", Files::kMaxFileBytes, "is a FIFO, expected a regular file"},
        {"zero.csv", Files::kMaxFileBytes, "is a device, expected a regular file"},
        {"folder", Files::kMaxFileBytes, "is a directory, expected a regular file"},
        {"out.txt", Files::kMaxFileBytes, "leads outside its folder (to "},
        {"none.txt", Files::kMaxFileBytes, "missing file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const Files::Read read = Files::readRegularFile(root + "/" + c.file, c.limit, {root});
        // Position 0 means the reason starts with the expected text. An empty text is found at 0
        // in any string, so for the readable case the next check does the work.
        EXPECT_EQ(read.why.find(c.why), 0u) << read.why;
        EXPECT_EQ(bool(read), std::string(c.why).empty());
        // A missing file is flagged apart from a refused one, so a caller can tell the two
        // failures without reading the text.
        EXPECT_EQ(read.missing, std::string(c.file) == "none.txt");
        if (!read) {
            EXPECT_TRUE(read.bytes.empty());
        } else {
            EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "fine");
        }
    }
    // Without a folder to stay in, a link is followed wherever it leads.
    EXPECT_TRUE(Files::readRegularFile(root + "/out.txt", 100));
}

TEST(FilesTest, AnAssetOverTheLimitIsRefusedWithOneLineAndNothingRead) {
    test::HeadlessHarness h;
    const std::string root = h.dataFolder() + "/root";
    std::filesystem::create_directories(root + "/images");
    std::ofstream(root + "/images/huge.png").close();
    std::filesystem::resize_file(root + "/images/huge.png", uint64_t(64) << 30);
    Files files;
    files.addSearchPath(root);
    // Two reads, one log line: a refusal for size is reported once per file, as a missing file is.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(files.readBytes("images/huge.png"));
    ASSERT_EQ(h.errors().size(), 1u);
    // The message names the path as the caller gave it. The size is 64 * 2^30 = 68719476736, and
    // the limit 16777216 is 16 * 2^20.
    EXPECT_NE(h.errors()[0].find("\"images/huge.png\" is 68719476736 bytes, expected at most 16777216"),
              std::string::npos)
        << h.errors()[0];
    // A caller may ask for less.
    write(root + "/images/small.txt", "12345");
    EXPECT_FALSE(files.readText("images/small.txt", 4));
    EXPECT_EQ(files.readText("images/small.txt", 5), "12345");
}
