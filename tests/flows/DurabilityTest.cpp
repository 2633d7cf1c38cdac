// A scripted player (the lumo executable, headless) buys coins and clears quests by typing their
// answers, and is killed with SIGKILL at a random moment. After every kill the store must open as it
// is (nothing moved aside), hold every clear and coin balance the run reported as stored (the game
// logs each one after its flush returned), and only move forward: clears are never lost, and the
// coins grow by 5 a new clear and 300 a purchase.
// Then kill points: a player on the headless driver buys coins and passes quests, killed right after
// each write of the store in turn; the coins on disk balance with what the disk holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/KeyValueStore.h"
#include "game/data/Base64.h"
#include "game/data/ContentFiles.h"
#include "game/data/GameData.h"
#include "game/quiz/GameScene.h"
#include "game/quiz/QuizLayout.h"
#include "game/rewards/RewardsLayout.h"
#include "game/ui/TopBar.h"
#include "tests/support/ForkedChild.h"
#include "tests/support/GameDriver.h"

namespace fs = std::filesystem;

namespace {

// A script line tapping a design point.
std::string tapAt(engine::Vec2 p) {
    return "tap " + std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(p.y)) + "\n";
}

constexpr int kStages = 8;
constexpr int kPack = 300;  // the pack the player buys
constexpr int kFirstClear = 5;

bool longRuns() {
    const char* v = std::getenv("LUMO_LONG_TESTS");
    return v && std::string_view(v) == "1";
}

// Answers of the English content, by global quest number, as the player types them.
std::vector<std::string> readAnswers() {
    std::ifstream in(fs::path(LUMO_ASSET_ROOT) / "data" / "EN" / ContentFiles::kQuestFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<std::string> answers(kStages * ContentFiles::kQuestsPerStage + 1);
    for (int m = 1; m < static_cast<int>(answers.size()); ++m) {
        for (int r = 1; r <= 2; ++r) {
            const size_t row = static_cast<size_t>(ContentFiles::questRow(m) + r);
            if (row >= lines.size()) continue;
            std::stringstream cells(lines[row]);
            for (std::string cell; std::getline(cells, cell, ',');)
                if (ContentFiles::isLetterCell(cell)) answers[static_cast<size_t>(m)] += cell;
        }
    }
    return answers;
}

// What the store holds.
struct Progress {
    std::set<std::string> clears;
    int coins = GameData::kStartingCoins;
};

// Reads the store file as a reopening game would; fails when it had to be moved aside.
Progress readStore(const fs::path& dataDir, const std::string& where) {
    Progress p;
    auto store = engine::SqliteKeyValueStore::open((dataDir / "progress.db").string());
    EXPECT_NE(store, nullptr) << where << ": the store does not open";
    if (!store) return p;
    EXPECT_FALSE(store->movedAsidePath().has_value())
        << where << ": the store was moved aside to " << *store->movedAsidePath();
    for (const auto& entry : fs::directory_iterator(dataDir))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
            << where << ": " << entry.path();
    const std::string coins = parseData(parseData(store->getString(GameData::kCoinKey, "")));
    if (!coins.empty()) p.coins = std::stoi(coins);
    for (int s = 1; s <= kStages; ++s)
        for (int q = 1; q <= ContentFiles::kQuestsPerStage; ++q) {
            const std::string key = GameData::questClearKey(ContentFiles::kMode, s, q);
            if (store->getInt(key, 0) == 1) p.clears.insert(key);
        }
    return p;
}

// What a run logged as stored, in order.
struct Reported {
    std::vector<std::string> clears;
    std::vector<int> coins;
};

Reported readLog(const fs::path& log) {
    Reported r;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (const size_t at = line.find("progress: coins "); at != std::string::npos) {
            r.coins.push_back(std::stoi(line.substr(at + 16)));
        } else if (const size_t at2 = line.find("progress: ");
                   at2 != std::string::npos && line.find(" cleared, stored") != std::string::npos) {
            const size_t from = at2 + 10;
            r.clears.push_back(line.substr(from, line.find(' ', from) - from));
        }
    }
    return r;
}

// Where the result dialog's next button rests, found by opening it on the headless driver.
engine::Vec2 nextButtonCentre() {
    test::GameDriverOptions o;
    o.launch = false;
    test::GameDriver driver(o);
    GameData* data = GameData::getInstance();
    data->languageCode = "EN";
    data->currentStage = 1;
    data->currentQuest = 1;
    driver.runScene(GameScene::createScene());
    GameScene::getInstance()->onBtnPass();
    driver.step(90);
    engine::Node* next = driver.find("Btn_next");
    EXPECT_NE(next, nullptr);
    engine::Vec2 at{497, 422};
    if (next) at = test::centre(next);
    data->resetRunState();
    return at;
}

