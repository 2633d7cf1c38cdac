#include "engine/services/KeyValueStore.h"

#include <sqlite3.h>

#include <charconv>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Transparent hashing, so reads by string_view allocate nothing.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using Value = std::variant<int, std::string>;

template <class T>
using StringMap = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;
using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

// Why an open attempt failed; a busy file is healthy and must never be moved aside.
enum class OpenFailure { None, Busy, Damaged };

struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    StringMap<Value> values;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& o) noexcept
        : db(std::exchange(o.db, nullptr)),
          upsert(std::exchange(o.upsert, nullptr)),
          values(std::move(o.values)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            close();
            db = std::exchange(o.db, nullptr);
            upsert = std::exchange(o.upsert, nullptr);
            values = std::move(o.values);
        }
        return *this;
    }
    ~Connection() { close(); }

    void close() {
        sqlite3_finalize(std::exchange(upsert, nullptr));
        sqlite3_close_v2(std::exchange(db, nullptr));
    }
};

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs one statement that may return rows; every row's first column is passed to `row`.
int execute(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (row) row(stmt);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Opens, checks and loads the store at `path`. On failure `error` says what SQLite said.
OpenFailure openConnection(const std::string& path, Connection& out, std::string& error) {
    Connection c;
    auto fail = [&](int rc) {
        error = c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc);
        return isBusy(rc) ? OpenFailure::Busy : OpenFailure::Damaged;
    };
    int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(c.db, 1);
    // Closing must not checkpoint a damaged file's WAL into it and delete the WAL: both are moved
    // aside as they are. A healthy store is checkpointed by SQLite as it grows.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another instance of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(c.db, 2000);

    std::string check;
    rc = execute(c.db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
        if (!check.empty()) check += "; ";
        check += columnText(s, 0);
    });
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        error = "quick_check: " + check;
        return OpenFailure::Damaged;
    }

    std::string mode;
    rc = execute(c.db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = columnText(s, 0); });
    if (rc != SQLITE_OK) return fail(rc);
    if (mode != "wal") {
        error = "journal_mode is " + mode + ", not wal";
        return OpenFailure::Damaged;
    }
    if ((rc = execute(c.db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
    if ((rc = execute(c.db, "CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID")) !=
        SQLITE_OK) {
        return fail(rc);
    }

    rc = execute(c.db, "SELECT k, v FROM kv", [&](sqlite3_stmt* s) {
        std::string key = columnText(s, 0);
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: {
                // Only we write this table, so the value fits an int; clamp anything else.
                const sqlite3_int64 v = sqlite3_column_int64(s, 1);
                const sqlite3_int64 lo = std::numeric_limits<int>::min(),
                                    hi = std::numeric_limits<int>::max();
                c.values.insert_or_assign(std::move(key), static_cast<int>(v < lo ? lo : v > hi ? hi : v));
                break;
            }
            case SQLITE_NULL:
                break;
            default:
                c.values.insert_or_assign(std::move(key), columnText(s, 1));
        }
    });
    if (rc != SQLITE_OK) return fail(rc);

    rc = sqlite3_prepare_v3(c.db,
                            "INSERT INTO kv(k, v) VALUES(?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                            -1, SQLITE_PREPARE_PERSISTENT, &c.upsert, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    out = std::move(c);
    return OpenFailure::None;
}

bool pathExists(const std::string& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// Renames the store and its -wal/-shm to "<path>.corrupt-<unix time>[-n]", never deleting anything.
// The new name of the main file; "" when there was nothing to move; nothing when a rename failed.
std::optional<std::string> moveAside(const std::string& path) {
    const std::string stamp = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = stamp;
    for (int n = 1; pathExists(target) || pathExists(target + "-wal") || pathExists(target + "-shm"); ++n) {
        target = stamp + "-" + std::to_string(n);
    }
    bool moved = false;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (!pathExists(path + suffix)) continue;
        std::error_code ec;
        std::filesystem::rename(path + suffix, target + suffix, ec);
        // A -wal left behind would be replayed into the fresh store: give up rather than mix them.
        if (ec) return std::nullopt;
        moved = true;
    }
    return moved ? target : std::string();
}

}  // namespace

struct SqliteKeyValueStore::Impl {
    std::string path;
    std::optional<std::string> movedAside;
    Connection connection;
    StringSet pending;  // keys changed since the last successful flush

    void set(std::string_view key, Value value) {
        auto it = connection.values.find(key);
        if (it == connection.values.end()) {
            it = connection.values.emplace(std::string(key), std::move(value)).first;
        } else if (it->second == value) {
            return;
        } else {
            it->second = std::move(value);
        }
        if (pending.find(key) == pending.end()) pending.emplace(key);
    }

    const Value* find(std::string_view key) const {
        const auto it = connection.values.find(key);
        return it == connection.values.end() ? nullptr : &it->second;
    }
};

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::open(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;

    // The data folder ($XDG_DATA_HOME/lumo) may not exist on a first run.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
    }

    std::string error;
    OpenFailure failure = openConnection(path, impl->connection, error);
    if (failure == OpenFailure::Busy) {
        logError("key-value store %s is in use (%s); not opened", path.c_str(), error.c_str());
        return nullptr;
    }
    if (failure == OpenFailure::Damaged) {
        const std::optional<std::string> aside = moveAside(path);
        if (!aside) {
            logError("key-value store %s cannot be opened (%s) and cannot be moved aside", path.c_str(),
                     error.c_str());
            return nullptr;
        }
        if (!aside->empty()) {
            logError("key-value store %s cannot be used (%s); moved aside to %s, starting a fresh store",
                     path.c_str(), error.c_str(), aside->c_str());
            impl->movedAside = *aside;
        }
        if (openConnection(path, impl->connection, error) != OpenFailure::None) {
            logError("key-value store %s: a fresh store cannot be made (%s)", path.c_str(), error.c_str());
            return nullptr;
        }
    }
    return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(std::move(impl)));
}

