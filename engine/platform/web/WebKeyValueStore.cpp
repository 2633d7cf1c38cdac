#include "engine/platform/web/WebKeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine {

namespace {

constexpr char kMagic[] = "LUMOKV1\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;
constexpr const char* kFileName = "progress.kv";

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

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
    bool getText(std::string& s) {
        uint32_t n = 0;
        if (!get32(n) || end - at < n) return false;
        s.assign(reinterpret_cast<const char*>(bytes.data() + at), n);
        at += n;
        return true;
    }
};

#if defined(__EMSCRIPTEN__)
// clang-format off
// 0: mounted and ours to write, 1: no storage, 2: mounted, but another tab of the same site writes it.
// The tab that writes holds a Web Lock for as long as it lives; a page that is reloaded or reopened
// waits a moment for its former self to let go.
EM_ASYNC_JS(int, lumoStoreMount, (const char* folder), {
    const path = UTF8ToString(folder);
    try {
        if (!window.indexedDB) throw new Error("this browser gives the page no IndexedDB");
        let ours = true;
        if (navigator.locks) {
            ours = await new Promise((resolve) => {
                const giveUp = new AbortController();
                const timer = setTimeout(() => giveUp.abort(), 3000);
                navigator.locks.request("lumo-progress:" + path, { signal: giveUp.signal }, () => {
                    clearTimeout(timer);
                    resolve(true);
                    return new Promise(() => {});
                }).catch(() => resolve(false));
            });
        } else {
            console.warn("progress store: this page has no Web Locks (served without https?): " +
                         "two tabs of the game would overwrite each other's progress");
        }
        try { FS.mkdir(path); } catch (e) {}
        FS.mount(IDBFS, {}, path);
        await new Promise((resolve, reject) => FS.syncfs(true, (e) => e ? reject(e) : resolve()));
        return ours ? 0 : 2;
    } catch (e) {
        console.warn("progress store: " + (e && e.message ? e.message : e));
        return 1;
    }
});

EM_ASYNC_JS(int, lumoStoreSync, (), {
    try {
        await new Promise((resolve, reject) => FS.syncfs(false, (e) => e ? reject(e) : resolve()));
        return 0;
    } catch (e) {
        console.warn("progress store: cannot save: " + (e && e.message ? e.message : e));
        return 1;
    }
});
// clang-format on
#else
// Native builds (tests of the format) have no browser storage.
int lumoStoreMount(const char*) {
    return 1;
}
int lumoStoreSync() {
    return 1;
}
#endif

}  // namespace

bool WebKeyValueStore::Snapshot::operator==(const Snapshot& o) const {
    if (values != o.values || inbox.size() != o.inbox.size()) return false;
    for (size_t i = 0; i < inbox.size(); ++i)
        if (inbox[i].id != o.inbox[i].id || inbox[i].amount != o.inbox[i].amount) return false;
    return true;
}

std::vector<uint8_t> WebKeyValueStore::encode(const Snapshot& snapshot) {
    const Values& values = snapshot.values;
    std::vector<uint8_t> out(kMagic, kMagic + kMagicSize);
    put32(out, uint32_t(values.size()));
    for (const auto& [key, value] : values) {
        const bool isInt = std::holds_alternative<int>(value);
        out.push_back(isInt ? 'i' : 's');
        put32(out, uint32_t(key.size()));
        out.insert(out.end(), key.begin(), key.end());
        if (isInt) {
            put32(out, uint32_t(std::get<int>(value)));
        } else {
            const std::string& s = std::get<std::string>(value);
            put32(out, uint32_t(s.size()));
            out.insert(out.end(), s.begin(), s.end());
        }
    }
    put32(out, uint32_t(snapshot.inbox.size()));
    for (const Purchase& p : snapshot.inbox) {
        put32(out, uint32_t(uint64_t(p.id)));
        put32(out, uint32_t(uint64_t(p.id) >> 32));
        put32(out, uint32_t(p.amount));
    }
    put32(out, crc32(out.data(), out.size()));
    return out;
}

