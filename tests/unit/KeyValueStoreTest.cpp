/*
 * Checks an SQLite key-value store against real files: flushed values must come back when the
 * store is opened again, and damage must be detected, repaired from what is still readable, and
 * reported. Most tests write inside a block, whose end closes the store, and then open the same
 * path afresh to see what reached the disk. Several go round the store with a plain SQLite
 * connection or by editing the file's bytes, and do so while no store has the file open. Logged
 * errors are gathered in errors_, so a test can demand a report of a failure or silence after a
 * good run. The last test uses a forked child to stand for a process that dies.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"
#include "tests/support/StoreFolder.h"

namespace fs = std::filesystem;
using engine::SqliteKeyValueStore;
using test::readFile;
using test::writeFile;

namespace {

// Adds two ways into the file at path_ to the shared folder fixture: the store itself, and a
// separate connection that shows how a value is really stored.
class KeyValueStoreTest : public test::StoreFolderTest {
protected:
    // A null store is reported as a failure but still returned, because the fatal ASSERT macros
    // can be used only in functions that return void.
    std::unique_ptr<SqliteKeyValueStore> open() {
        auto store = SqliteKeyValueStore::open(path_);
        EXPECT_NE(store, nullptr);
        return store;
    }

    // The SQL type the value of `key` is stored with, read through a connection of our own.
    std::string storedType(const std::string& key) {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT typeof(v) FROM kv WHERE k = ?1", -1, &stmt, nullptr);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the key, so the binding does not
        // depend on the caller's string.
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // The text belongs to the statement and goes with it, so it is copied into a std::string
        // before the finalize. A key with no row gives an empty string.
        std::string type = sqlite3_step(stmt) == SQLITE_ROW
                               ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                               : "";
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return type;
    }
};

TEST_F(KeyValueStoreTest, ValuesSurviveReopening) {
    struct IntCase {
        const char* key;
        int value;
    };
    // Both ends of the int range, a negative and zero: zero must come back as a stored value and
    // not be taken for an absent key.
    const IntCase kInts[] = {
        {"coins", 120}, {"negative", -35}, {"min", INT_MIN}, {"max", INT_MAX}, {"zero", 0}};
    struct StringCase {
        const char* key;
        const char* value;
    };
    // Holds an empty value, multi-byte scripts, a four-byte emoji and a Hangul key. The quote row
    // would break any SQL statement built by pasting the value into it.
    const StringCase kStrings[] = {
        {"Language", "KO"},
        {"empty", ""},
        {"hangul", "코인이 부족해요"},
        {"hanzi", "金幣不足 金币不足"},
        {"kana", "コインが足りない"},
        {"emoji", "\xF0\x9F\x8E\xA4 mic"},
        {"quote", "it's \"x\"; DROP TABLE kv"},
        {"키", "key in Hangul"},
    };
    {
        auto store = open();
        for (const auto& c : kInts) store->setInt(c.key, c.value);
        for (const auto& c : kStrings) store->setString(c.key, c.value);
        // This key is committed once and then replaced by a second commit, so the second flush has
        // to update an existing row.
        store->setInt("overwritten", 1);
        ASSERT_TRUE(store->flush());
        store->setInt("overwritten", 2);
        // Set twice before a single flush, first as text and then as an int: the later value wins,
        // and its type with it.
        store->setString("type changes", "text");
        store->setInt("type changes", 9);
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    for (const auto& c : kInts) {
        SCOPED_TRACE(c.key);
        // The default 77 is not among the stored values, so a lost key cannot pass by accident.
        EXPECT_EQ(store->getInt(c.key, 77), c.value);
    }
    for (const auto& c : kStrings) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->getString(c.key, "default"), c.value);
    }
    EXPECT_EQ(store->getInt("overwritten", 0), 2);
    EXPECT_EQ(store->getInt("type changes", 0), 9);
    EXPECT_FALSE(store->contains("absent"));
    EXPECT_EQ(store->getInt("absent", 5), 5);
    EXPECT_EQ(store->getString("absent", "dflt"), "dflt");
    EXPECT_EQ(store->movedAsidePath(), std::nullopt);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyValueStoreTest, ValuesAreTypedAndConvertOnRead) {
    {
        auto store = open();
        store->setInt("int", -42);
        store->setString("number text", "17");
        store->setString("padded", "  8 coins");
        store->setString("word", "Normal");
        ASSERT_TRUE(store->flush());
    }
    // Read after the block has closed the store. The text "17" must stay text on disk: conversion
    // belongs to reading, not to writing.
    EXPECT_EQ(storedType("int"), "integer");
    EXPECT_EQ(storedType("number text"), "text");

    auto store = open();
    EXPECT_EQ(store->getString("int", ""), "-42");
    EXPECT_EQ(store->getInt("number text", 0), 17);
    // Leading spaces are skipped and reading stops after the digits, so "  8 coins" gives 8. Text
    // that does not start with a number, such as "Normal", gives the caller's default instead of
    // 0.
    EXPECT_EQ(store->getInt("padded", 0), 8);
    EXPECT_EQ(store->getInt("word", -1), -1);
}

// Stores written before the values had checks beside them (and stores other tools wrote) gain them
// at open with every value as it was, and from then on a flipped bit in one is found.
TEST_F(KeyValueStoreTest, AStoreFromBeforeTheChecksKeepsEveryValueAndGainsThem) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        // Builds the older layout by hand: kv has a key and a value and no column for a check. The
        // five rows mix text and integers, among them 0, 1 and 70000, which SQLite stores in
        // different widths.
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL;"
                               "CREATE TABLE kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID;"
                               "CREATE TABLE inbox(id INTEGER PRIMARY KEY, amount INTEGER NOT NULL);"
                               "INSERT INTO kv VALUES('iUserCoin', 'TWpZME5RPT0='), ('Normal10001', 1),"
                               "  ('Language', 'KO'), ('isMusicOn', 0), ('big', 70000);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    {
        // This open adds the checks. No repair may be reported, since a missing check is not
        // damage here.
        auto store = open();
        EXPECT_FALSE(store->repair().has_value());
        EXPECT_EQ(store->getString("iUserCoin", ""), "TWpZME5RPT0=");
        EXPECT_EQ(store->getInt("Normal10001", 0), 1);
        EXPECT_EQ(store->getString("Language", ""), "KO");
        EXPECT_EQ(store->getInt("isMusicOn", 1), 0);
        EXPECT_EQ(store->getInt("big", 0), 70000);
    }
    EXPECT_EQ(storedType("Normal10001"), "integer");
    EXPECT_EQ(storedType("Language"), "text");
    {
        // The second open meets the rows with their checks already in place, and they have to
        // agree with the values.
        auto store = open();
        EXPECT_FALSE(store->repair().has_value());
        EXPECT_EQ(store->getString("Language", ""), "KO");
    }
    std::string bytes = readFile(path_);
    // SQLite lays the key and value of a record next to each other, so the row can be found in the
    // raw file as one run of text.
    const size_t at = bytes.find("LanguageKO");
    ASSERT_NE(at, std::string::npos);
    // "Language" is 8 letters, so offset 9 is the O of "KO", and 0x4F ^ 0x02 = 0x4D, an M. The
    // page structure stays valid, so SQLite itself sees nothing wrong and the check beside the
    // value has to catch it.
    bytes[at + 9] ^= 0x02;  // "KO" reads "KM"
    writeFile(path_, bytes);
    auto store = open();
    ASSERT_TRUE(store->repair().has_value());
    EXPECT_FALSE(store->contains("Language"));
    // Of the five rows just the altered one is dropped; the others are kept along with their
    // values.
    EXPECT_EQ(store->repair()->rowsKept, 4);
    EXPECT_EQ(store->repair()->rowsLost, 1);
    EXPECT_EQ(store->getString("iUserCoin", ""), "TWpZME5RPT0=");
}

// Damaged before it was ever opened with the checks, such a store has no checks to go by: the rows on
// its pages are read as they are.
TEST_F(KeyValueStoreTest, ADamagedStoreFromBeforeTheChecksGivesUpTheRowsOnItsPages) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        std::string sql = "PRAGMA journal_mode=WAL; CREATE TABLE kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID;";
        // Odd numbers are stored as integers and even ones as text: Normal3 holds 3, Normal4 holds
        // 'text 4'. The loop at the end reads each with the matching getter.
        for (int i = 0; i < 300; ++i)
            sql += "INSERT INTO kv VALUES('Normal" + std::to_string(i) + "', " +
                   (i % 2 ? std::to_string(i) : "'text " + std::to_string(i) + "'") + ");";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    std::string bytes = readFile(path_);
    // The first 100 bytes of an SQLite file are its header. Without them SQLite cannot open the
    // file as a database, yet the rows further on are untouched, so all 300 can be recovered.
    std::fill_n(bytes.begin(), 100, '\0');
    writeFile(path_, bytes);
    auto store = open();
    ASSERT_TRUE(store->repair().has_value());
    EXPECT_EQ(store->repair()->rowsKept, 300);
    for (int i = 0; i < 300; ++i) {
        const std::string key = "Normal" + std::to_string(i);
        if (i % 2)
            EXPECT_EQ(store->getInt(key, -1), i) << key;
        else
            EXPECT_EQ(store->getString(key, ""), "text " + std::to_string(i)) << key;
    }
}

TEST_F(KeyValueStoreTest, MissingDataFolderIsCreated) {
    // Two folder levels are missing here, so creating just the last one would not be enough.
    path_ = (dir_ / "xdg" / "lumo" / "progress.db").string();
    auto store = open();
    store->setInt("a", 1);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(fs::exists(path_));
}

// A real store with enough rows that half the file loses pages.
std::string makeRealStore(const std::string& path) {
    auto store = SqliteKeyValueStore::open(path);
    // 400 values of 200 bytes make over 80,000 bytes of data. The letter follows the key (key27
    // holds b, as 27 % 26 = 1), so a value recovered under the wrong key is likely to show.
    for (int i = 0; i < 400; ++i)
        store->setString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    EXPECT_TRUE(store->flush());
    // Closes the store before the file is read, so that the bytes returned are those of a finished
    // database and not of one in use.
    store.reset();
    return readFile(path);
}

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideAndReplaced) {
    struct DamageCase {
        const char* name;
        void (*damage)(const std::string& path);
        bool real = false;  // a store the game wrote, before the damage
    };
    // The garbage case also puts a false "-wal" file beside the database, which must be moved
    // along with it. The text file starts like an SQLite header but has a space where the header
    // has its zero byte.
    const DamageCase kCases[] = {
        {"garbage",
         [](const std::string& p) {
             writeFile(p, std::string(8192, '\x5a'));
             writeFile(p + "-wal", "not a wal either");
         }},
        {"truncated to half",
         [](const std::string& p) {
             const std::string bytes = makeRealStore(p);
             ASSERT_GT(bytes.size(), 8192u);
             writeFile(p, bytes.substr(0, bytes.size() / 2));
         },
         true},
        {"text file",
         [](const std::string& p) { writeFile(p, "SQLite format 3 is what this pretends to be\n"); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Clears the folder so that files from the case before, including the copies moved aside,
        // cannot be mistaken for this one's.
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        c.damage(path_);
        // Taken before the open, because the open replaces the file at path_ and the copy moved
        // aside is compared with these bytes.
        const std::string damaged = readFile(path_);
        const bool hadWal = fs::exists(path_ + "-wal");  // SQLite may add one while it looks
        errors_.clear();

        {
            auto store = open();
            ASSERT_NE(store, nullptr);
            const auto aside = store->movedAsidePath();
            ASSERT_TRUE(aside.has_value());
            // rfind with position 0 can match just at the start, so this tests for the prefix;
            // what follows ".corrupt-" is left open.
            EXPECT_EQ(aside->rfind(path_ + ".corrupt-", 0), 0u) << *aside;
            EXPECT_EQ(readFile(*aside), damaged);  // kept as it was
            if (hadWal) {
                EXPECT_EQ(readFile(*aside + "-wal"), "not a wal either");
            }
            ASSERT_EQ(errors_.size(), 1u);
            EXPECT_NE(errors_[0].find(path_), std::string::npos) << errors_[0];
            EXPECT_NE(errors_[0].find(*aside), std::string::npos) << errors_[0];

            // What is kept of a real store is what it held: the pages before the cut.
            int kept = 0;
            for (int i = 0; i < 400; ++i) {
                const std::string key = "key" + std::to_string(i);
                if (!store->contains(key)) continue;
                ++kept;
                EXPECT_EQ(store->getString(key, ""), std::string(200, static_cast<char>('a' + i % 26)))
                    << key;
            }
            EXPECT_EQ(store->repair()->rowsKept, kept);
            // The garbage and the text file have no rows to give, so anything kept there would be
            // invented; the cut store must give up at least one.
            EXPECT_EQ(kept > 0, c.real) << kept << " kept";
            if (c.real) {
                EXPECT_LT(kept, 400);
                EXPECT_EQ(store->repair()->rowsLost, 400 - kept);
            }
            store->setString("fresh", "yes");
            EXPECT_TRUE(store->flush());
        }
        // The first store is closed by now. This open must find a healthy file, which shows that
        // the replacement was written properly and the damage is not reported twice.
        auto reopened = open();
        EXPECT_EQ(reopened->movedAsidePath(), std::nullopt);
        EXPECT_EQ(reopened->getString("fresh", ""), "yes");
    }
}

// A full disk, made with max_page_count on the store's own connection: the limit is reliable on any
// file system and for any user (a read-only folder does not stop root).
TEST_F(KeyValueStoreTest, FailedCommitIsLoggedAndWrittenByTheNextFlush) {
    {
        auto store = open();
        store->setInt("coins", 100);
        ASSERT_TRUE(store->flush());

        ASSERT_TRUE(store->executeForTesting("PRAGMA max_page_count=1"));  // clamps to the current size
        store->setInt("coins", 70);
        // 256 KiB cannot fit in the pages the file already has, so the commit must grow the file
        // and meets the limit.
        store->setString("big", std::string(256 * 1024, 'x'));
        EXPECT_FALSE(store->flush());
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find("full"), std::string::npos) << errors_[0];
        // Reads see the new values while they wait.
        EXPECT_EQ(store->getInt("coins", 0), 70);

        // A newer value set while the older one still waits: 65 must take the place of 70, and the
        // second failed flush logs an error of its own.
        store->setInt("coins", 65);
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(errors_.size(), 2u);

        // Room again. Nothing is set between this and the flush, so what the flush writes is what
        // the failed ones left waiting.
        ASSERT_TRUE(store->executeForTesting("PRAGMA max_page_count=1073741823"));
        EXPECT_TRUE(store->flush());
    }
    auto store = open();
    EXPECT_EQ(store->getInt("coins", 0), 65);
    EXPECT_EQ(store->getString("big", "").size(), 256u * 1024);
    EXPECT_EQ(errors_.size(), 2u);
}

TEST_F(KeyValueStoreTest, FailedCommitLeavesEarlierValuesIntact) {
    {
        auto store = open();
        store->setString("Language", "JP");
        ASSERT_TRUE(store->flush());
        ASSERT_TRUE(store->executeForTesting("PRAGMA max_page_count=1"));
        // This small change might fit by itself, but it shares a transaction with the large value,
        // so both must fail together. The limit stays in force while the store closes.
        store->setString("Language", "KO");
        store->setString("big", std::string(256 * 1024, 'y'));
        EXPECT_FALSE(store->flush());
    }
    // Closed without a good flush: the last committed state, whole.
    auto store = open();
    EXPECT_EQ(store->getString("Language", ""), "JP");
    EXPECT_FALSE(store->contains("big"));
    EXPECT_EQ(store->movedAsidePath(), std::nullopt);
}

}  // namespace

// A process that dies with a group open leaves none of the group's writes on disk; a closed group
// leaves all of them. Writes flushed before the group are kept either way.
TEST_F(KeyValueStoreTest, AFlushGroupReachesTheDiskWhenItClosesAndNotBefore) {
    for (const bool closeGroup : {false, true}) {
        SCOPED_TRACE(closeGroup ? "group closed" : "died inside the group");
        fs::remove(path_);
        // No store is open in this process at the fork, since the one from the round before closed
        // with its scope; an SQLite connection must not be carried into a child.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = SqliteKeyValueStore::open(path_);
            // Each step in the child exits with its own code, so the status the parent checks
            // tells which step failed.
            if (!store) _exit(3);
            store->setInt("before", 1);
            if (!store->flush()) _exit(4);
            // Opened after "before" has been flushed, so that value is already on disk. From here
            // on flush returns false because the writes are held, not because something went
            // wrong.
            engine::KeyValueStore::FlushGroup group(*store);
            store->setInt("Normal1001", 1);
            if (store->flush()) _exit(5);  // held, not yet on disk
            store->setString("iUserCoin", "reward");
            (void)store->flush();
            if (closeGroup && !group.close()) _exit(6);
            _exit(0);  // no destructors: as if killed here
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        auto store = SqliteKeyValueStore::open(path_);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("before", 0), 1);
        // Both keys of the group must agree: 1 and "reward" when it was closed, and the defaults 0
        // and "" when the child died inside it.
        EXPECT_EQ(store->getInt("Normal1001", 0), closeGroup ? 1 : 0);
        EXPECT_EQ(store->getString("iUserCoin", ""), closeGroup ? "reward" : "");
    }
}
