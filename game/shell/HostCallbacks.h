#pragma once

#include <string>

#include "engine/services/PurchaseDelivery.h"

// The two callbacks the host activity makes into the game. Both are callable from any thread; the
// Java host reaches them through the native methods of AppActivity, the desktop host directly.
namespace HostCallbacks {

// Shows the engine's message box with `text` and `title` (on the main thread, in call order).
void MessageBox(const std::string& text, const std::string& title);

// What the host learns of a purchase it delivered.
using Delivery = engine::PurchaseDelivery;

// The most coins one purchase may bring. The largest pack brings 60000: a credit far beyond that is a
// host fault or a forged call, and refusing it keeps one call from pushing the balance to its int limit.
inline constexpr int kMaxPurchaseCoins = 1'000'000;

// A completed purchase (or reward) of `amount` coins. Recorded in the progress store's inbox before it
// returns Recorded, so it is credited exactly once even if the game dies right after. On the main
// thread, at the next frame (or at the next launch): credits the coins, raises the coins-changed flag
// and shows the purchase message of the current language. Nothing is credited that is not recorded.
Delivery nativePaySuccess(int amount);

// Main thread: credits every recorded purchase, each in one transaction with its removal from the
// inbox. Runs at launch and after every recorded purchase.
void creditRecordedPurchases();

}  // namespace HostCallbacks