SqliteKeyValueStore::SqliteKeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() = default;

int SqliteKeyValueStore::getInt(std::string_view key, int defaultValue) const {
    const Value* v = impl_->find(key);
    if (!v) return defaultValue;
    if (const int* i = std::get_if<int>(v)) return *i;
    // A text value holding a number reads as that number (leading blanks and trailing text ignored).
    std::string_view text = std::get<std::string>(*v);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return ec == std::errc() ? parsed : defaultValue;
}

std::string SqliteKeyValueStore::getString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = impl_->find(key);
    if (!v) return std::string(defaultValue);
    if (const int* i = std::get_if<int>(v)) return std::to_string(*i);
    return std::get<std::string>(*v);
}

bool SqliteKeyValueStore::contains(std::string_view key) const {
    return impl_->find(key) != nullptr;
}

void SqliteKeyValueStore::setInt(std::string_view key, int value) {
    impl_->set(key, value);
}

void SqliteKeyValueStore::setString(std::string_view key, std::string_view value) {
    impl_->set(key, std::string(value));
}

bool SqliteKeyValueStore::commit() {
    Impl& s = *impl_;
    if (s.pending.empty()) return true;
    sqlite3* db = s.connection.db;
    sqlite3_stmt* upsert = s.connection.upsert;

    auto fail = [&](const char* what) {
        logError("key-value store %s: %s failed: %s (%zu changes kept for the next flush)", s.path.c_str(),
                 what, sqlite3_errmsg(db), s.pending.size());
        sqlite3_reset(upsert);
        if (!sqlite3_get_autocommit(db)) execute(db, "ROLLBACK");
        return false;
    };

    if (execute(db, "BEGIN IMMEDIATE") != SQLITE_OK) return fail("begin");
    for (const std::string& key : s.pending) {
        const Value& value = s.connection.values.at(key);
        sqlite3_reset(upsert);
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert, 2, *i);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(upsert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(upsert) != SQLITE_DONE) return fail("write");
    }
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (execute(db, "COMMIT") != SQLITE_OK) return fail("commit");
    s.pending.clear();
    return true;
}

const std::string& SqliteKeyValueStore::path() const {
    return impl_->path;
}

std::optional<std::string> SqliteKeyValueStore::movedAsidePath() const {
    return impl_->movedAside;
}

bool SqliteKeyValueStore::executeForTesting(std::string_view sql) {
    return execute(impl_->connection.db, std::string(sql).c_str()) == SQLITE_OK;
}

bool KeyValueStore::flush() {
    if (groupDepth_ > 0) {
        flushRequested_ = true;
        return false;
    }
    return commit();
}

KeyValueStore::FlushGroup::FlushGroup(KeyValueStore& store) : store_(store) {
    ++store_.groupDepth_;
}

bool KeyValueStore::FlushGroup::close() {
    if (!open_) return true;
    open_ = false;
    if (--store_.groupDepth_ > 0) return false;
    if (!store_.flushRequested_) return true;
    store_.flushRequested_ = false;
    return store_.commit();
}

}  // namespace engine
