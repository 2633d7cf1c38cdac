/*
 * Carries host calls over to the main thread. A purchase is recorded in the store first and
 * credited from there by creditRecordedPurchases; a queued lambda credits it directly only when
 * recording fails.
 */
#include "game/shell/HostCallbacks.h"

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/MessageBox.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"

namespace HostCallbacks {

void MessageBox(const std::string& text, const std::string& title) {
    if (!engine::Director::exists()) {
        return;
    }
    engine::Director::getInstance().messageBox().show(text, title);
}

bool nativePaySuccess(int amount) {
    if (!engine::Director::exists()) {
        engine::logError("purchase: %d coins arrived while the game is not running; not credited", amount);
        return false;
    }
    engine::Director& director = engine::Director::getInstance();
    if (director.store().recordPurchase(amount)) {
        director.runOnMainThread(creditRecordedPurchases);
        return true;
    }
    // Not on disk: credit it in memory, where the save warning covers it like any unsaved change.
    director.runOnMainThread([amount] {
        GameData* data = GameData::getInstance();
        data->setUserCoinDiff(amount);
        data->isCoinChanged = true;
        showMessage(kMsgCoinsReceived, amount);
    });
    return false;
}

// Works through whatever is recorded, not one given purchase. If two arrive before the next frame,
// the first queued run credits both and the second finds nothing left.
void creditRecordedPurchases() {
    engine::KeyValueStore& store = engine::Director::getInstance().store();
    GameData* data = GameData::getInstance();
    for (const engine::KeyValueStore::Purchase& purchase : store.recordedPurchases()) {
        {
            // The inner block ends the batch before the message. Crediting and settling outside
            // one batch could pay a purchase twice after a crash between them.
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