struct Chain {
    fs::path dir;
    Progress truth;
    pid_t pid = -1;
    double killAfter = 0;
    int runs = 0;
};

class DurabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("lumo-durability-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        lumo_ = fs::path(LUMO_BINARY_DIR) / "app" / "lumo";
        ASSERT_TRUE(fs::exists(lumo_)) << lumo_;
        answers_ = readAnswers();
        ASSERT_EQ(answers_[1].empty(), false) << "no answers read from the English content";
        next_ = nextButtonCentre();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // The quests the run will meet: a random open one, then the result dialog's "next" ones.
    std::vector<std::pair<int, int>> plan(const Progress& p, std::mt19937& random) {
        auto cleared = [&](int s, int q, const std::set<std::string>& extra) {
            const std::string key = GameData::questClearKey(ContentFiles::kMode, s, q);
            return p.clears.contains(key) || extra.contains(key);
        };
        int stage = 1;
        while (stage < kStages && [&] {
            for (int q = 1; q <= 30; ++q)
                if (!cleared(stage, q, {})) return false;
            return true;
        }())
            ++stage;
        std::vector<int> open;
        for (int q = 1; q <= 30; ++q)
            if (!cleared(stage, q, {})) open.push_back(q);
        int quest =
            open.empty() ? 1 : open[std::uniform_int_distribution<size_t>(0, open.size() - 1)(random)];
        std::vector<std::pair<int, int>> quests{{stage, quest}};
        std::set<std::string> planned{GameData::questClearKey(ContentFiles::kMode, stage, quest)};
        for (int k = 0; k < 3; ++k) {
            int q = quest;
            for (int step = 0; step < 29; ++step) {
                q = q % 30 + 1;
                if (!cleared(stage, q, planned)) break;
            }
            if (cleared(stage, q, planned)) break;
            quest = q;
            quests.emplace_back(stage, quest);
            planned.insert(GameData::questClearKey(ContentFiles::kMode, stage, quest));
        }
        return quests;
    }

    std::string script(const std::vector<std::pair<int, int>>& quests) {
        std::ostringstream s;
        const int nx = static_cast<int>(next_.x), ny = static_cast<int>(next_.y);
        // The board's coin box, the 300 pack, the host's 0.4 s, OK on the purchase message (a message
        // box takes every key and touch while it shows), the shop's close button.
        s << "wait 15\n"
          << tapAt(TopBar::kCoinBox) << "wait 2\n"
          << tapAt(ShopLayout::kFirstPack) << "wait 30\nkey Enter\nwait 2\n"
          << tapAt(ShopLayout::kClose) << "wait 2\n";
        for (size_t i = 0; i < quests.size(); ++i) {
            const auto [stage, quest] = quests[i];
            if (i > 0) {
                // Next, and once more in case a full-screen ad took the first tap; then take back
                // whatever that second tap may have placed.
                s << "tap " << nx << ' ' << ny << "\nwait 20\ntap " << nx << ' ' << ny << "\nwait 10\n";
                for (int b = 0; b < 3; ++b) s << "key Backspace\n";
            }
            s << "text " << answers_[static_cast<size_t>(ContentFiles::globalQuest(stage, quest))]
              << "\nwait 75\n";
        }
        return s.str();
    }

    void start(Chain& c, std::mt19937& random) {
        const auto quests = plan(c.truth, random);
        const fs::path scriptPath = c.dir / "run.txt";
        std::ofstream(scriptPath) << script(quests);
        const std::string stage = std::to_string(quests[0].first), quest = std::to_string(quests[0].second);
        const std::string log = (c.dir / "run.log").string();
        const std::string seed = std::to_string(random() % 100000);
        const std::vector<std::string> args = {lumo_.string(), "--headless",
                                               "--data-dir",   (c.dir / "data").string(),
                                               "--assets",     LUMO_ASSET_ROOT,
                                               "--lang",       "en",
                                               "--seed",       seed,
                                               "--start-at",   "game",
                                               "--stage",      stage,
                                               "--quest",      quest,
                                               "--script",     scriptPath.string()};
        c.pid = fork();
        ASSERT_GE(c.pid, 0);
        if (c.pid == 0) {
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 2);
            dup2(fd, 1);
            setenv("LUMO_LOG", "debug", 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The player races a wall-clock kill, so it draws at full speed on every core; with the
            // rasteriser threads back, leak checking at exit (which can crash on them) is left to
            // the other tests: this one is about what reaches the disk.
            unsetenv("LP_NUM_THREADS");
            setenv("ASAN_OPTIONS", "detect_leaks=0:handle_segv=0:allow_user_segv_handler=1", 1);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        c.killAfter = std::uniform_real_distribution<double>(0.1, 1.1)(random) * runSeconds_;
    }

    // How long one whole run takes on this machine now, so that kills spread over the whole run
    // however loaded the machine is.
    double timeOneRun(std::mt19937& random) {
        Chain probe;
        probe.dir = root_ / "probe";
        fs::create_directories(probe.dir / "data");
        const auto began = std::chrono::steady_clock::now();
        start(probe, random);
        int status = 0;
        waitpid(probe.pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the probe run failed: " << (probe.dir / "run.log");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }

    void check(Chain& c) {
        const std::string where = c.dir.filename().string() + " run " + std::to_string(c.runs);
        const Reported reported = readLog(c.dir / "run.log");
        const Progress now = readStore(c.dir / "data", where);
        const Progress& before = c.truth;

        for (const std::string& key : before.clears)
            EXPECT_TRUE(now.clears.contains(key)) << where << ": lost " << key;
        for (const std::string& key : reported.clears)
            EXPECT_TRUE(now.clears.contains(key)) << where << ": reported " << key << " is not in the store";
        size_t unreported = 0;
        for (const std::string& key : now.clears)
            unreported +=
                !before.clears.contains(key) &&
                std::find(reported.clears.begin(), reported.clears.end(), key) == reported.clears.end();
        EXPECT_LE(unreported, 1u) << where << ": more new clears than the one flushed at the kill";

        // The last reported balance, or one change beyond it flushed at the kill.
        if (!reported.coins.empty() && now.coins != reported.coins.back()) {
            const int beyond = now.coins - reported.coins.back();
            EXPECT_TRUE(beyond == kFirstClear || beyond == kPack)
                << where << ": store has " << now.coins << " coins, the run reported "
                << reported.coins.back();
        }
        const int gained = now.coins - before.coins;
        const int newClears = static_cast<int>(now.clears.size() - before.clears.size());
        EXPECT_GE(gained, 0) << where << ": coins went back from " << before.coins << " to " << now.coins;
        // Each new clear pays 5 (stored in one transaction with the clear), each purchase 300.
        const int rest = gained - kFirstClear * newClears;
        const bool explained = rest >= 0 && rest % kPack == 0;
        EXPECT_TRUE(explained) << where << ": " << gained << " coins gained with " << newClears
                               << " new clears";
        c.truth = now;
        ++c.runs;
    }

    fs::path root_;
    fs::path lumo_;
    std::vector<std::string> answers_;
    engine::Vec2 next_;
    double runSeconds_ = 2.0;
};

// Forwards to the real store and kills the process with SIGKILL right after its `writes`-th write
// (a flush's transaction or a recorded purchase) has returned: one kill point between writes.
class KillAfterWrites : public engine::KeyValueStore {
public:
    KillAfterWrites(std::unique_ptr<engine::SqliteKeyValueStore> store, int writes)
        : store_(std::move(store)), left_(writes) {}
    int getInt(std::string_view key, int defaultValue) const override {
        return store_->getInt(key, defaultValue);
    }
    std::string getString(std::string_view key, std::string_view defaultValue) const override {
        return store_->getString(key, defaultValue);
    }
    bool contains(std::string_view key) const override { return store_->contains(key); }
    void setInt(std::string_view key, int value) override { store_->setInt(key, value); }
    void setString(std::string_view key, std::string_view value) override { store_->setString(key, value); }
    bool recordPurchase(int amount) override { return wrote(store_->recordPurchase(amount)); }
    std::vector<Purchase> recordedPurchases() override { return store_->recordedPurchases(); }
    void settlePurchase(int64_t id) override { store_->settlePurchase(id); }

protected:
    bool commit() override { return wrote(store_->flush()); }

private:
    bool wrote(bool ok) {
        if (--left_ == 0) raise(SIGKILL);
        return ok;
    }
    std::unique_ptr<engine::SqliteKeyValueStore> store_;
    int left_;
};

constexpr int kPassPrice = 200;

// The player: on a fresh store at stage 1, buys the 300 pack from the board's shop, passes quest 1,
// goes on to the next quest and passes it too. 'R' on `reportFd` once the host heard the purchase
// was recorded. Killed at the `killAt`-th write, or ends with 0 after the last.
[[noreturn]] void buyAndPass(const fs::path& dir, int killAt, int reportFd) {
    test::GameDriverOptions o;
    o.launch = false;
    o.dataFolder = dir.string();
    o.wrapStore = [killAt](std::unique_ptr<engine::SqliteKeyValueStore> store) {
        return std::make_unique<KillAfterWrites>(std::move(store), killAt);
    };
    test::GameDriver driver(o);
    GameData* data = GameData::getInstance();
    data->languageCode = "EN";
    data->currentStage = 1;
    data->currentQuest = 1;
    driver.runScene(GameScene::createScene());
    driver.tap(TopBar::kCoinBox);
    driver.step(2);
    driver.tap(ShopLayout::kFirstPack);
    driver.completeHost();
    if (driver.host().undeliveredCoins() == 0) (void)!write(reportFd, "R", 1);
    driver.tap(ShopLayout::kClose);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass > 0) {
            driver.tapNamed("Btn_next");
            driver.step(30);
        }
        driver.tap(BoardLayout::kPass);
        driver.step(70);
        driver.tapNamed("YesBtn");
        driver.step(90);
    }
    _exit(::testing::Test::HasFailure() ? 3 : 0);
}

TEST_F(DurabilityTest, AKillAtAnyWriteOfAPurchaseAndTwoPassesLeavesTheLedgerBalanced) {
    int points = 0;
    for (int killAt = 1; killAt < 40 && !HasFailure(); ++killAt) {
        SCOPED_TRACE("killed after write " + std::to_string(killAt));
        const fs::path dir = root_ / ("kill" + std::to_string(killAt));
        fs::create_directories(dir);
        const test::ForkedChild forked =
            test::forkWithPipe([&](int toParent) { buyAndPass(dir, killAt, toParent); });
        ASSERT_GE(forked.pid, 0);
        const pid_t child = forked.pid;
        char said = 0;
        const bool told = read(forked.fromChild, &said, 1) == 1;
        close(forked.fromChild);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const bool finished = WIFEXITED(status);
        if (finished) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the player failed";
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        }

        // What the next launch finds: the coins, the clears, and the purchases it will credit.
        const Progress disk = readStore(dir, "kill point " + std::to_string(killAt));
        int inbox = 0;
        if (auto store = engine::SqliteKeyValueStore::open((dir / "progress.db").string()))
            for (const auto& p : store->recordedPurchases()) inbox += p.amount;
        const int marks = static_cast<int>(disk.clears.size());
        EXPECT_LE(marks, 2);
        // coins = start + rewards of the stored marks + credits - spends, where each stored mark is a
        // first clear that a pass bought: its reward and its charge stand with it or not at all.
        const int credits =
            disk.coins + inbox - (GameData::kStartingCoins + marks * kFirstClear - marks * kPassPrice);
        EXPECT_TRUE(credits == kPack || (credits == 0 && !told))
            << disk.coins << " coins and " << inbox << " to credit with " << marks << " quests cleared"
            << (told ? ", the host told the purchase was recorded" : "");
        ++points;
        if (finished) {
            EXPECT_EQ(marks, 2) << "the player did not clear both quests";
            break;
        }
    }
    std::cout << points << " kill points\n";
    EXPECT_GE(points, 4) << "the play made fewer writes than a purchase and two passes";
}

