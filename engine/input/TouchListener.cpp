/*
 * Both factories return a fresh listener already handed to autorelease, so callers do not delete
 * it themselves.
 */
#include "engine/input/TouchListener.h"

#include "engine/input/KeyEvent.h"

namespace engine {

TouchListener* TouchListener::create() {
    auto* listener = new TouchListener();
    listener->autorelease();
    return listener;
}

KeyListener* KeyListener::create() {
    auto* listener = new KeyListener();
    listener->autorelease();
    return listener;
}

}  // namespace engine
