#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The player's persistent key-value store: typed int and string values, read with a default.
// Writes are held in memory until flush(); a returned flush is durable. Main thread only.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    [[nodiscard]] virtual int getInt(std::string_view key, int defaultValue) const = 0;
    [[nodiscard]] virtual std::string getString(std::string_view key,
                                                std::string_view defaultValue) const = 0;
    [[nodiscard]] virtual bool contains(std::string_view key) const = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    // Writes every pending change in one transaction; true once they are on disk. False when the
    // commit failed (logged; the values stay pending and the next flush writes them again), and while
    // a FlushGroup is open (the group's close writes them).
    bool flush();

    // Holds the flushes made while it is open and does them as one when the outermost group closes,
    // so changes that belong together (a reward and the mark that it was paid) reach the disk together
    // or not at all. Groups nest. Main thread only.
    class FlushGroup {
    public:
        explicit FlushGroup(KeyValueStore& store);
        ~FlushGroup() { close(); }
        FlushGroup(const FlushGroup&) = delete;
        FlushGroup& operator=(const FlushGroup&) = delete;
        // Ends the group early. True when the outermost group wrote what was held (or nothing was).
        bool close();

    private:
        KeyValueStore& store_;
        bool open_ = true;
    };
    [[nodiscard]] bool isFlushHeld() const { return groupDepth_ > 0; }

    // True from a flush that could not reach the disk until one that did: the changes since are only
    // in memory, and the player must be told. Flushing again retries them.
    [[nodiscard]] bool isSaveFailing() const { return saveFailing_; }

    // ---- purchase inbox: purchases the host completed, kept until the game has credited them.
    struct Purchase {
        int64_t id = 0;
        int amount = 0;
    };
    // Callable from any thread (the host's). Returns true once the purchase is on disk, so it survives
    // a crash from then on; false when it could not be stored (logged).
    [[nodiscard]] virtual bool recordPurchase(int amount) = 0;
    // Main thread. Recorded purchases not yet settled, oldest first.
    [[nodiscard]] virtual std::vector<Purchase> recordedPurchases() = 0;
    // Main thread. Removes the purchase in the transaction of the next flush, together with the
    // changes made before it (its credit); from now on it is no longer listed.
    virtual void settlePurchase(int64_t id) = 0;

protected:
    // One transaction of every pending change and settled purchase; see flush().
    virtual bool commit() = 0;

private:
    bool commitAndNote();
    int groupDepth_ = 0;
    bool flushRequested_ = false;
    bool saveFailing_ = false;
};

// What happened to a damaged store at open.
struct StoreRepair {
    std::string movedTo;  // where the damaged file now is (with its -wal and -shm)
    int rowsKept = 0;     // values read from it into the fresh store
    // Values it held that could not be read back (damaged, or on pages that are gone), as far as the
    // rows that were read can tell; 0 may still hide losses in a store that never had the checks.
    int rowsLost = 0;
};

// SQLite file, tables kv(k TEXT PRIMARY KEY, v, seq, keys, crc) WITHOUT ROWID and inbox(id, amount),
// WAL, synchronous=FULL. Beside each value: the commit that wrote it, the number of keys after that
// commit, and a CRC-32 over all of them (a store from before these columns gets them at open, every
// value kept). Every key is read into memory at open. Damage (a file SQLite reports as corrupt or as
// no database, a value that fails its check, a file shorter than a page, a log without its file) moves
// the file aside, to "<name>.corrupt-<time>" with its -wal/-shm, after every row that can still be
// read, through SQLite or from the pages by hand, was copied into a fresh store; the three latest
// moved-aside files are kept. Any other failure (no space, no permission, a store this user may read
// but not write, a -wal or -shm that is not a plain file, too many open files, another game on the
// folder) leaves the files untouched: open proves it can write before it returns a store. The store holds
// "<name>.lock" locked while it is open, so one process at a time uses a data folder; the kernel releases it
// when the process dies. getInt of a text value parses its leading number (the default when there is none);
// getString of an int gives its decimal text.
class SqliteKeyValueStore : public KeyValueStore {
public:
    // Null when the store cannot be used; `error`, if given, then says why and what the player can
    // do about it (also logged). Missing parent folders are created.
    [[nodiscard]] static std::unique_ptr<SqliteKeyValueStore> open(const std::string& path,
                                                                   std::string* error = nullptr);
    ~SqliteKeyValueStore() override;

    int getInt(std::string_view key, int defaultValue) const override;
    std::string getString(std::string_view key, std::string_view defaultValue) const override;
    bool contains(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool recordPurchase(int amount) override;
    std::vector<Purchase> recordedPurchases() override;
    void settlePurchase(int64_t id) override;

    [[nodiscard]] const std::string& path() const;
    // Where a damaged file was moved at open, if it was.
    [[nodiscard]] std::optional<std::string> movedAsidePath() const;
    // What was saved of a damaged file at open, if there was one.
    [[nodiscard]] const std::optional<StoreRepair>& repair() const;
    // Test hook: runs one SQL statement on the store's connection, e.g. "PRAGMA max_page_count=N" to
    // make the next commit fail as on a full disk. True when it succeeded.
    bool executeForTesting(std::string_view sql);

    struct Impl;

protected:
    bool commit() override;

private:
    explicit SqliteKeyValueStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
