/*
 * Keeps the game's values and its inbox of purchases in memory and saves them together as one
 * block of bytes in the browser's storage. The block is a checked header, one checked record per
 * value or purchase, and an end record; decode uses those checks to recover what it can from a
 * damaged block. Setters only change memory and raise changes_; commit encodes everything and
 * writes it when changes_ has moved past savedChanges_. open must come first: it loads the block
 * and decides whether this tab may write.
 */
#include "engine/platform/web/WebKeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

namespace {

constexpr char kMagicV1[] = "LUMOKV1\n";
constexpr char kMagic[] = "LUMOKV2\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;
// The magic without its terminating zero (8 bytes), the save number (8) and a CRC of those 16
// bytes (4): 20 bytes in all.
constexpr size_t kHeaderSize = kMagicSize + 8 + 4;
constexpr uint8_t kMarker[2] = {0xA7, 0x4B};
constexpr size_t kRecordOverhead = 2 + 4 + 4;  // marker, body size, CRC

// The common reflected CRC-32, bit by bit without a table. `0u - (crc & 1u)` is all ones when the
// low bit is set and zero otherwise, so the polynomial is applied without a branch.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
// Reader::get32 relies on this order.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void put64(std::vector<uint8_t>& out, uint64_t v) {
    put32(out, uint32_t(v));
    put32(out, uint32_t(v >> 32));
}