TEST_F(DurabilityTest, KilledPlayerKeepsEveryReportedClearAndCoin) {
    // Four players side by side, each with its own data folder, run after run.
    const int rounds = longRuns() ? 50 : 10;
    std::vector<Chain> chains(4);
    for (size_t i = 0; i < chains.size(); ++i) {
        chains[i].dir = root_ / ("player" + std::to_string(i));
        fs::create_directories(chains[i].dir / "data");
    }
    std::mt19937 random(20240611);
    runSeconds_ = timeOneRun(random);
    using Clock = std::chrono::steady_clock;
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        const auto began = Clock::now();
        for (Chain& c : chains) start(c, random);
        std::vector<Chain*> order;
        for (Chain& c : chains) order.push_back(&c);
        std::sort(order.begin(), order.end(), [](Chain* a, Chain* b) { return a->killAfter < b->killAfter; });
        for (Chain* c : order) {
            std::this_thread::sleep_until(began + std::chrono::duration<double>(c->killAfter));
            kill(c->pid, SIGKILL);
        }
        for (Chain& c : chains) {
            int status = 0;
            waitpid(c.pid, &status, 0);
            // A run that ended before its kill must have ended well.
            if (WIFEXITED(status)) {
                EXPECT_EQ(WEXITSTATUS(status), 0) << "a run failed; its log: " << (c.dir / "run.log");
            }
        }
        for (Chain& c : chains) check(c);
    }
    int clears = 0, runs = 0;
    for (const Chain& c : chains) {
        clears += static_cast<int>(c.truth.clears.size());
        runs += c.runs;
    }
    std::cout << runs << " killed runs over a " << runSeconds_ << " s run, " << clears << " clears kept\n";
    EXPECT_GT(clears, 0) << "no run cleared a quest: the scripted player does not reach the board";
}

}  // namespace
