// The browser store's snapshot format and its session-only fallback (the parts that need no browser).
#include <gtest/gtest.h>

#include "engine/platform/web/WebKeyValueStore.h"

namespace {

using engine::WebKeyValueStore;

WebKeyValueStore::Snapshot sample() {
    WebKeyValueStore::Snapshot snapshot;
    auto& values = snapshot.values;
    values["UserCoin"] = std::string("MjA1");
    values["Normal100101"] = 1;
    values["Negative"] = -2147483647 - 1;
    values["Language"] = std::string("KO");
    values["Empty"] = std::string();
    values["名前"] = std::string("ルミ\n,\"");
    snapshot.inbox = {{1, 300}, {(int64_t(1) << 40) + 7, 60000}};
    return snapshot;
}

TEST(WebKeyValueStore, SnapshotRoundTripsEveryKindOfValueAndTheInbox) {
    const auto decoded = WebKeyValueStore::decode(WebKeyValueStore::encode(sample()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, sample());
    EXPECT_EQ(WebKeyValueStore::decode(WebKeyValueStore::encode({})), WebKeyValueStore::Snapshot{});
}

TEST(WebKeyValueStore, ADamagedOrCutSnapshotIsRefusedWhole) {
    const std::vector<uint8_t> good = WebKeyValueStore::encode(sample());
    for (size_t cut : {size_t(0), size_t(5), good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(WebKeyValueStore::decode({good.begin(), good.begin() + long(cut)}));
    }
    for (size_t at : {size_t(0), size_t(9), good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(at);
        std::vector<uint8_t> bad = good;
        bad[at] ^= 0x20;
        EXPECT_FALSE(WebKeyValueStore::decode(bad));
    }
}

// Without the browser's storage (here: no browser at all) the game still plays the session.
TEST(WebKeyValueStore, WithoutStorageValuesLastTheSessionAndNoFlushClaimsDurability) {
    auto store = WebKeyValueStore::open("/nonexistent/progress");
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->openProblem(), WebKeyValueStore::OpenProblem::NoStorage);
    store->setString("UserCoin", "205 coins");
    store->setInt("Normal100101", 1);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->getInt("UserCoin", 0), 205);
    EXPECT_EQ(store->getString("Normal100101", ""), "1");
    EXPECT_EQ(store->getInt("Missing", 7), 7);
    // A purchase that cannot be kept is not listed: the game credits it itself, once.
    EXPECT_FALSE(store->recordPurchase(300));
    EXPECT_TRUE(store->recordedPurchases().empty());
}

}  // namespace
