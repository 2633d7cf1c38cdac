// The browser store's snapshot format and its session-only fallback (the parts that need no browser).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "engine/platform/web/WebKeyValueStore.h"

namespace {

using engine::WebKeyValueStore;
using Bytes = std::vector<uint8_t>;

// Covers the cases most likely to be lost in encoding: the smallest int, an empty text, a key
// outside ASCII and a text holding a line feed, comma and quote. The second purchase id and the
// save number are above 2^32, so a field cut to 32 bits would fail the round trip.
WebKeyValueStore::Snapshot sample() {
    WebKeyValueStore::Snapshot snapshot;
    auto& values = snapshot.values;
    values["UserCoin"] = std::string("MjA1");
    values["Normal100101"] = 1;
    // Written as a subtraction because 2147483648 does not fit an int, so -2147483648 would have a
    // wider type than the store's int values.
    values["Negative"] = -2147483647 - 1;
    values["Language"] = std::string("KO");
    values["Empty"] = std::string();
    values["名前"] = std::string("ルミ\n,\"");
    snapshot.inbox = {{1, 300}, {(int64_t(1) << 40) + 7, 60000}};
    snapshot.number = (uint64_t(1) << 33) + 5;
    return snapshot;
}

// Where the key's text starts in the bytes.
size_t keyAt(const Bytes& bytes, std::string_view key) {
    // Takes the first match, so the text must not occur earlier in the encoding. A miss fails the
    // test but still returns bytes.size().
    const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
    EXPECT_NE(at, bytes.end()) << key;
    return size_t(at - bytes.begin());
}

std::set<std::string> keysOf(const WebKeyValueStore::Snapshot& snapshot) {
    std::set<std::string> keys;
    for (const auto& [key, value] : snapshot.values) keys.insert(key);
    return keys;
}

TEST(WebKeyValueStore, SnapshotRoundTripsEveryKindOfValueTheInboxAndTheSaveNumber) {
    const auto decoded = WebKeyValueStore::decode(WebKeyValueStore::encode(sample()));
    EXPECT_TRUE(decoded.whole);
    EXPECT_EQ(decoded.snapshot, sample());
    // A snapshot with nothing in it still encodes to something that decodes as whole, unlike the
    // zero bytes tried in the cut test below.
    const auto empty = WebKeyValueStore::decode(WebKeyValueStore::encode({}));
    EXPECT_TRUE(empty.whole);
    EXPECT_EQ(empty.snapshot, WebKeyValueStore::Snapshot{});
}

// Damage costs the records it hits and no more, and is never taken for a whole snapshot.
TEST(WebKeyValueStore, DamageLosesOnlyTheRecordsItHits) {
    const Bytes good = WebKeyValueStore::encode(sample());
    const std::set<std::string> all = keysOf(sample());
    // Each damage edits a copy of the good bytes in place; `lost` names the value keys that must
    // vanish and `purchasesKept` counts the inbox entries that must stay.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::set<std::string> lost;
        size_t purchasesKept;
    };
    // A record: marker (2), body size (4), kind (1), key size (4), key, value, CRC (4).
    const std::vector<Case> cases = {
        {"a flipped bit in an int value",
         [](Bytes& b) { b[keyAt(b, "Normal100101") + 12] ^= 0x01; },
         {"Normal100101"},
         2},
        {"a flipped byte in a key", [](Bytes& b) { b[keyAt(b, "Language") + 2] ^= 0xFF; }, {"Language"}, 2},
        {"a flipped byte in a text value", [](Bytes& b) { b[keyAt(b, "MjA1")] ^= 0x20; }, {"UserCoin"}, 2},
        {"a record's marker", [](Bytes& b) { b[keyAt(b, "UserCoin") - 11] = 0; }, {"UserCoin"}, 2},
        {"a record's size made huge", [](Bytes& b) { b[keyAt(b, "Negative") - 6] = 0x7F; }, {"Negative"}, 2},
        {"a record's CRC", [](Bytes& b) { b[keyAt(b, "Empty") + 5 + 4] ^= 0x10; }, {"Empty"}, 2},
        {"the header", [](Bytes& b) { b[3] ^= 0x01; }, {}, 2},
        {"the end record", [](Bytes& b) { b[b.size() - 6] ^= 0x01; }, {}, 2},
        {"a purchase", [](Bytes& b) { b[b.size() - 30] ^= 0x04; }, {}, 1},
        {"bytes after the end",
         [](Bytes& b) {
             // These are the two marker bytes of a record with no usable body behind them. Nothing
             // is lost, yet the snapshot no longer counts as whole.
             b.insert(b.end(), {0xA7, 0x4B, 0, 0});
         },
         {},
         2},
        {"every record's marker but one's",
         [](Bytes& b) {
             // Zeroes the first marker byte of all records but Language's, whose marker starts 2 +
             // 4 + 1 + 4 = 11 bytes before its key. The reader must then find one good record
             // among bad ones; the purchases go too, as they are records with markers of their
             // own.
             for (size_t i = 0; i + 1 < b.size(); ++i)
                 if (b[i] == 0xA7 && b[i + 1] == 0x4B && i != keyAt(b, "Language") - 11) b[i] = 0;
         },
         {"UserCoin", "Normal100101", "Negative", "Empty", "名前"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        c.damage(bad);
        const auto decoded = WebKeyValueStore::decode(bad);
        EXPECT_FALSE(decoded.whole);
        std::set<std::string> expected;
        // Both inputs are std::sets and so already sorted, which set_difference requires.
        std::set_difference(all.begin(), all.end(), c.lost.begin(), c.lost.end(),
                            std::inserter(expected, expected.end()));
        EXPECT_EQ(keysOf(decoded.snapshot), expected);
        for (const std::string& key : expected)
            EXPECT_EQ(decoded.snapshot.values.at(key), sample().values.at(key)) << key;
        EXPECT_EQ(decoded.snapshot.inbox.size(), c.purchasesKept);
    }
}

TEST(WebKeyValueStore, ACutSnapshotKeepsTheRecordsBeforeTheCut) {
    const Bytes good = WebKeyValueStore::encode(sample());
    const auto whole = WebKeyValueStore::decode(good).snapshot;
    size_t lastKept = 0;
    // The cuts must stay in rising order, because each pass compares its count of values with that
    // of the shorter cut before it.
    for (size_t cut : {size_t(0), size_t(1), size_t(5), size_t(20), good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(cut);
        const auto decoded = WebKeyValueStore::decode({good.begin(), good.begin() + long(cut)});
        EXPECT_FALSE(decoded.whole);
        // A cut may drop a value but must not change one that is still listed.
        for (const auto& [key, value] : decoded.snapshot.values)
            EXPECT_EQ(value, whole.values.at(key)) << key;
        EXPECT_GE(decoded.snapshot.values.size(), lastKept);
        lastKept = decoded.snapshot.values.size();
    }
    EXPECT_EQ(lastKept, whole.values.size());  // cut in the end record
}

// Progress the page stored before records carried their own checks still reads, when whole.
TEST(WebKeyValueStore, TheEarlierFormatReadsWholeOrNotAtAll) {
    // The length is given because the text holds NUL bytes, at which the one-argument constructor
    // would stop. It adds up as 8 for the heading, 4 for the value count, 18 and 19 for the two
    // values, 4 for the purchase count, 12 for the purchase and 4 for the check.
    const std::string v1(
        "LUMOKV1\n"
        "\x02\0\0\0"
        "i\x09\0\0\0isSoundOn\0\0\0\0"
        "s\x08\0\0\0Language\x02\0\0\0KO"
        "\x01\0\0\0"
        "\x03\0\0\0\0\0\0\0\x2C\x01\0\0"
        "\x90\x98\xDB\x49",
        69);
    Bytes bytes(v1.begin(), v1.end());
    const auto decoded = WebKeyValueStore::decode(bytes);
    ASSERT_TRUE(decoded.whole);
    EXPECT_EQ(decoded.snapshot.values.at("isSoundOn"), WebKeyValueStore::Value(0));
    EXPECT_EQ(decoded.snapshot.values.at("Language"), WebKeyValueStore::Value(std::string("KO")));
    ASSERT_EQ(decoded.snapshot.inbox.size(), 1u);
    EXPECT_EQ(decoded.snapshot.inbox[0].id, 3);
    EXPECT_EQ(decoded.snapshot.inbox[0].amount, 300);
    // Its one check cannot tell which value a flipped bit hit.
    bytes[29] ^= 0x01;
    // Byte 29 is the last of isSoundOn's four value bytes, which start at 8 + 4 + 1 + 4 + 9 = 26.
    // Language is untouched but must be dropped as well.
    const auto damaged = WebKeyValueStore::decode(bytes);
    EXPECT_FALSE(damaged.whole);
    EXPECT_TRUE(damaged.snapshot.values.empty());
}

// Without the browser's storage (here: no browser at all) the game still plays the session.
TEST(WebKeyValueStore, WithoutStorageValuesLastTheSessionAndNoFlushClaimsDurability) {
    // Opening must hand back a usable store even when it fails to reach storage, with the reason
    // kept in openProblem().
    auto store = WebKeyValueStore::open("/nonexistent/progress");
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->openProblem(), WebKeyValueStore::OpenProblem::NoStorage);
    store->setString("UserCoin", "205 coins");
    store->setInt("Normal100101", 1);
    EXPECT_FALSE(store->flush());
    // Values convert on reading: a text gives its leading number, so "205 coins" reads as 205, and
    // an int reads back as its digits.
    EXPECT_EQ(store->getInt("UserCoin", 0), 205);
    EXPECT_EQ(store->getString("Normal100101", ""), "1");
    EXPECT_EQ(store->getInt("Missing", 7), 7);
    // A purchase that cannot be kept is not listed: the game credits it itself, once.
    EXPECT_FALSE(store->recordPurchase(300));
    EXPECT_TRUE(store->recordedPurchases().empty());
}

}  // namespace
