/*
 * Presents directly when called on the main thread and otherwise posts the call there.
 */
#include "engine/services/MessageBox.h"

#include "engine/time/MainThreadQueue.h"

namespace engine {

void MessageBox::show(std::string text, std::string title) {
    if (mainThread_.isMainThread()) {
        presenter_.present(text, title);
        return;
    }
    // The closure keeps this, so the box must outlive the posted call.
    mainThread_.post(
        [this, text = std::move(text), title = std::move(title)] { presenter_.present(text, title); });
}

}  // namespace engine
