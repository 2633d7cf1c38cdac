#pragma once

#include <string>

// The two callbacks the host activity makes into the game. Both are callable from any thread; the
// Java host reaches them through the native methods of AppActivity, the desktop host directly.
namespace HostCallbacks {

// Shows the engine's message box with `text` and `title` (on the main thread, in call order).
void MessageBox(const std::string& text, const std::string& title);

// A completed purchase (or reward) of `amount` coins. On the main thread, at the next frame: credits
// the coins, raises the coins-changed flag and shows the purchase message of the current language.
void nativePaySuccess(int amount);

}  // namespace HostCallbacks
