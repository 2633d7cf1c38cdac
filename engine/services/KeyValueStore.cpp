#include "engine/services/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <deque>
#include <mutex>
#include <tuple>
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

// Why an open attempt failed. Only damage moves a file aside; anything else leaves it as it is.
enum class OpenFailure { None, Unusable, Damaged };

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

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// What the player can do about a store that cannot be used, from SQLite's code and the system error.
std::string adviceFor(int rc, int systemError) {
    if (systemError == EMFILE || systemError == ENFILE)
        return "too many files are open: close other programs or raise the open-file limit (ulimit -n)";
    if (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG || (rc & 0xff) == SQLITE_FULL)
        return "the disk is full: free some space";
    switch (rc & 0xff) {
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
        case SQLITE_CANTOPEN:
            return "check that the data folder and its files are plain files and folders that this user "
                   "may read and write";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program is using the store: close it";
        case SQLITE_NOMEM:
            return "not enough memory";
        default:
            return "the disk reported an error: check it";
    }
}

std::string describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int system = db ? sqlite3_system_errno(db) : 0;
    if (system != 0) text += std::string(" (") + std::strerror(system) + ")";
    return text + "; " + adviceFor(rc, system);
}

// Runs one statement that may return rows; every row is passed to `row`.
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

// The value column of a row as we keep it; nothing for NULL.
std::optional<Value> columnValue(sqlite3_stmt* s, int column) {
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            // Only we write this table, so the value fits an int; clamp anything else.
            const sqlite3_int64 v = sqlite3_column_int64(s, column);
            const sqlite3_int64 lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
            return Value(static_cast<int>(v < lo ? lo : v > hi ? hi : v));
        }
        case SQLITE_NULL:
            return std::nullopt;
        default:
            return Value(columnText(s, column));
    }
}

void bindValue(sqlite3_stmt* stmt, int index, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(stmt, index, *i);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
}

constexpr const char* kUpsertSql = "INSERT INTO kv(k, v) VALUES(?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v";

