/*
 * Keeps a label's text and style together with a content size that matches them. Both creation
 * paths end in create(), which sets the style before the text, and each setter drops calls that
 * change nothing, then raises the revision and measures again. Measuring needs the current
 * Director only when the style gives no box.
 */
#include "engine/scene/Label.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Platform.h"
#include "engine/scene/Renderer.h"

namespace engine {

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

Label* Label::createWithSystemFont(std::string_view text, std::string_view /*fontName*/, float size,
                                   Size dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    return createWithTTF(text, "", size, dimensions, hAlign, vAlign);
}

Label* Label::createWithTTF(std::string_view text, std::string_view fontPath, float size, Size dimensions,
                            TextHAlign hAlign, TextVAlign vAlign) {
    return create(text, TextStyle{std::string(fontPath), size, dimensions, hAlign, vAlign});
}

Label* Label::create(std::string_view text, const TextStyle& style) {
    auto* label = new Label();
    // Until autorelease() the label belongs to this function alone, so a failed init deletes it
    // directly. The caller gets a pooled label and must retain it or add it to a parent.
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->setStyle(style);
    label->setString(text);
    label->autorelease();
    return label;
}

void Label::setString(std::string_view text) {
    if (text.size() > kMaxTextBytes) {
        // Cut at a character boundary: no text wrapper copes with megabytes, and no screen shows them.
        const size_t hash = std::hash<std::string_view>{}(text);
        // The stored text is the shortened one and cannot be compared with the argument, so the
        // hash of the full text stands in for it.
        if (hash == cutSourceHash_ && revision_ > 0) return;
        // text[end] is the first byte dropped. If it continues a UTF-8 character, the cut moves
        // back to that character's start: a three-byte character starting at 8191 gives end =
        // 8191. The ellipsis adds 3 bytes, so the result can reach 8195.
        size_t end = kMaxTextBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        logError("label text of %zu bytes cut to %zu: \"%.40s...\"", text.size(), end,
                 std::string(text.substr(0, 40)).c_str());
        cutSourceHash_ = hash;
        text_.assign(text.substr(0, end));
        text_ += "\xE2\x80\xA6";  // an ellipsis
        ++revision_;
        measure();
        return;
    }
    if (text == text_ && revision_ > 0) return;
    // Forgets the last cut, so that the same long text set after this one is applied again.
    cutSourceHash_ = 0;
    text_ = text;
    ++revision_;
    markChanged();
    measure();
}

void Label::setStyle(const TextStyle& style) {
    // At revision 0 even a default style goes through, so a new label is measured at least once.
    if (style == style_ && revision_ > 0) return;
    style_ = style;
    ++revision_;
    markChanged();
    measure();
}

void Label::setDimensions(Size dimensions) {
    TextStyle style = style_;
    style.dimensions = dimensions;
    setStyle(style);
}

void Label::measure() {
    if (!style_.dimensions.isZero()) {
        setContentSize(style_.dimensions);
    } else if (Director::exists()) {
        setContentSize(Director::getInstance().platform().textMeasurer().measure(text_, style_));
    }
}

void Label::draw(Renderer& renderer, const Affine& transform, uint8_t opacity, Color3B color) {
    if (text_.empty()) return;
    renderer.drawLabel(*this, transform, Color4B{color.r, color.g, color.b, opacity});
}

}  // namespace engine