void putText(std::vector<uint8_t>& out, std::string_view s) {
    put32(out, uint32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// A cursor over part of `bytes`. `at` must not pass `end`, because the length checks subtract them
// as unsigned numbers. A failed read may already have moved the cursor (get64 past its low half,
// getText past the length), so callers give up at the first failure.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at;
    size_t end;
    bool get32(uint32_t& v) {
        if (end - at < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(bytes[at + size_t(i)]) << (8 * i);
        at += 4;
        return true;
    }
    bool get64(uint64_t& v) {
        uint32_t low = 0, high = 0;
        if (!get32(low) || !get32(high)) return false;
        v = (uint64_t(high) << 32) | low;
        return true;
    }
    bool getText(std::string& s) {
        uint32_t n = 0;
        // Compares the length with what is left instead of computing `at + n`, which could
        // overflow where size_t has 32 bits.
        if (!get32(n) || end - at < n) return false;
        s.assign(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        return true;
    }
};

// The format before records carried their own checks: whole, or nothing.
std::optional<WebKeyValueStore::Snapshot> decodeV1(const std::vector<uint8_t>& bytes) {
    const size_t magicSize = sizeof kMagicV1 - 1;
    // The extra 8 bytes are the least needed for the entry count and the closing CRC, so the
    // subtractions of 4 below cannot wrap.
    if (bytes.size() < magicSize + 8 || !std::equal(kMagicV1, kMagicV1 + magicSize, bytes.begin()))
        return std::nullopt;
    Reader tail{bytes, bytes.size() - 4, bytes.size()};
    uint32_t stored = 0;
    if (!tail.get32(stored) || stored != crc32(bytes.data(), bytes.size() - 4)) return std::nullopt;
    Reader r{bytes, magicSize, bytes.size() - 4};
    uint32_t count = 0;
    if (!r.get32(count)) return std::nullopt;
    WebKeyValueStore::Snapshot snapshot;
    // The count is not used to reserve memory; one that is too large simply runs out of bytes and
    // fails.
    for (uint32_t n = 0; n < count; ++n) {
        if (r.at >= r.end) return std::nullopt;
        const uint8_t kind = bytes[r.at++];
        std::string key;
        if (!r.getText(key)) return std::nullopt;
        if (kind == 'i') {
            uint32_t v = 0;
            if (!r.get32(v)) return std::nullopt;
            snapshot.values[key] = int(int32_t(v));
        } else if (kind == 's') {
            std::string s;
            if (!r.getText(s)) return std::nullopt;
            snapshot.values[key] = std::move(s);
        } else {
            return std::nullopt;
        }
    }
    uint32_t purchases = 0;
    if (!r.get32(purchases)) return std::nullopt;
    for (uint32_t n = 0; n < purchases; ++n) {
        uint64_t id = 0;
        uint32_t amount = 0;
        if (!r.get64(id) || !r.get32(amount)) return std::nullopt;
        snapshot.inbox.push_back({int64_t(id), int(int32_t(amount))});
    }
    // Leftover bytes mean the counts and the contents disagree, so the whole block is refused.
    if (r.at != r.end) return std::nullopt;
    return snapshot;
}

// One record's body, as read from a record that checked.
struct Record {
    // Decides which other fields are filled: 'i' and 's' use key and value, 'p' uses purchase, 'e'
    // uses count and number.
    uint8_t kind = 0;
    std::string key;
    WebKeyValueStore::Value value;
    KeyValueStore::Purchase purchase;
    uint32_t count = 0;
    uint64_t number = 0;
};

// The record at `at`, when its marker, size and CRC check and its body reads exactly; `next` is where
// the record after it starts.
bool readRecord(const std::vector<uint8_t>& bytes, size_t at, Record& record, size_t& next) {
    // `at` must not be past the end of `bytes`, or the subtraction wraps. The ten bytes required
    // here also guarantee that the size field and a CRC fit, which the check on bodySize below
    // depends on.
    if (bytes.size() - at < kRecordOverhead || bytes[at] != kMarker[0] || bytes[at + 1] != kMarker[1])
        return false;
    Reader size{bytes, at + 2, bytes.size()};
    uint32_t bodySize = 0;
    if (!size.get32(bodySize) || bodySize == 0 || bytes.size() - size.at - 4 < bodySize) return false;
    // For a record at 20 with an 11-byte body, the size field is at 22, the body runs from 26 to
    // 37, the CRC from 37 to 41, and the next record starts at 41.
    const size_t bodyEnd = size.at + bodySize;
    Reader check{bytes, bodyEnd, bodyEnd + 4};
    uint32_t stored = 0;
    // The CRC covers the size field and the body but not the marker, the same range putRecord
    // sums.
    if (!check.get32(stored) || stored != crc32(bytes.data() + at + 2, 4 + size_t(bodySize))) return false;
    Reader r{bytes, size.at + 1, bodyEnd};
    record.kind = bytes[size.at];
    bool read = false;
    if (record.kind == 'i') {
        uint32_t v = 0;
        read = r.getText(record.key) && r.get32(v);
        record.value = int(int32_t(v));
    } else if (record.kind == 's') {
        std::string text;
        read = r.getText(record.key) && r.getText(text);
        record.value = std::move(text);
    } else if (record.kind == 'p') {
        uint64_t id = 0;
        uint32_t amount = 0;
        read = r.get64(id) && r.get32(amount);
        record.purchase = {int64_t(id), int(int32_t(amount))};
    } else if (record.kind == 'e') {
        read = r.get32(record.count) && r.get64(record.number);
    }
    // An unknown kind leaves `read` false, so it is refused even when its CRC is right, as is a
    // body with bytes left over.
    if (!read || r.at != r.end) return false;
    next = check.at;
    return true;
}

// An int under the key "hp" has a body of 1 + 4 + 2 + 4 = 11 bytes and takes 21 with marker, size
// and CRC.
void putRecord(std::vector<uint8_t>& out, const std::vector<uint8_t>& body) {
    out.insert(out.end(), kMarker, kMarker + 2);
    const size_t from = out.size();
    put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(out.data() + from, out.size() - from));
}

#if defined(__EMSCRIPTEN__)
// clang-format off
// 0: open and ours to write, 1: no storage (or none that answers), 2: open, but another tab of the
// same site writes it. `size` is -1 when nothing is stored; else `data` holds that many bytes (malloc).
EM_ASYNC_JS(int, lumoStoreOpen, (const char* folder, uint8_t** data, int* size), {
    HEAP32[size >> 2] = -1;
    try {
        const opened = await Module["lumoStore"].open(UTF8ToString(folder));
        if (opened.bytes) {
            const n = opened.bytes.length;
            // At least one byte is requested, so an empty stored block still gets a buffer of its
            // own. It is reported as size 0, which differs from the -1 of a first visit.
            const p = _malloc(Math.max(n, 1));
            HEAPU8.set(opened.bytes, p);
            HEAP32[data >> 2] = p;
            HEAP32[size >> 2] = n;
        }
        return opened.ours ? 0 : 2;
    } catch (e) {
        console.warn("progress store: " + e.message);
        return 1;
    }
});

// slice copies the bytes out of the C++ heap before the wait, so what is saved does not depend on
// the heap afterwards.
EM_ASYNC_JS(int, lumoStoreSave, (const uint8_t* data, int size), {
    const bytes = HEAPU8.slice(data, data + size);
    try {
        await Module["lumoStore"].save(bytes);
        return 0;
    } catch (e) {
        console.warn("progress store: cannot save: " + e.message);
        return 1;
    }
});

EM_JS(void, lumoStoreKeepDamaged, (), {
    Module["lumoStore"].keepDamaged();
});
// clang-format on
#else
// Native builds (tests of the format) have no browser storage.
int lumoStoreOpen(const char*, uint8_t**, int*) {
    // Answers as a browser without storage does, so open returns a store that lives in memory
    // only.
    return 1;
}
int lumoStoreSave(const uint8_t*, int) {
    return 1;
}
void lumoStoreKeepDamaged() {}
#endif

}  // namespace

bool WebKeyValueStore::Snapshot::operator==(const Snapshot& o) const {
    // The inbox is compared in order: the same purchases in another order make the snapshots
    // unequal.
    if (values != o.values || number != o.number || inbox.size() != o.inbox.size()) return false;
    for (size_t i = 0; i < inbox.size(); ++i)
        if (inbox[i].id != o.inbox[i].id || inbox[i].amount != o.inbox[i].amount) return false;
    return true;
}

std::vector<uint8_t> WebKeyValueStore::encode(const Snapshot& snapshot) {
    return encode(snapshot.values, snapshot.inbox, snapshot.number);
}

// Each value and purchase gets a record with its own CRC, so a damaged byte costs that record and
// not the rest.
std::vector<uint8_t> WebKeyValueStore::encode(const Values& values, const std::vector<Purchase>& inbox,
                                              uint64_t number) {
    std::vector<uint8_t> out(kMagic, kMagic + kMagicSize);
    put64(out, number);
    put32(out, crc32(out.data(), out.size()));
    std::vector<uint8_t> body;
    for (const auto& [key, value] : values) {
        body.clear();
        const bool isInt = std::holds_alternative<int>(value);
        body.push_back(isInt ? 'i' : 's');
        putText(body, key);
        if (isInt)
            put32(body, uint32_t(std::get<int>(value)));
        else
            putText(body, std::get<std::string>(value));
        putRecord(out, body);
    }
    for (const Purchase& p : inbox) {
        body.assign(1, 'p');
        put64(body, uint64_t(p.id));
        put32(body, uint32_t(p.amount));
        putRecord(out, body);
    }
    // The end record repeats the save number, so it survives a damaged header, and counts the
    // records before it, so decode can notice that some are missing.
    body.assign(1, 'e');
    put32(body, uint32_t(values.size() + inbox.size()));
    put64(body, number);
    putRecord(out, body);
    return out;
}

// Returns whatever could be read, with `whole` telling whether that was everything. The older
// format is taken complete or gives an empty snapshot; the current one is read record by record
// past the damage.
WebKeyValueStore::Decoded WebKeyValueStore::decode(const std::vector<uint8_t>& bytes) {
    Decoded out;
    const size_t v1Size = sizeof kMagicV1 - 1;
    if (bytes.size() >= v1Size && std::equal(kMagicV1, kMagicV1 + v1Size, bytes.begin())) {
        if (std::optional<Snapshot> old = decodeV1(bytes)) {
            out.snapshot = std::move(*old);
            out.whole = true;
        }
        return out;
    }
    Snapshot& snapshot = out.snapshot;
    bool whole = true;
    size_t at = 0;
    Reader header{bytes, kMagicSize, bytes.size()};
    uint32_t check = 0;
    // The size test has to come first: with fewer than 8 bytes the header reader starts past its
    // end and its length check would wrap.
    if (bytes.size() >= kHeaderSize && std::equal(kMagic, kMagic + kMagicSize, bytes.begin()) &&
        header.get64(snapshot.number) && header.get32(check) &&
        check == crc32(bytes.data(), kHeaderSize - 4)) {
        at = kHeaderSize;
    } else {
        // get64 may have filled in the number before the CRC failed, so it is cleared. `at` stays
        // 0 and the search for records begins at the first byte.
        snapshot.number = 0;
        whole = false;  // the records may still read
    }
    uint32_t records = 0;
    bool ended = false;
    while (at < bytes.size()) {
        Record record;
        size_t next = 0;
        if (ended || !readRecord(bytes, at, record, next)) {
            whole = false;
            if (ended) break;  // bytes after the end
            // On to the next place a record could start.
            const auto from = bytes.begin() + long(at) + 1;
            // Moves to the next byte equal to the first marker byte. A chance match inside damaged
            // data fails readRecord and the search goes on from there. If a 21-byte record at 20
            // is damaged, the search resumes at 21 and can pick up the next record at 41.
            at = size_t(std::find(from, bytes.end(), kMarker[0]) - bytes.begin());
            continue;
        }
        at = next;
        if (record.kind == 'e') {
            ended = true;
            if (record.count != records) whole = false;
            // Either copy of the number may be the one that survived; with an unreadable header
            // the first is 0 and the end record's wins.
            snapshot.number = std::max(snapshot.number, record.number);
            continue;
        }
        // Counts values and purchases alike, as encode does for the end record. A key that occurs
        // twice keeps its last value but counts twice.
        ++records;
        if (record.kind == 'p')
            snapshot.inbox.push_back(record.purchase);
        else
            snapshot.values.insert_or_assign(std::move(record.key), std::move(record.value));
    }
    // Requiring the end record catches a block cut off exactly between two records, where each
    // remaining record still checks.
    out.whole = whole && ended;
    return out;
}

// Returns a store in each case, never null; without storage it starts empty and in memory.
// Problems are left in openProblem_ and openInAnotherTab_ for the caller to look at.
std::unique_ptr<WebKeyValueStore> WebKeyValueStore::open(const std::string& folder) {
    std::unique_ptr<WebKeyValueStore> store(new WebKeyValueStore());
    uint8_t* data = nullptr;
    int size = -1;
    const int opened = lumoStoreOpen(folder.c_str(), &data, &size);
    if (opened == 1) {
        logWarning(
            "progress store: the browser gives no persistent storage; progress lasts this session only");
        store->openProblem_ = OpenProblem::NoStorage;
        return store;
    }
    // Another tab writes the progress: this one shows it as it stands and never writes over it.
    store->persistent_ = opened == 0;
    store->openInAnotherTab_ = opened == 2;
    if (store->openInAnotherTab_)
        logWarning("progress store: the game is open in another tab, which saves; this tab does not");
    if (size < 0) return store;  // first visit
    // The bytes are copied before the buffer from the page's malloc is freed. A size of 0 gets
    // this far too and counts as damaged, since it has no header.
    const std::vector<uint8_t> bytes(data, data + size);
    std::free(data);
    Decoded decoded = decode(bytes);
    store->values_ = std::move(decoded.snapshot.values);
    store->inbox_ = std::move(decoded.snapshot.inbox);
    store->saveNumber_ = decoded.snapshot.number;
    // New ids start above each purchase still waiting: with 3 and 7 in the inbox the next is at
    // least 8. settlePurchase removes by id, so two waiting purchases must not share one.
    for (const Purchase& p : store->inbox_) store->nextPurchase_ = std::max(store->nextPurchase_, p.id + 1);
    const std::string path = folder + "/progress.kv";
    if (decoded.whole) {
        log("progress store: %zu keys read from the browser's storage", store->values_.size());
        return store;
    }
    store->openProblem_ = OpenProblem::Damaged;
    store->keptValues_ = store->values_.size();
    if (!store->persistent_) {  // the other tab's to repair
        logWarning("progress store: %s is damaged; %zu values still read", path.c_str(), store->keptValues_);
        return store;
    }
    logError(
        "progress store: %s is damaged; %zu values still read and are kept, the damaged bytes are kept "
        "beside it (%s.damaged-N, the three latest)",
        path.c_str(), store->keptValues_, path.c_str());
    // The repaired snapshot replaces the damaged one now, in the same transaction as the copy.
    lumoStoreKeepDamaged();
    // Loading does not touch the change counter, and commit writes nothing while it equals
    // savedChanges_. Raising it makes the recovered values count as unsaved.
    ++store->changes_;
    store->flush();
    return store;
}

WebKeyValueStore::~WebKeyValueStore() = default;

// A value stored as text is parsed: leading blanks are skipped and reading stops at the first
// character that is not part of the number, so " 12abc" gives 12. Text without a number, or one
// too large for int, gives the default.
int WebKeyValueStore::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    const std::string& s = std::get<std::string>(it->second);
    size_t start = s.find_first_not_of(" \t");
    if (start == std::string::npos) return defaultValue;
    int out = 0;
    const auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + s.size(), out);
    return ec == std::errc{} ? out : defaultValue;
}

