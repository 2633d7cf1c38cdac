#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/services/KeyValueStore.h"

namespace engine {

// The player's store in the browser: every key in memory, written as one snapshot ("progress.kv")
// under one key of the browser's IndexedDB (WebKeyValueStore.js is the page's side). A flush writes
// the whole snapshot in one IndexedDB transaction and returns only once the browser has stored it, so
// a returned flush survives closing the tab; a save the browser refuses, abandons or leaves unanswered
// (storage full, cleared, stuck) returns false, logged, and the values stay pending for the retry.
// Whether there is anything to save is counted in changes, never read from a clock. getInt of a text
// value parses its leading number; getString of an int gives its decimal text. Main thread; needs the
// Asyncify build, since the flush waits for the browser.
class WebKeyValueStore : public KeyValueStore {
public:
    // Opens the browser's storage for `folder` and reads the snapshot. Never null: when the browser
    // gives no storage (a private window, storage turned off) or does not answer within a few seconds,
    // the store lives in memory for the session; persistent() is false and openProblem() is NoStorage.
    // A damaged snapshot gives what still reads (openProblem() Damaged, keptValues() of them); the
    // damaged bytes are kept beside it (the three latest copies) and the repaired snapshot replaces them
    // at once. One tab of the site writes at a time: a store opened while another tab has it reads the
    // progress as it stands and lives in memory (persistent() false, openInAnotherTab() true), so it
    // never writes over the other tab's.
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
    // Values read from a damaged snapshot.
    [[nodiscard]] size_t keptValues() const { return keptValues_; }

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Value = std::variant<int, std::string>;
    using Values = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    struct Snapshot {
        Values values;
        std::vector<Purchase> inbox;
        uint64_t number = 0;  // which save it is: one more than the snapshot it replaces
        bool operator==(const Snapshot& o) const;
    };
    // The snapshot format, exposed for tests: "LUMOKV2\n", the save number and a CRC-32 of those; then
    // one record a value, one a recorded purchase, and an end record with the count of records before
    // it and the save number again. A record is two marker bytes (A7 4B), the size of its body, the
    // body, and a CRC-32 of size and body; bodies: 'i' key int, 's' key text, 'p' id amount, 'e' count
    // number. Texts are a size and bytes; integers little endian, ids and numbers as two halves.
    [[nodiscard]] static std::vector<uint8_t> encode(const Snapshot& snapshot);
    struct Decoded {
        Snapshot snapshot;   // every record that still reads
        bool whole = false;  // nothing was damaged, cut or out of place
    };
    // Reads leniently: a damaged record is skipped up to the next one that checks, so damage costs only
    // the values it hit. Reads the earlier format ("LUMOKV1\n", one CRC-32 over all) only when whole.
    [[nodiscard]] static Decoded decode(const std::vector<uint8_t>& bytes);

protected:
    bool commit() override;

private:
    WebKeyValueStore() = default;
    static std::vector<uint8_t> encode(const Values& values, const std::vector<Purchase>& inbox,
                                       uint64_t number);
    Values values_;
    std::vector<Purchase> inbox_;
    int64_t nextPurchase_ = 1;
    uint64_t changes_ = 0;       // counts every change made
    uint64_t savedChanges_ = 0;  // the count the last stored snapshot holds
    uint64_t saveNumber_ = 0;    // of the last stored snapshot
    size_t keptValues_ = 0;
    bool persistent_ = false;
    bool openInAnotherTab_ = false;
    OpenProblem openProblem_ = OpenProblem::None;
};

}  // namespace engine
