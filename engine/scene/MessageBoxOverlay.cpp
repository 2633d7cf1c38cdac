/*
 * Queues message boxes and shows the front one as a modal panel over the scene. Presenting a box
 * measures its text once and appends it; each frame the panel and its parts are placed from the
 * front box, and touches and keys go to that same box until it is popped and the next moves up.
 * Hit tests reuse the design size saved by the last draw, so a tap is judged against what is on
 * screen.
 */
#include "engine/scene/MessageBoxOverlay.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/KeyEvent.h"
#include "engine/scene/Platform.h"

namespace engine {

namespace {
constexpr float kPanelWidth = 560;
constexpr float kPadding = 32;
constexpr float kTitleSize = 34;
constexpr float kTextSize = 28;
constexpr float kOkHeight = 76;
constexpr float kOkWidth = 220;
}  // namespace

void MessageBoxOverlay::present(const std::string& text, const std::string& title) {
    log("message box: %s: %s", title.c_str(), text.c_str());
    Box box{text, title};
    TextStyle style;
    style.size = kTextSize;
    // Measured at 560 - 2 * 32 = 496 units, the width layout gives the text rectangle, so the
    // height fits the wrapping that is drawn. Change the two together.
    style.dimensions = Size{kPanelWidth - 2 * kPadding, 0};
    box.textHeight = text.empty() ? 0 : text_.measure(text, style).height;
    queue_.push_back(std::move(box));
}

const std::string& MessageBoxOverlay::currentText() const {
    // The static string lets an empty queue return a reference too. A reference to a queued box's
    // text dies when that box is dismissed.
    static const std::string kEmpty;
    return queue_.empty() ? kEmpty : queue_.front().text;
}

void MessageBoxOverlay::dismiss() {
    if (!queue_.empty()) queue_.pop_front();
    pressed_ = false;
}

// Needs a non-empty queue, which the callers check. y grows upwards, so the parts stack from the
// bottom: button, text, title. With a title and 100 units of text the height is 32 + 54.4 + 100 +
// 32 + 76 + 32 = 326.4.
MessageBoxOverlay::Geometry MessageBoxOverlay::layout(Size design) const {
    Geometry g;
    const Box& box = queue_.front();
    const float textH = std::clamp(box.textHeight, 0.0f, design.height * 0.6f);
    const float titleH = box.title.empty() ? 0 : kTitleSize * 1.6f;
    const float height = kPadding + titleH + textH + kPadding + kOkHeight + kPadding;
    const float x = (design.width - kPanelWidth) / 2;
    const float y = (design.height - height) / 2;
    g.panel = Rect(x, y, kPanelWidth, height);
    g.ok = Rect((design.width - kOkWidth) / 2, y + kPadding, kOkWidth, kOkHeight);
    g.text = Rect(x + kPadding, g.ok.maxY() + kPadding, kPanelWidth - 2 * kPadding, textH);
    g.title = Rect(x + kPadding, g.text.maxY(), kPanelWidth - 2 * kPadding, titleH);
    return g;
}

Rect MessageBoxOverlay::okButtonRect(Size design) const {
    return queue_.empty() ? Rect{} : layout(design).ok;
}

void MessageBoxOverlay::drawOverlay(OverlayCanvas& canvas) {
    if (queue_.empty()) return;
    const Size design = canvas.designSize();
    design_ = design;
    const Geometry g = layout(design);
    const Box& box = queue_.front();
    canvas.fillRect(Rect(0, 0, design.width, design.height), Color4B{0, 0, 0, 150});
    canvas.fillRoundedRect(Rect(g.panel.origin + Vec2{0, -6}, g.panel.size), 24, Color4B{0, 0, 0, 90});
    canvas.fillRoundedRect(g.panel, 24, Color4B{250, 248, 252, 255});
    if (!box.title.empty())
        canvas.drawText(box.title, kTitleSize, g.title, Color4B{40, 30, 70, 255}, TextHAlign::Center,
                        TextVAlign::Center);
    canvas.drawText(box.text, kTextSize, g.text, Color4B{60, 60, 70, 255}, TextHAlign::Center,
                    TextVAlign::Top);
    canvas.fillRoundedRect(g.ok, kOkHeight / 2,
                           pressed_ ? Color4B{120, 70, 200, 255} : Color4B{150, 95, 235, 255});
    if (buttonText_)
        canvas.drawText(buttonText_(), 32, g.ok, Color4B{255, 255, 255, 255}, TextHAlign::Center,
                        TextVAlign::Center);
}

bool MessageBoxOverlay::touchOverlay(TouchPhase phase, Vec2 location) {
    if (queue_.empty()) return false;
    const Rect ok = layout(design_).ok;
    switch (phase) {
        case TouchPhase::Began:
            // The press must begin and end on the button; sliding off and back in between still
            // closes the box.
            pressed_ = ok.containsPoint(location);
            break;
        case TouchPhase::Moved:
            break;
        case TouchPhase::Ended:
            if (pressed_ && ok.containsPoint(location)) dismiss();
            pressed_ = false;
            break;
        case TouchPhase::Cancelled:
            pressed_ = false;
            break;
    }
    return true;
}

bool MessageBoxOverlay::key(const KeyEvent& event) {
    if (queue_.empty()) return false;
    if (event.code == KeyCode::Enter || event.code == KeyCode::Escape) dismiss();
    return true;
}

}  // namespace engine
