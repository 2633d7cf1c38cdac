// The real game on its data folder: a second process on the same folder says so and exits, the
// first keeps every value, a killed game leaves no lock behind, and a store that cannot be opened
// stops the game with a message and is left as it was.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

// Root may write any file whatever its mode or owner, and the tests run as root: a game that must
// meet a file it may not write runs as an ordinary user.
constexpr uid_t kOrdinaryUser = 65534;  // nobody

// Starts the game headless on `dataDir`; its output goes to `log`.
pid_t startGame(const fs::path& dataDir, const fs::path& log, int frames, bool asOrdinaryUser = false) {
    const std::string lumo = (fs::path(LUMO_BINARY_DIR) / "app" / "lumo").string();
    // The language is fixed to English because the tests search the log for English messages. The
    // frame count ends a run that is not stopped earlier.
    const std::vector<std::string> args = {lumo,       "--headless",          "--data-dir", dataDir.string(),
                                           "--assets", LUMO_ASSET_ROOT,       "--lang",     "en",
                                           "--frames", std::to_string(frames)};
    const pid_t pid = fork();
    if (pid == 0) {
        // Opened before the change of user: the descriptor stays usable afterwards, whoever owns
        // the folder.
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The groups go first and the user last, because after setuid the process no longer has
        // the right to change its groups. When the tests do not run as root there is nothing to
        // give up and the step is skipped.
        if (asOrdinaryUser && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kOrdinaryUser) != 0 || setuid(kOrdinaryUser) != 0))
            _exit(126);
        // The pointers lead into the strings of args, which live until execv replaces the process.
        // execv needs the null pointer at the end.
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process, and 127 differs from the 0 and 1 the tests expect.
        _exit(127);
    }
    return pid;
}

