#include "game/shell/HostCallbacks.h"

#include "engine/scene/Director.h"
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

void nativePaySuccess(int amount) {
    if (!engine::Director::exists()) {
        return;
    }
    // The progress store and the scenes that read the flag take no locks: all of it happens on the
    // main thread, the message after the coins are stored.
    engine::Director::getInstance().runOnMainThread([amount] {
        GameData* data = GameData::getInstance();
        data->setUserCoinDiff(amount);
        data->isCoinChanged = true;
        showMessage(kMsgCoinsReceived, amount);
    });
}

}  // namespace HostCallbacks
