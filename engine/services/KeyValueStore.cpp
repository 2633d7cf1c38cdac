#include "engine/services/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "engine/core/Log.h"
#include "engine/services/KeyValueStorePages.h"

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
    int64_t seq = 0;  // the latest commit number on disk

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& o) noexcept
        : db(std::exchange(o.db, nullptr)),
          upsert(std::exchange(o.upsert, nullptr)),
          values(std::move(o.values)),
          seq(o.seq) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            close();
            db = std::exchange(o.db, nullptr);
            upsert = std::exchange(o.upsert, nullptr);
            values = std::move(o.values);
            seq = o.seq;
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

// ---- the check beside each value

// Every row carries the number of the commit that wrote it, the number of keys the store held after
// that commit, and a CRC-32 over the key, the value and both numbers. A flipped bit that SQLite
// cannot see (it checks structure, not contents) shows as a mismatch; in a salvage the commit number
// tells the latest version of a key from stale copies on freed pages, and the key count says how many
// values there were.
struct Stamp {
    int64_t seq = 0;
    int64_t keys = 0;
    int64_t crc = 0;
};

struct StoredRow {
    std::string key;
    Value value;
    std::optional<Stamp> stamp;  // none for a row written before the check existed, or by another tool
};

uint32_t crc32(uint32_t crc, std::string_view bytes) {
    static const std::array<uint32_t, 256> kTable = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (const char ch : bytes) crc = kTable[(crc ^ static_cast<unsigned char>(ch)) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void appendLe64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>(v >> (8 * i) & 0xff);
}

int64_t rowCheck(std::string_view key, const Value& value, int64_t seq, int64_t keys) {
    std::string bytes;
    appendLe64(bytes, key.size());
    bytes += key;
    if (const int* i = std::get_if<int>(&value)) {
        bytes += 'i';
        appendLe64(bytes, static_cast<uint64_t>(static_cast<int64_t>(*i)));
    } else {
        bytes += 't';
        bytes += std::get<std::string>(value);
    }
    appendLe64(bytes, static_cast<uint64_t>(seq));
    appendLe64(bytes, static_cast<uint64_t>(keys));
    return crc32(0, bytes);
}

bool stampHolds(const StoredRow& row) {
    return row.stamp && row.stamp->crc == rowCheck(row.key, row.value, row.stamp->seq, row.stamp->keys);
}

int clampToInt(int64_t v) {
    const int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

// A row of `SELECT k, v, seq, keys, crc`; nothing for a NULL value.
std::optional<StoredRow> rowFrom(sqlite3_stmt* s) {
    std::optional<Value> v = columnValue(s, 1);
    if (!v) return std::nullopt;
    StoredRow row{columnText(s, 0), std::move(*v), std::nullopt};
    if (sqlite3_column_type(s, 4) != SQLITE_NULL)
        row.stamp = Stamp{sqlite3_column_int64(s, 2), sqlite3_column_int64(s, 3), sqlite3_column_int64(s, 4)};
    return row;
}

// The same row read from a page by hand: (k, v) from before the check, or (k, v, seq, keys, crc).
std::optional<StoredRow> rowFrom(const sqlitepages::Record& r) {
    using Kind = sqlitepages::Field::Kind;
    if ((r.size() != 2 && r.size() != 5) || r[0].kind != Kind::Text) return std::nullopt;
    StoredRow row;
    row.key = r[0].bytes;
    switch (r[1].kind) {
        case Kind::Integer:
            row.value = clampToInt(r[1].integer);
            break;
        case Kind::Real: {
            // As SQLite reads a real as an integer: truncated, clamped, NaN as 0.
            const double x = r[1].real;
            row.value = std::isnan(x)        ? 0
                        : x >= 2147483647.0  ? std::numeric_limits<int>::max()
                        : x <= -2147483648.0 ? std::numeric_limits<int>::min()
                                             : static_cast<int>(x);
            break;
        }
        case Kind::Text:
        case Kind::Blob:
            row.value = r[1].bytes;
            break;
        case Kind::Null:
            return std::nullopt;
    }
    if (r.size() == 5 && r[4].kind != Kind::Null) {
        if (r[2].kind != Kind::Integer || r[3].kind != Kind::Integer || r[4].kind != Kind::Integer)
            return std::nullopt;
        row.stamp = Stamp{r[2].integer, r[3].integer, r[4].integer};
    }
    return row;
}

constexpr const char* kCreateKvSql =
    "CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v, seq INTEGER, keys INTEGER, crc INTEGER) WITHOUT "
    "ROWID";
constexpr const char* kUpsertSql =
    "INSERT INTO kv(k, v, seq, keys, crc) VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(k) DO UPDATE SET v = "
    "excluded.v, "
    "seq = excluded.seq, keys = excluded.keys, crc = excluded.crc";

void bindRow(sqlite3_stmt* upsert, const std::string& key, const Value& value, int64_t seq, int64_t keys) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    bindValue(upsert, 2, value);
    sqlite3_bind_int64(upsert, 3, seq);
    sqlite3_bind_int64(upsert, 4, keys);
    sqlite3_bind_int64(upsert, 5, rowCheck(key, value, seq, keys));
}

// ---- opening

// SQLite would take a FIFO or a device for its log or shared memory and hang on it or write into it.
std::optional<std::string> notPlainFile(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string p = path + suffix;
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
        const char* kind = S_ISDIR(st.st_mode)                          ? "a folder"
                           : S_ISFIFO(st.st_mode)                       ? "a FIFO"
                           : S_ISSOCK(st.st_mode)                       ? "a socket"
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                        : "something else";
        return p + " is " + kind + ", not a plain file";
    }
    return std::nullopt;
}

