#include "game/shell/HostCallbacks.h"

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/MessageBox.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"

namespace HostCallbacks {

namespace {

// A non-positive amount would take coins away: a credit goes through setUserCoinDiff.
bool isPurchaseAmount(int amount) {
    return amount > 0 && amount <= kMaxPurchaseCoins;
}

}  // namespace

void MessageBox(const std::string& text, const std::string& title) {
    if (!engine::Director::exists()) {
        return;
    }
    engine::Director::getInstance().messageBox().show(text, title);
}

Delivery nativePaySuccess(int amount) {
    if (!isPurchaseAmount(amount)) {
        engine::logError("purchase: refused a credit of %d coins (a purchase brings 1 to %d coins)", amount,
                         kMaxPurchaseCoins);
        return Delivery::Refused;
    }
    if (!engine::Director::exists()) {
        engine::logWarning(
            "purchase: %d coins arrived before the game started; not recorded, to be delivered again",
            amount);
        return Delivery::Retry;
    }
    engine::Director& director = engine::Director::getInstance();
    // Credited only from the inbox: a credit held in memory alone would be lost at exit or a kill.
    if (!director.store().recordPurchase(amount)) {
        engine::logWarning("purchase: %d coins could not be recorded; not credited, to be delivered again",
                           amount);
        return Delivery::Retry;
    }
    director.runOnMainThread(creditRecordedPurchases);
    return Delivery::Recorded;
}

void creditRecordedPurchases() {
    engine::KeyValueStore& store = engine::Director::getInstance().store();
    GameData* data = GameData::getInstance();
    for (const engine::KeyValueStore::Purchase& purchase : store.recordedPurchases()) {
        if (!isPurchaseAmount(purchase.amount)) {
            // Only a file changed behind the game's back holds one.
            engine::logError("purchase: recorded purchase %lld of %d coins refused and removed",
                             static_cast<long long>(purchase.id), purchase.amount);
            store.settlePurchase(purchase.id);
            (void)store.flush();
            continue;
        }
        {
            GameData::ProgressBatch batch;
            data->setUserCoinDiff(purchase.amount);
            store.settlePurchase(purchase.id);
        }
        data->isCoinChanged = true;
        // The message follows the flush that stored the coins.
        showMessage(kMsgCoinsReceived, purchase.amount);
    }
}

}  // namespace HostCallbacks
