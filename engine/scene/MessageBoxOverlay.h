#pragma once

#include <deque>
#include <string>

#include "engine/core/DesignSize.h"
#include "engine/scene/OverlaySource.h"
#include "engine/services/MessageBox.h"

namespace engine {

class TextMeasurer;
struct KeyEvent;

// The message box of the desktop and the browser: an in-game modal (dimmed scene, rounded panel, title,
// wrapped text, a closing button in the words of setButtonText) drawn over the scene. While one is shown
// it takes all input; boxes shown meanwhile wait in order. The button closes it by tap, Enter or Escape.
// Main thread.
class MessageBoxOverlay : public MessageBoxPresenter, public OverlaySource {
public:
    // `text` measures the wrapped text as the platform draws it; not owned.
    explicit MessageBoxOverlay(TextMeasurer& text) : text_(text) {}

    void present(const std::string& text, const std::string& title) override;
    void setButtonText(std::function<std::string()> text) override { buttonText_ = std::move(text); }
    [[nodiscard]] bool isShowing() const { return !queue_.empty(); }
    [[nodiscard]] const std::string& currentText() const;
    // Closes the box on top (as OK would).
    void dismiss();

    void drawOverlay(OverlayCanvas& canvas) override;
    bool touchOverlay(TouchPhase phase, Vec2 location) override;
    // True while a box is shown (the key is taken).
    bool key(const KeyEvent& event);

    // Where OK is, in design units, for the box on top (tests and scripts).
    [[nodiscard]] Rect okButtonRect(Size design) const;

private:
    struct Box {
        std::string text;
        std::string title;
        float textHeight = -1;
    };
    struct Geometry {
        Rect panel, title, text, ok;
    };
    [[nodiscard]] Geometry layout(Size design) const;
    TextMeasurer& text_;
    std::function<std::string()> buttonText_;  // unset: a blank button
    std::deque<Box> queue_;
    Size design_ = kDesignSize;  // of the last drawn frame
    bool pressed_ = false;
};

}  // namespace engine
