#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

enum class KeyCode { Character, Backspace, Escape, Enter, Other };

// A key press or typed text. For KeyCode::Character, `text` is one character in UTF-8; text input
// (any script) arrives as Character events one character at a time.
struct KeyEvent {
    KeyCode code = KeyCode::Other;
    std::string text;
};

// Receives key events while its node is running and visible. Listeners are asked from the node drawn
// on top down; the first that returns true consumes the event.
class KeyListener : public Ref {
public:
    static KeyListener* create();
    std::function<bool(const KeyEvent&)> onKey;

private:
    friend class EventDispatcher;
    class Node* node_ = nullptr;
};

}  // namespace engine