std::optional<WebKeyValueStore::Snapshot> WebKeyValueStore::decode(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < kMagicSize + 8 || !std::equal(kMagic, kMagic + kMagicSize, bytes.begin()))
        return std::nullopt;
    Reader tail{bytes, bytes.size() - 4, bytes.size()};
    uint32_t stored = 0;
    if (!tail.get32(stored) || stored != crc32(bytes.data(), bytes.size() - 4)) return std::nullopt;
    Reader r{bytes, kMagicSize, bytes.size() - 4};
    uint32_t count = 0;
    if (!r.get32(count)) return std::nullopt;
    Snapshot snapshot;
    Values& values = snapshot.values;
    for (uint32_t n = 0; n < count; ++n) {
        if (r.at >= r.end) return std::nullopt;
        const uint8_t kind = bytes[r.at++];
        std::string key;
        if (!r.getText(key)) return std::nullopt;
        if (kind == 'i') {
            uint32_t v = 0;
            if (!r.get32(v)) return std::nullopt;
            values[key] = int(int32_t(v));
        } else if (kind == 's') {
            std::string s;
            if (!r.getText(s)) return std::nullopt;
            values[key] = std::move(s);
        } else {
            return std::nullopt;
        }
    }
    uint32_t purchases = 0;
    if (!r.get32(purchases)) return std::nullopt;
    for (uint32_t n = 0; n < purchases; ++n) {
        uint32_t low = 0, high = 0, amount = 0;
        if (!r.get32(low) || !r.get32(high) || !r.get32(amount)) return std::nullopt;
        snapshot.inbox.push_back({int64_t((uint64_t(high) << 32) | low), int(int32_t(amount))});
    }
    if (r.at != r.end) return std::nullopt;
    return snapshot;
}

std::unique_ptr<WebKeyValueStore> WebKeyValueStore::open(const std::string& folder) {
    std::unique_ptr<WebKeyValueStore> store(new WebKeyValueStore());
    store->folder_ = folder;
    const int mounted = lumoStoreMount(folder.c_str());
    if (mounted == 1) {
        logWarning(
            "progress store: the browser gives no persistent storage; progress lasts this session only");
        store->openProblem_ = OpenProblem::NoStorage;
        return store;
    }
    // Another tab writes the progress: this one shows it as it stands and never writes over it.
    store->persistent_ = mounted == 0;
    store->openInAnotherTab_ = mounted == 2;
    if (store->openInAnotherTab_)
        logWarning("progress store: the game is open in another tab, which saves; this tab does not");
    const std::string path = folder + "/" + kFileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) return store;  // first visit
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (std::optional<Snapshot> snapshot = decode(bytes)) {
        store->values_ = std::move(snapshot->values);
        store->inbox_ = std::move(snapshot->inbox);
        for (const Purchase& p : store->inbox_)
            store->nextPurchase_ = std::max(store->nextPurchase_, p.id + 1);
        log("progress store: %zu keys read from the browser's storage", store->values_.size());
        return store;
    }
    if (!store->persistent_) return store;  // the other tab's to set aside
    const std::string aside = path + ".damaged";
    std::rename(path.c_str(), aside.c_str());
    logError("progress store: %s is damaged; kept as %s, starting afresh", path.c_str(), aside.c_str());
    store->openProblem_ = OpenProblem::Damaged;
    return store;
}

WebKeyValueStore::~WebKeyValueStore() = default;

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
    values_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

void WebKeyValueStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    dirty_ = true;
}

bool WebKeyValueStore::recordPurchase(int amount) {
    // Not kept when it cannot be stored: the host delivers it again, so it must not stay here to be
    // credited a second time.
    if (!persistent_) return false;
    const int64_t id = nextPurchase_++;
    inbox_.push_back({id, amount});
    dirty_ = true;
    if (commit()) return true;
    std::erase_if(inbox_, [id](const Purchase& p) { return p.id == id; });
    return false;
}

void WebKeyValueStore::settlePurchase(int64_t id) {
    std::erase_if(inbox_, [id](const Purchase& p) { return p.id == id; });
    dirty_ = true;
}

bool WebKeyValueStore::commit() {
    if (!persistent_) return false;
    if (!dirty_) return true;
    const std::string path = folder_ + "/" + kFileName;
    const std::string fresh = path + ".new";
    const std::vector<uint8_t> bytes = encode(Snapshot{values_, inbox_});
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            logError("progress store: cannot write %s; progress is not being saved", fresh.c_str());
            return false;
        }
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        logError("progress store: cannot replace %s; progress is not being saved", path.c_str());
        return false;
    }
    if (lumoStoreSync() != 0) {
        logError("progress store: the browser did not save; progress is not being saved");
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
