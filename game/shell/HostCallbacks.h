#pragma once

#include <string>

// The two callbacks the host activity makes into the game. Both are callable from any thread; the
// Java host reaches them through the native methods of AppActivity, the desktop host directly.
namespace HostCallbacks {

// Shows the engine's message box with `text` and `title` (on the main thread, in call order).
void MessageBox(const std::string& text, const std::string& title);

// A completed purchase (or reward) of `amount` coins. Before it returns, the purchase is recorded in
// the progress store's inbox: true once it is on disk, so it is credited exactly once even if the game
// dies right after. On the main thread, at the next frame (or at the next launch): credits the coins,
// raises the coins-changed flag and shows the purchase message of the current language. When it
// cannot be recorded it is still credited in this run (false; logged).
bool nativePaySuccess(int amount);

// Main thread: credits every recorded purchase, each in one transaction with its removal from the
// inbox. Runs at launch and after every recorded purchase.
void creditRecordedPurchases();

}  // namespace HostCallbacks