std::string WebKeyValueStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    if (const int* v = std::get_if<int>(&it->second)) return std::to_string(*v);
    return std::get<std::string>(it->second);
}

bool WebKeyValueStore::contains(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void WebKeyValueStore::setInt(std::string_view key, int value) {
    // Writing the value a key already has still counts as a change, so the next commit saves
    // again.
    values_.insert_or_assign(std::string(key), value);
    ++changes_;
}

void WebKeyValueStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    ++changes_;
}

bool WebKeyValueStore::recordPurchase(int amount) {
    // Not kept when it cannot be stored: the host delivers it again, so it must not stay here to be
    // credited a second time.
    if (!persistent_) return false;
    const int64_t id = nextPurchase_++;
    inbox_.push_back({id, amount});
    ++changes_;
    // commit writes all pending changes, not just this purchase. If it fails, the entry is removed
    // again by its id and the id is not reused.
    if (commit()) return true;
    std::erase_if(inbox_, [id](const Purchase& p) { return p.id == id; });
    return false;
}

// Changes memory only: until a later commit succeeds, the stored block still holds the purchase
// and a reload brings it back. An unknown id removes nothing.
void WebKeyValueStore::settlePurchase(int64_t id) {
    std::erase_if(inbox_, [id](const Purchase& p) { return p.id == id; });
    ++changes_;
}

bool WebKeyValueStore::commit() {
    if (!persistent_) return false;
    // Taken before the save, which suspends while the browser writes. If changes_ is 7 here and a
    // setter makes it 8 during the wait, savedChanges_ becomes 7 and the next commit still sees
    // something to write.
    const uint64_t upTo = changes_;
    if (upTo == savedChanges_) return true;
    // The number is raised in the encoded bytes first and in memory only after the save succeeds,
    // so a retry after a failure uses the same number.
    const std::vector<uint8_t> bytes = encode(values_, inbox_, saveNumber_ + 1);
    if (lumoStoreSave(bytes.data(), int(bytes.size())) != 0) {
        logError("progress store: the browser did not save; progress is not being saved");
        return false;
    }
    ++saveNumber_;
    savedChanges_ = upTo;
    return true;
}

}  // namespace engine