// Opens, checks and loads the store at `path`. On failure `error` says what SQLite said.
OpenFailure openConnection(const std::string& path, Connection& out, std::string& error) {
    Connection c;
    auto fail = [&](int rc) {
        if (isDamage(rc)) {
            error = c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc);
            return OpenFailure::Damaged;
        }
        error = describe(c.db, rc);
        return OpenFailure::Unusable;
    };
    int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(c.db, 1);
    // Closing must not checkpoint a damaged file's WAL into it and delete the WAL: both are moved
    // aside as they are. A healthy store is checkpointed by SQLite as it grows.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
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
        error = "the store cannot keep a write-ahead log beside it (journal mode " + mode + "); " +
                adviceFor(SQLITE_CANTOPEN, 0);
        return OpenFailure::Unusable;
    }
    if ((rc = execute(c.db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
    if ((rc = execute(c.db, "CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID")) !=
        SQLITE_OK) {
        return fail(rc);
    }
    if ((rc = execute(c.db, "CREATE TABLE IF NOT EXISTS inbox(id INTEGER PRIMARY KEY, amount INTEGER NOT NULL)")) !=
        SQLITE_OK) {
        return fail(rc);
    }

    rc = execute(c.db, "SELECT k, v FROM kv", [&](sqlite3_stmt* s) {
        if (std::optional<Value> v = columnValue(s, 1)) c.values.insert_or_assign(columnText(s, 0), std::move(*v));
    });
    if (rc != SQLITE_OK) return fail(rc);

    rc = sqlite3_prepare_v3(c.db, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &c.upsert, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    out = std::move(c);
    return OpenFailure::None;
}

// ---- salvage of a damaged file

// A text strictly between a and b in byte order ("" when there is none that is short enough); an
// absent b stands for the end of all keys.
std::string midpoint(const std::string& a, const std::optional<std::string>& b) {
    const size_t length = std::max(a.size(), b ? b->size() : a.size()) + 1;
    std::vector<int> sum(length + 1, 0);
    for (size_t i = 0; i < length; ++i) {
        const int x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const int y = b ? (i < b->size() ? static_cast<unsigned char>((*b)[i]) : 0) : 0xff;
        sum[i + 1] = x + y;
    }
    // sum[0] takes the carry out of the top digit; then halve the base-256 number.
    for (size_t i = length; i > 0; --i) {
        if (sum[i] >= 256) {
            sum[i] -= 256;
            sum[i - 1] += 1;
        }
    }
    std::string mid(length, '\0');
    int carry = sum[0];
    for (size_t i = 1; i <= length; ++i) {
        const int v = carry * 256 + sum[i];
        mid[i - 1] = static_cast<char>(v / 2);
        carry = v % 2;
    }
    while (!mid.empty() && mid.back() == '\0') mid.pop_back();
    if (mid <= a || (b && mid >= *b)) return {};
    return mid;
}

// Reads rows of kv between lo and hi (both exclusive, absent = open) in one direction until the end
// or the first row that cannot be read. The key reached, or nothing when the range was read whole.
struct RangeScan {
    bool complete = false;
    bool prepared = false;  // false: the table itself cannot be found, nothing more can be read
    std::optional<std::string> last;
};

RangeScan scanRange(sqlite3* db, const std::optional<std::string>& lo, const std::optional<std::string>& hi,
                    bool forward, StringMap<Value>& rows) {
    std::string sql = "SELECT k, v FROM kv";
    if (lo || hi) sql += " WHERE ";
    if (lo) sql += "k > ?1";
    if (lo && hi) sql += " AND ";
    if (hi) sql += "k < ?2";
    sql += forward ? " ORDER BY k" : " ORDER BY k DESC";
    RangeScan scan;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return scan;
    scan.prepared = true;
    if (lo) sqlite3_bind_text(stmt, 1, lo->data(), static_cast<int>(lo->size()), SQLITE_STATIC);
    if (hi) sqlite3_bind_text(stmt, 2, hi->data(), static_cast<int>(hi->size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key = columnText(stmt, 0);
        if (std::optional<Value> v = columnValue(stmt, 1)) rows.insert_or_assign(key, std::move(*v));
        scan.last = std::move(key);
    }
    scan.complete = rc == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return scan;
}

// Every row of kv that SQLite can still read. A scan stops at the first page it cannot read, so the
// unread range is narrowed from both ends and then probed at its middle, where a seek may land on a
// readable page past the damage; ranges that stay unreadable are split until a budget runs out.
StringMap<Value> salvageRows(sqlite3* db) {
    StringMap<Value> rows;
    struct Gap {
        std::optional<std::string> lo, hi;
    };
    std::deque<Gap> gaps{Gap{}};
    for (int budget = 2048; !gaps.empty() && budget > 0; --budget) {
        Gap gap = std::move(gaps.front());
        gaps.pop_front();
        const RangeScan up = scanRange(db, gap.lo, gap.hi, true, rows);
        if (!up.prepared) break;
        if (up.complete) continue;
        if (up.last) gap.lo = up.last;
        const RangeScan down = scanRange(db, gap.lo, gap.hi, false, rows);
        if (down.complete) continue;
        if (down.last) gap.hi = down.last;
        const std::string mid = midpoint(gap.lo.value_or(std::string()), gap.hi);
        if (mid.empty()) continue;
        gaps.push_back(Gap{gap.lo, mid});
        // The middle itself belongs to the upper half: a seek "k > lo" from just below it.
        std::string below = mid;
        below.back() = static_cast<char>(static_cast<unsigned char>(below.back()) - 1);
        below += '\xff';
        gaps.push_back(Gap{below, gap.hi});
    }
    return rows;
}

// Recorded purchases of a damaged file that can still be read (a lost one cannot be told from none).
std::vector<std::pair<int64_t, int>> salvageInbox(sqlite3* db) {
    std::vector<std::pair<int64_t, int>> out;
    execute(db, "SELECT id, amount FROM inbox ORDER BY id", [&](sqlite3_stmt* s) {
        out.emplace_back(sqlite3_column_int64(s, 0), sqlite3_column_int(s, 1));
    });
    return out;
}

bool pathExists(const std::string& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

constexpr const char* kAsideMark = ".corrupt-";
constexpr size_t kAsideKept = 3;

// A moved-aside copy of the store: "<name>.corrupt-<unix time>[-n]".
struct AsideCopy {
    long long time = 0;
    long long n = 0;
    std::filesystem::path file;
};

std::vector<AsideCopy> listAside(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    const std::string prefix = p.filename().string() + kAsideMark;
    std::vector<AsideCopy> copies;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        if (rest.empty() || rest.find_first_not_of("0123456789-") != std::string::npos) continue;  // -wal, -shm
        AsideCopy c{0, 0, entry.path()};
        const size_t dash = rest.find('-');
        std::from_chars(rest.data(), rest.data() + (dash == std::string::npos ? rest.size() : dash), c.time);
        if (dash != std::string::npos) std::from_chars(rest.data() + dash + 1, rest.data() + rest.size(), c.n);
        copies.push_back(std::move(c));
    }
    // Newest first.
    std::sort(copies.begin(), copies.end(), [](const AsideCopy& a, const AsideCopy& b) {
        return std::tie(a.time, a.n) > std::tie(b.time, b.n);
    });
    return copies;
}

// Renames the store and its -wal/-shm to a name newer than every earlier copy, never deleting
// anything. The new name of the main file; "" when there was nothing to move; nothing when a rename
// failed.
std::optional<std::string> moveAside(const std::string& path) {
    long long time = static_cast<long long>(std::time(nullptr));
    long long n = 0;
    const std::vector<AsideCopy> earlier = listAside(path);
    if (!earlier.empty() && earlier.front().time >= time) {
        time = earlier.front().time;
        n = earlier.front().n + 1;
    }
    std::string target = path + kAsideMark + std::to_string(time) + (n > 0 ? "-" + std::to_string(n) : "");
    while (pathExists(target) || pathExists(target + "-wal") || pathExists(target + "-shm"))
        target = path + kAsideMark + std::to_string(time) + "-" + std::to_string(++n);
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

// Removes all but the latest few moved-aside copies of `path`.
void pruneAside(const std::string& path) {
    const std::vector<AsideCopy> copies = listAside(path);
    std::error_code ec;
    for (size_t i = kAsideKept; i < copies.size(); ++i)
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(copies[i].file.string() + suffix, ec);
}

// One process per data folder: an exclusive lock on "<path>.lock", held while the store is open and
// dropped by the kernel when the process ends in any way.
struct FolderLock {
    int fd = -1;
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

struct SqliteKeyValueStore::Impl {
    std::string path;
    std::optional<std::string> movedAside;
    std::optional<StoreRepair> repair;
    FolderLock lock;
    // The connection is shared with the host's thread (recordPurchase); the map is main-thread only.
    std::mutex dbMutex;
    Connection connection;
    StringSet pending;                   // keys changed since the last successful flush
    std::unordered_set<int64_t> settled;  // purchases credited, to be removed by the next flush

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

    // Copies what can be read of the damaged file at `aside` into the fresh store.
    void salvage(const std::string& aside);
};

void SqliteKeyValueStore::Impl::salvage(const std::string& aside) {
    sqlite3* old = nullptr;
    StringMap<Value> rows;
    std::vector<std::pair<int64_t, int>> purchases;
    if (sqlite3_open_v2(aside.c_str(), &old, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // Reading may replay its WAL into a new index; the file itself stays as it was.
        sqlite3_db_config(old, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        rows = salvageRows(old);
        purchases = salvageInbox(old);
    }
    sqlite3_close_v2(old);

    repair = StoreRepair{aside, static_cast<int>(rows.size())};
    for (auto& [key, value] : rows) set(key, std::move(value));
    if (purchases.empty()) return;
    sqlite3* db = connection.db;
    bool ok = execute(db, "BEGIN IMMEDIATE") == SQLITE_OK;
    for (const auto& [id, amount] : purchases) {
        const std::string sql =
            "INSERT OR IGNORE INTO inbox(id, amount) VALUES(" + std::to_string(id) + ", " + std::to_string(amount) + ")";
        ok = ok && execute(db, sql.c_str()) == SQLITE_OK;
    }
    ok = ok && execute(db, "COMMIT") == SQLITE_OK;
    if (!ok) {
        logError("key-value store %s: %zu recorded purchases of the damaged file could not be copied (%s); they "
                 "stay in %s",
                 path.c_str(), purchases.size(), sqlite3_errmsg(db), aside.c_str());
        if (!sqlite3_get_autocommit(db)) execute(db, "ROLLBACK");
    }
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::open(const std::string& path, std::string* errorOut) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    auto refuse = [&](const std::string& why) -> std::unique_ptr<SqliteKeyValueStore> {
        logError("key-value store %s: %s", path.c_str(), why.c_str());
        if (errorOut) *errorOut = "the player data " + path + " cannot be used: " + why;
        return nullptr;
    };

    // The data folder ($XDG_DATA_HOME/lumo) may not exist on a first run.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
    }

    const std::string lockPath = path + ".lock";
    impl->lock.fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (impl->lock.fd < 0) {
        const int e = errno;
        return refuse("cannot open " + lockPath + " (" + std::strerror(e) + "); " + adviceFor(SQLITE_CANTOPEN, e));
    }
    if (::flock(impl->lock.fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        if (e == EWOULDBLOCK)
            return refuse("another copy of the game is running with this data folder; close it first");
        return refuse("cannot lock " + lockPath + " (" + std::strerror(e) + "); " + adviceFor(SQLITE_CANTOPEN, e));
    }

    std::string error;
    const OpenFailure failure = openConnection(path, impl->connection, error);
    if (failure == OpenFailure::Unusable) return refuse(error + "; the file was left as it is");
    if (failure == OpenFailure::Damaged) {
        const std::optional<std::string> aside = moveAside(path);
        if (!aside) return refuse("it is damaged (" + error + ") and cannot be moved aside");
        std::string freshError;
        if (openConnection(path, impl->connection, freshError) != OpenFailure::None) {
            // Put the damaged file back: a later launch with room may still save what it holds.
            if (!aside->empty()) {
                std::error_code ec;
                for (const char* suffix : {"", "-wal", "-shm"}) {
                    std::filesystem::remove(path + suffix, ec);
                    if (pathExists(*aside + suffix)) std::filesystem::rename(*aside + suffix, path + suffix, ec);
                }
            }
            return refuse("it is damaged (" + error + ") and a fresh store cannot be made: " + freshError);
        }
        if (!aside->empty()) {
            impl->movedAside = *aside;
            impl->salvage(*aside);
            logError("key-value store %s was damaged (%s): moved aside to %s, %d values kept in a fresh store",
                     path.c_str(), error.c_str(), aside->c_str(), impl->repair->rowsKept);
            pruneAside(path);
        }
    }
    auto store = std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(std::move(impl)));
    // What was saved of a damaged file reaches the disk now (or waits, shown as not saved).
    if (!store->impl_->pending.empty()) (void)store->flush();
    return store;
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
    std::lock_guard lock(s.dbMutex);
    if (s.pending.empty() && s.settled.empty()) return true;
    sqlite3* db = s.connection.db;
    sqlite3_stmt* upsert = s.connection.upsert;

    auto fail = [&](const char* what) {
        logError("key-value store %s: %s failed: %s (%zu changes kept for the next flush)", s.path.c_str(),
                 what, describe(db, sqlite3_errcode(db)).c_str(), s.pending.size() + s.settled.size());
        sqlite3_reset(upsert);
        if (!sqlite3_get_autocommit(db)) execute(db, "ROLLBACK");
        return false;
    };

    if (execute(db, "BEGIN IMMEDIATE") != SQLITE_OK) return fail("begin");
    for (const std::string& key : s.pending) {
        sqlite3_reset(upsert);
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        bindValue(upsert, 2, s.connection.values.at(key));
        if (sqlite3_step(upsert) != SQLITE_DONE) return fail("write");
    }
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    for (const int64_t id : s.settled) {
        const std::string sql = "DELETE FROM inbox WHERE id = " + std::to_string(id);
        if (execute(db, sql.c_str()) != SQLITE_OK) return fail("removing a credited purchase");
    }
    if (execute(db, "COMMIT") != SQLITE_OK) return fail("commit");
    s.pending.clear();
    s.settled.clear();
    return true;
}

bool SqliteKeyValueStore::recordPurchase(int amount) {
    Impl& s = *impl_;
    std::lock_guard lock(s.dbMutex);
    sqlite3* db = s.connection.db;
    sqlite3_stmt* insert = nullptr;
    int rc = sqlite3_prepare_v2(db, "INSERT INTO inbox(amount) VALUES(?1)", -1, &insert, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_int(insert, 1, amount);
        rc = sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
    if (rc != SQLITE_DONE) {
        logError("key-value store %s: a purchase of %d could not be recorded: %s", s.path.c_str(), amount,
                 describe(db, rc).c_str());
        return false;
    }
    return true;
}

std::vector<KeyValueStore::Purchase> SqliteKeyValueStore::recordedPurchases() {
    Impl& s = *impl_;
    std::lock_guard lock(s.dbMutex);
    std::vector<Purchase> out;
    const int rc = execute(s.connection.db, "SELECT id, amount FROM inbox ORDER BY id", [&](sqlite3_stmt* st) {
        const int64_t id = sqlite3_column_int64(st, 0);
        if (!s.settled.contains(id)) out.push_back(Purchase{id, sqlite3_column_int(st, 1)});
    });
    if (rc != SQLITE_OK)
        logError("key-value store %s: recorded purchases cannot be read: %s", s.path.c_str(),
                 describe(s.connection.db, rc).c_str());
    return out;
}

void SqliteKeyValueStore::settlePurchase(int64_t id) {
    std::lock_guard lock(impl_->dbMutex);
    impl_->settled.insert(id);
}

const std::string& SqliteKeyValueStore::path() const {
    return impl_->path;
}

std::optional<std::string> SqliteKeyValueStore::movedAsidePath() const {
    return impl_->movedAside;
}

const std::optional<StoreRepair>& SqliteKeyValueStore::repair() const {
    return impl_->repair;
}

bool SqliteKeyValueStore::executeForTesting(std::string_view sql) {
    std::lock_guard lock(impl_->dbMutex);
    return execute(impl_->connection.db, std::string(sql).c_str()) == SQLITE_OK;
}

}  // namespace engine
