#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

protected:
    // One transaction of every pending change; see flush().
    virtual bool commit() = 0;

private:
    int groupDepth_ = 0;
    bool flushRequested_ = false;
};

// SQLite file, one table kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID, WAL, synchronous=FULL. Every key is
// read into memory at open. A file that cannot be opened or fails quick_check is moved aside (kept
// as "<name>.corrupt-<time>", with its -wal/-shm), logged, and a fresh store is made in its place.
// getInt of a text value parses its leading number (the default when there is none); getString of an
// int gives its decimal text.
class SqliteKeyValueStore : public KeyValueStore {
public:
    // Null (logged) only when not even a fresh file can be made at `path`, or when another process
    // holds the file locked: a busy store is healthy and is never moved aside. Missing parent folders
    // are created.
    [[nodiscard]] static std::unique_ptr<SqliteKeyValueStore> open(const std::string& path);
    ~SqliteKeyValueStore() override;

    int getInt(std::string_view key, int defaultValue) const override;
    std::string getString(std::string_view key, std::string_view defaultValue) const override;
    bool contains(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;

    [[nodiscard]] const std::string& path() const;
    // Where a damaged file was moved at open, if it was.
    [[nodiscard]] std::optional<std::string> movedAsidePath() const;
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
