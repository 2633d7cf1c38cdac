#include "engine/scene/Label.h"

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
    if (text == text_ && revision_ > 0) return;
    text_ = text;
    ++revision_;
    markChanged();
    measure();
}

void Label::setStyle(const TextStyle& style) {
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

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    TextStyle style = style_;
    style.hAlign = h;
    style.vAlign = v;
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
