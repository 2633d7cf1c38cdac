#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/services/KeyValueStore.h"

namespace engine {

// The player's store in the browser: every key in memory, written as one snapshot file
// ("progress.kv", checksummed) in a folder of emscripten's IndexedDB file system. A flush writes the
// snapshot (a new file renamed over the old) and returns only once the browser has synced it to
// IndexedDB in one transaction, so a returned flush survives closing the tab; a failed sync (storage
// full) returns false, logged, and the values stay pending. getInt of a text value parses its leading
// number; getString of an int gives its decimal text. Main thread; needs the Asyncify build, since the
// flush waits for the browser.
class WebKeyValueStore : public KeyValueStore {
public:
    // Mounts the browser's storage at `folder` and reads the snapshot. Never null: when the browser
    // gives no storage (a private window, storage turned off, quota), the store lives in memory for the
    // session; persistent() is false and openProblem() is NoStorage. A damaged snapshot is kept beside
    // (".damaged"), and the store starts empty with openProblem() Damaged. One tab of the site writes at a
    // time: a store opened while another tab has it reads the progress as it stands and lives in memory
    // (persistent() false, openInAnotherTab() true), so it never writes over the other tab's.
    [[nodiscard]] static std::unique_ptr<WebKeyValueStore> open(const std::string& folder);
    ~WebKeyValueStore() override;

    int getInt(std::string_view key, int defaultValue) const override;
    std::string getString(std::string_view key, std::string_view defaultValue) const override;
    bool contains(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    // The inbox is part of the snapshot: recording a purchase writes it (and any pending change) at once.
    bool recordPurchase(int amount) override;
    std::vector<Purchase> recordedPurchases() override { return inbox_; }
    void settlePurchase(int64_t id) override;

    [[nodiscard]] bool persistent() const { return persistent_; }
    [[nodiscard]] bool openInAnotherTab() const { return openInAnotherTab_; }
    // What the player should be told after opening (the game words it in the player's language).
    enum class OpenProblem { None, NoStorage, Damaged };
    [[nodiscard]] OpenProblem openProblem() const { return openProblem_; }

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Value = std::variant<int, std::string>;
    using Values = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    struct Snapshot {
        Values values;
        std::vector<Purchase> inbox;
        bool operator==(const Snapshot& o) const;
    };
    // The snapshot format, exposed for tests: "LUMOKV1\n", the count, each entry (kind, key, value),
    // the count of recorded purchases, each (id, amount), then a CRC-32 of all that came before;
    // integers little endian.
    [[nodiscard]] static std::vector<uint8_t> encode(const Snapshot& snapshot);
    // Nothing when the bytes are not a whole, intact snapshot.
    [[nodiscard]] static std::optional<Snapshot> decode(const std::vector<uint8_t>& bytes);

protected:
    bool commit() override;

private:
    WebKeyValueStore() = default;
    std::string folder_;
    Values values_;
    std::vector<Purchase> inbox_;
    int64_t nextPurchase_ = 1;
    bool dirty_ = false;
    bool persistent_ = false;
    bool openInAnotherTab_ = false;
    OpenProblem openProblem_ = OpenProblem::None;
};

}  // namespace engine