// Waits until the process has ended and collects it. A process ended by a signal has no exit
// status and gives -1.
int exitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True while some process holds the folder's lock.
bool folderHeld(const fs::path& dataDir) {
    // Opened without O_CREAT, so a folder whose lock file does not exist yet counts as not held
    // and the probe leaves no file behind.
    const int fd = open((dataDir / "progress.db.lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    // Tries the lock without waiting: a refusal means another process has it. If the probe gets
    // the lock, close gives it back.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

TEST(DataFolderTest, ASecondGameOnTheSameFolderSaysSoAndLeavesTheFirstOneAlone) {
    std::string pattern = (fs::temp_directory_path() / "lumo-folder-XXXXXX").string();
    // mkdtemp writes the final name over the X's in pattern itself, so root may be taken from it
    // only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern, data = root / "data";
    {
        // The store closes at the end of this block, before the game opens the same file.
        auto store = engine::SqliteKeyValueStore::open((data / "progress.db").string());
        ASSERT_NE(store, nullptr);
        store->setString("iUserCoin", "TlRBdw==");  // 500 coins
        store->setInt("Normal10001", 1);
        ASSERT_TRUE(store->flush());
    }

    // A million frames keep the first game running while the second one starts and is turned away.
    const pid_t first = startGame(data, root / "first.log", 1'000'000);
    ASSERT_GT(first, 0);
    // The first game holds the folder once it has opened its store.
    while (!folderHeld(data)) {
        // waitpid with WNOHANG returns 0 while the child is still running. Without this check a
        // game that died before taking the lock would keep the loop waiting forever.
        ASSERT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first game ended early";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const pid_t second = startGame(data, root / "second.log", 5);
    EXPECT_EQ(exitStatus(second), 1);
    std::ifstream in(root / "second.log");
    const std::string said{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(said.find("another copy of the game is running with this data folder"), std::string::npos)
        << said;

    // Killed, the first game leaves no lock: the next one starts and finds everything.
    ASSERT_EQ(kill(first, SIGKILL), 0);
    // -1 shows that the signal ended it, so it was still running when the second game was refused.
    // It also collects the process before the next start.
    EXPECT_EQ(exitStatus(first), -1);
    EXPECT_EQ(exitStatus(startGame(data, root / "third.log", 5)), 0);
    auto store = engine::SqliteKeyValueStore::open((data / "progress.db").string());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getString("iUserCoin", ""), "TlRBdw==");
    EXPECT_EQ(store->getInt("Normal10001", 0), 1);
    EXPECT_FALSE(store->repair().has_value());
    fs::remove_all(root);
}

TEST(DataFolderTest, AStoreTheGameCannotUseStopsItWithAMessageAndStaysAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&data)> block, unblock;
        const char* said;  // what the message says the matter is
        bool asOrdinaryUser = false;
    };
    // fs::remove deletes an empty folder as well as a FIFO, so both -wal cases can share it.
    const auto removeWal = [](const fs::path& d) { fs::remove(d / "progress.db-wal"); };
    const Case kCases[] = {
        {"a -wal that is a folder", [](const fs::path& d) { fs::create_directory(d / "progress.db-wal"); },
         removeWal, "-wal is a folder, not a plain file"},
        {"a -shm that is a folder", [](const fs::path& d) { fs::create_directory(d / "progress.db-shm"); },
         [](const fs::path& d) { fs::remove(d / "progress.db-shm"); }, "-shm is a folder, not a plain file"},
        {"a -wal that is a FIFO",
         [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "progress.db-wal").c_str(), 0644), 0); }, removeWal,
         "-wal is a FIFO, not a plain file"},
        {"a file the player may only read",
         [](const fs::path& d) {
             // mkdtemp makes the folder for its owner alone, so the ordinary user must own it to
             // get in. With the data folder and lock file handed over too, the mode of progress.db
             // is the one obstacle left.
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(d.parent_path().c_str(), kOrdinaryUser, kOrdinaryUser), 0);
                 for (const fs::path& p : {d, d / "progress.db", d / "progress.db.lock"})
                     ASSERT_EQ(chown(p.c_str(), kOrdinaryUser, kOrdinaryUser), 0);
             }
             fs::permissions(d / "progress.db",
                             fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         [](const fs::path& d) {
             // Adds the owner's write bit to the read-only mode, 0444 to 0644, and keeps the rest.
             fs::permissions(d / "progress.db", fs::perms::owner_write, fs::perm_options::add);
         },
         "may read it but not write it", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string pattern = (fs::temp_directory_path() / "lumo-folder-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        const fs::path root = pattern, data = root / "data";
        {
            auto store = engine::SqliteKeyValueStore::open((data / "progress.db").string());
            ASSERT_NE(store, nullptr);
            store->setInt("Normal10001", 1);
            ASSERT_TRUE(store->flush());
        }
        std::ifstream before(data / "progress.db", std::ios::binary);
        // The content is kept from before the obstacle is set up and compared byte by byte after
        // the refused start.
        const std::string bytes{std::istreambuf_iterator<char>(before), {}};
        c.block(data);

        EXPECT_EQ(exitStatus(startGame(data, root / "run.log", 5, c.asOrdinaryUser)), 1);
        std::ifstream in(root / "run.log");
        const std::string said{std::istreambuf_iterator<char>(in), {}};
        // The message names progress.db even where the obstacle is its -wal or -shm; the reason
        // checked next tells which it is.
        EXPECT_NE(said.find("lumo: the player data " + (data / "progress.db").string() + " cannot be used"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("may read and write"), std::string::npos) << said;
        EXPECT_NE(said.find("the file was left as it is"), std::string::npos) << said;
        std::ifstream after(data / "progress.db", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), bytes);
        // The refused store must not have been set aside under a .corrupt- name either.
        for (const auto& e : fs::directory_iterator(data))
            EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();

        c.unblock(data);
        // With the obstacle gone the same folder must work again for the same user, and the value
        // saved at the start must still be there.
        EXPECT_EQ(exitStatus(startGame(data, root / "again.log", 5, c.asOrdinaryUser)), 0);
        auto store = engine::SqliteKeyValueStore::open((data / "progress.db").string());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("Normal10001", 0), 1);
        EXPECT_FALSE(store->repair().has_value());
        fs::remove_all(root);
    }
}

}  // namespace