std::optional<uintmax_t> fileSize(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    return size;
}

void syncFolderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// A new store is made under another name and renamed into place whole, so the store's own name never
// holds a file SQLite has only begun: an empty or one-byte file there is damage, not a new player.
int createStore(const std::string& path, std::string& error) {
    const std::string draft = path + ".new";
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(draft + suffix, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(draft.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = execute(db, "PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK) rc = execute(db, kCreateKvSql);
    if (rc != SQLITE_OK) error = describe(db, rc);
    // Closing checkpoints the log into the file and removes it.
    const int closed = sqlite3_close(db);
    if (rc == SQLITE_OK && closed != SQLITE_OK) {
        rc = closed;
        error = describe(nullptr, rc);
    }
    if (rc == SQLITE_OK) {
        std::filesystem::rename(draft, path, ec);
        if (ec) {
            error = "cannot rename " + draft + " to " + path + " (" + ec.message() + "); " +
                    adviceFor(SQLITE_CANTOPEN, ec.value());
            rc = SQLITE_CANTOPEN;
        }
    }
    if (rc != SQLITE_OK) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(draft + suffix, ec);
        return rc;
    }
    syncFolderOf(path);
    return SQLITE_OK;
}

// Adds the check columns to a table from before them; the rows get their stamps right after loading.
int addCheckColumns(sqlite3* db) {
    bool hasCrc = false, hasSeq = false, hasKeys = false;
    int rc = execute(db, "PRAGMA table_info(kv)", [&](sqlite3_stmt* s) {
        const std::string name = columnText(s, 1);
        hasSeq |= name == "seq";
        hasKeys |= name == "keys";
        hasCrc |= name == "crc";
    });
    if (rc != SQLITE_OK || (hasSeq && hasKeys && hasCrc)) return rc;
    if ((rc = execute(db, "BEGIN IMMEDIATE")) != SQLITE_OK) return rc;
    if (rc == SQLITE_OK && !hasSeq) rc = execute(db, "ALTER TABLE kv ADD COLUMN seq INTEGER");
    if (rc == SQLITE_OK && !hasKeys) rc = execute(db, "ALTER TABLE kv ADD COLUMN keys INTEGER");
    if (rc == SQLITE_OK && !hasCrc) rc = execute(db, "ALTER TABLE kv ADD COLUMN crc INTEGER");
    if (rc == SQLITE_OK) rc = execute(db, "COMMIT");
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) execute(db, "ROLLBACK");
    return rc;
}

// Opens, checks and loads the store at `path`, making it when there is none. On failure `error` says
// what went wrong.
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
    if (const std::optional<uintmax_t> size = fileSize(path)) {
        // SQLite would take a file shorter than its smallest page for an empty database.
        if (*size < 512) {
            error = "the file is only " + std::to_string(*size) + (*size == 1 ? " byte" : " bytes") + " long";
            return OpenFailure::Damaged;
        }
    } else if (fileSize(path + "-wal").value_or(0) > 0) {
        error = "the file is missing but its log " + path + "-wal is there";
        return OpenFailure::Damaged;
    } else if (const int rc = createStore(path, error); rc != SQLITE_OK) {
        return OpenFailure::Unusable;
    }
    int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(c.db, 1);
    // SQLite opens a file it may not write read-only, without a word: a session that can never save.
    if (sqlite3_db_readonly(c.db, "main") == 1) {
        error = "this user may read it but not write it; " + adviceFor(SQLITE_READONLY, 0);
        return OpenFailure::Unusable;
    }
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
    // Every store is made with its table, so a file without one has lost it (a flipped bit in the
    // table's name reads as no table): making an empty one would start a new player unannounced.
    bool hasTable = false;
    rc = execute(c.db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'kv'",
                 [&](sqlite3_stmt*) { hasTable = true; });
    if (rc != SQLITE_OK) return fail(rc);
    if (!hasTable) {
        error = "it holds no table of values";
        return OpenFailure::Damaged;
    }
    if ((rc = addCheckColumns(c.db)) != SQLITE_OK) return fail(rc);
    if ((rc = execute(c.db,
                      "CREATE TABLE IF NOT EXISTS inbox(id INTEGER PRIMARY KEY, amount INTEGER NOT NULL)")) !=
        SQLITE_OK) {
        return fail(rc);
    }

    std::vector<std::string> unstamped;
    int mismatched = 0;
    rc = execute(c.db, "SELECT k, v, seq, keys, crc FROM kv", [&](sqlite3_stmt* s) {
        std::optional<StoredRow> row = rowFrom(s);
        if (!row) return;
        if (!row->stamp) {
            unstamped.push_back(row->key);
        } else if (!stampHolds(*row)) {
            ++mismatched;
            return;
        } else {
            c.seq = std::max(c.seq, row->stamp->seq);
        }
        c.values.insert_or_assign(std::move(row->key), std::move(row->value));
    });
    if (rc != SQLITE_OK) return fail(rc);
    if (mismatched > 0) {
        error = std::to_string(mismatched) + (mismatched == 1 ? " stored value does" : " stored values do") +
                " not match the check kept beside it";
        return OpenFailure::Damaged;
    }

    rc = sqlite3_prepare_v3(c.db, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &c.upsert, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // One write now, so that a store that reads but cannot be written (a -shm SQLite may not write, a
    // full disk) stops here and not after a session that could never be saved. Rows from before the
    // check get their stamps in it.
    rc = execute(c.db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && !unstamped.empty()) {
        const int64_t seq = ++c.seq, keys = static_cast<int64_t>(c.values.size());
        for (const std::string& key : unstamped) {
            sqlite3_reset(c.upsert);
            bindRow(c.upsert, key, c.values.at(key), seq, keys);
            if ((rc = sqlite3_step(c.upsert)) != SQLITE_DONE) break;
            rc = SQLITE_OK;
        }
        sqlite3_reset(c.upsert);
        sqlite3_clear_bindings(c.upsert);
    }
    if (rc == SQLITE_OK) rc = execute(c.db, "PRAGMA user_version=1");
    if (rc == SQLITE_OK) rc = execute(c.db, "COMMIT");
    if (rc != SQLITE_OK) {
        const OpenFailure failure = fail(rc);
        if (!sqlite3_get_autocommit(c.db)) execute(c.db, "ROLLBACK");
        if (failure == OpenFailure::Unusable) error = "it cannot be written: " + error;
        return failure;
    }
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

RangeScan scanRange(sqlite3* db, const std::string& select, const std::optional<std::string>& lo,
                    const std::optional<std::string>& hi, bool forward, std::vector<StoredRow>& rows) {
    std::string sql = select;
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
        scan.last = columnText(stmt, 0);
        if (std::optional<StoredRow> row = rowFrom(stmt)) rows.push_back(std::move(*row));
    }
    scan.complete = rc == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return scan;
}

// Every row of kv that SQLite can still read. A scan stops at the first page it cannot read, so the
// unread range is narrowed from both ends and then probed at its middle, where a seek may land on a
// readable page past the damage; ranges that stay unreadable are split until a budget runs out.
std::vector<StoredRow> salvageRows(sqlite3* db) {
    std::vector<StoredRow> rows;
    // A store from before the check has no stamps to read.
    sqlite3_stmt* probe = nullptr;
    const bool stamped =
        sqlite3_prepare_v2(db, "SELECT seq, keys, crc FROM kv", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    const std::string select =
        stamped ? "SELECT k, v, seq, keys, crc FROM kv" : "SELECT k, v, NULL, NULL, NULL FROM kv";
    struct Gap {
        std::optional<std::string> lo, hi;
    };
    std::deque<Gap> gaps{Gap{}};
    for (int budget = 2048; !gaps.empty() && budget > 0; --budget) {
        Gap gap = std::move(gaps.front());
        gaps.pop_front();
        const RangeScan up = scanRange(db, select, gap.lo, gap.hi, true, rows);
        if (!up.prepared) break;
        if (up.complete) continue;
        if (up.last) gap.lo = up.last;
        const RangeScan down = scanRange(db, select, gap.lo, gap.hi, false, rows);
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

constexpr uintmax_t kMaxSalvageBytes = uintmax_t{256} << 20;

// A damaged file's bytes for the page walk; empty when it is missing or larger than any store we write.
std::string readForSalvage(const std::string& path) {
    const std::optional<uintmax_t> size = fileSize(path);
    if (!size) return {};
    if (*size > kMaxSalvageBytes) {
        logError("key-value store %s: %ju bytes is too large to read page by page", path.c_str(), *size);
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(*size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

struct Salvaged {
    StringMap<Value> values;
    int lost = 0;  // values known to have been there that no copy of could be read
};

// What to keep of a damaged file: the rows SQLite still reads through its tree (`tree`) and every row
// on the file's and its log's pages read by hand (which finds rows under a zeroed header or root page).
// A row whose stamp does not hold is damaged and never kept. Of the copies of one key, a stamped one
// wins over one from before the check, a later commit over an earlier one (an old copy on a freed
// page), and then the tree over the pages and a newer page image over an older one.
Salvaged chooseRows(std::vector<StoredRow> tree, std::string_view file, std::string_view log) {
    struct Best {
        Value value;
        std::tuple<bool, int64_t, int> order;
    };
    StringMap<Best> best;
    StringSet damaged;
    int64_t expected = 0;  // the most keys any commit left, as its rows say
    auto offer = [&](StoredRow row, int rank) {
        if (row.stamp && !stampHolds(row)) {
            damaged.insert(std::move(row.key));
            return;
        }
        if (row.stamp) expected = std::max(expected, row.stamp->keys);
        Best candidate{std::move(row.value), {row.stamp.has_value(), row.stamp ? row.stamp->seq : 0, rank}};
        const auto it = best.find(row.key);
        if (it == best.end())
            best.emplace(std::move(row.key), std::move(candidate));
        else if (candidate.order > it->second.order)
            it->second = std::move(candidate);
    };
    for (StoredRow& row : tree) offer(std::move(row), std::numeric_limits<int>::max());
    const sqlitepages::PageScan scan = sqlitepages::indexRecords(
        file, log,
        [](const sqlitepages::Record& r) {
            const std::optional<StoredRow> row = rowFrom(r);
            return !row ? 0 : !row->stamp ? 1 : stampHolds(*row) ? 4 : 0;
        },
        [](const sqlitepages::Record& r) {
            const std::optional<StoredRow> row = rowFrom(r);
            return row && stampHolds(*row);
        });
    for (const sqlitepages::FoundRecord& found : scan.records)
        if (std::optional<StoredRow> row = rowFrom(found.fields))
            offer(std::move(*row), found.image * 2 + found.current);

    Salvaged out;
    int64_t unreadable = 0;
    for (const std::string& key : damaged) unreadable += !best.contains(key);
    for (auto& [key, b] : best) out.values.emplace(key, std::move(b.value));
    const int64_t missing = expected - static_cast<int64_t>(out.values.size());
    out.lost = static_cast<int>(
        std::clamp<int64_t>(std::max(unreadable, missing), 0, std::numeric_limits<int>::max()));
    return out;
}

// Recorded purchases of a damaged file that can still be read (a lost one cannot be told from none).
std::vector<std::pair<int64_t, int>> salvageInbox(sqlite3* db) {
    std::vector<std::pair<int64_t, int>> out;
    execute(db, "SELECT id, amount FROM inbox ORDER BY id",
            [&](sqlite3_stmt* s) { out.emplace_back(sqlite3_column_int64(s, 0), sqlite3_column_int(s, 1)); });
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
    std::set<std::string> listed;
    std::error_code ec;
    const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string rest = entry.path().filename().string();
        if (rest.rfind(prefix, 0) != 0) continue;
        rest.erase(0, prefix.size());
        // A copy is listed by its file, or by its -wal or -shm when the file was gone before it was moved.
        for (const std::string side : {"-wal", "-shm"})
            if (rest.ends_with(side)) rest.resize(rest.size() - side.size());
        if (rest.empty() || rest.find_first_not_of("0123456789-") != std::string::npos) continue;
        if (!listed.insert(rest).second) continue;
        AsideCopy c{0, 0, folder / (prefix + rest)};
        const size_t dash = rest.find('-');
        std::from_chars(rest.data(), rest.data() + (dash == std::string::npos ? rest.size() : dash), c.time);
        if (dash != std::string::npos)
            std::from_chars(rest.data() + dash + 1, rest.data() + rest.size(), c.n);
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
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(copies[i].file.string() + suffix, ec);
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
    StringSet pending;                    // keys changed since the last successful flush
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
    // The bytes as they were moved aside, before SQLite opens them.
    const std::string file = readForSalvage(aside), log = readForSalvage(aside + "-wal");
    sqlite3* old = nullptr;
    std::vector<StoredRow> tree;
    std::vector<std::pair<int64_t, int>> purchases;
    if (sqlite3_open_v2(aside.c_str(), &old, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // Reading may replay its WAL into a new index; the file itself stays as it was.
        sqlite3_db_config(old, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        tree = salvageRows(old);
        purchases = salvageInbox(old);
    }
    sqlite3_close_v2(old);

    Salvaged rows = chooseRows(std::move(tree), file, log);
    repair = StoreRepair{aside, static_cast<int>(rows.values.size()), rows.lost};
    for (auto& [key, value] : rows.values) set(key, std::move(value));
    if (purchases.empty()) return;
    sqlite3* db = connection.db;
    bool ok = execute(db, "BEGIN IMMEDIATE") == SQLITE_OK;
    for (const auto& [id, amount] : purchases) {
        const std::string sql = "INSERT OR IGNORE INTO inbox(id, amount) VALUES(" + std::to_string(id) +
                                ", " + std::to_string(amount) + ")";
        ok = ok && execute(db, sql.c_str()) == SQLITE_OK;
    }
    ok = ok && execute(db, "COMMIT") == SQLITE_OK;
    if (!ok) {
        logError(
            "key-value store %s: %zu recorded purchases of the damaged file could not be copied (%s); they "
            "stay in %s",
            path.c_str(), purchases.size(), sqlite3_errmsg(db), aside.c_str());
        if (!sqlite3_get_autocommit(db)) execute(db, "ROLLBACK");
    }
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::open(const std::string& path,
                                                               std::string* errorOut) {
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
        return refuse("cannot open " + lockPath + " (" + std::strerror(e) + "); " +
                      adviceFor(SQLITE_CANTOPEN, e));
    }
    if (::flock(impl->lock.fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        if (e == EWOULDBLOCK)
            return refuse("another copy of the game is running with this data folder; close it first");
        return refuse("cannot lock " + lockPath + " (" + std::strerror(e) + "); " +
                      adviceFor(SQLITE_CANTOPEN, e));
    }

    if (const std::optional<std::string> odd = notPlainFile(path))
        return refuse(*odd + "; " + adviceFor(SQLITE_CANTOPEN, 0) + "; the file was left as it is");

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
                    if (pathExists(*aside + suffix))
                        std::filesystem::rename(*aside + suffix, path + suffix, ec);
                }
            }
            return refuse("it is damaged (" + error + ") and a fresh store cannot be made: " + freshError);
        }
        if (!aside->empty()) {
            impl->movedAside = *aside;
            impl->salvage(*aside);
            logError(
                "key-value store %s was damaged (%s): moved aside to %s, %d values kept in a fresh store, %d "
                "lost",
                path.c_str(), error.c_str(), aside->c_str(), impl->repair->rowsKept, impl->repair->rowsLost);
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
    const int64_t seq = s.connection.seq + 1, keys = static_cast<int64_t>(s.connection.values.size());
    for (const std::string& key : s.pending) {
        sqlite3_reset(upsert);
        bindRow(upsert, key, s.connection.values.at(key), seq, keys);
        if (sqlite3_step(upsert) != SQLITE_DONE) return fail("write");
    }
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    for (const int64_t id : s.settled) {
        const std::string sql = "DELETE FROM inbox WHERE id = " + std::to_string(id);
        if (execute(db, sql.c_str()) != SQLITE_OK) return fail("removing a credited purchase");
    }
    if (execute(db, "COMMIT") != SQLITE_OK) return fail("commit");
    s.connection.seq = seq;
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
    const int rc =
        execute(s.connection.db, "SELECT id, amount FROM inbox ORDER BY id", [&](sqlite3_stmt* st) {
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
