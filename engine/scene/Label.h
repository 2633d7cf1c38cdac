#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// How a label's text is set. `font` is empty for the system font, else a TTF asset path.
struct TextStyle {
    std::string font;
    float size = 24;
    Size dimensions;  // zero: one line per '\n', as wide as the text; else a box the text wraps in
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
    bool operator==(const TextStyle&) const = default;
};

// A line or box of text, anchored at its centre by default. The colour is the node colour. The content
// size is the box when dimensions are set, otherwise the measured text (by the platform's text
// measurer; the headless one estimates).
class Label : public Node {
public:
    // `fontName` names a system face; every name maps to the platform's default face.
    static Label* createWithSystemFont(std::string_view text, std::string_view fontName, float size,
                                       Size dimensions = {}, TextHAlign hAlign = TextHAlign::Left,
                                       TextVAlign vAlign = TextVAlign::Top);
    static Label* createWithTTF(std::string_view text, std::string_view fontPath, float size,
                                Size dimensions = {}, TextHAlign hAlign = TextHAlign::Left,
                                TextVAlign vAlign = TextVAlign::Top);
    // The same with the style as one value, kept in a table or shared by several labels.
    static Label* create(std::string_view text, const TextStyle& style);

    // Text longer than kMaxTextBytes is cut there (at a character boundary, with an ellipsis; logged).
    static constexpr size_t kMaxTextBytes = 8192;
    void setString(std::string_view text);
    [[nodiscard]] const std::string& string() const { return text_; }
    [[nodiscard]] const TextStyle& style() const { return style_; }
    // Font, size, dimensions and alignment at once.
    void setStyle(const TextStyle& style);
    void setDimensions(Size dimensions);
    void setAlignment(TextHAlign h, TextVAlign v);
    // Bumped on every change of text or style, so a renderer can cache the rasterised text.
    [[nodiscard]] uint64_t revision() const { return revision_; }

    void draw(Renderer& renderer, const Affine& transform, uint8_t opacity, Color3B color) override;

protected:
    Label();
    void measure();

private:
    std::string text_;
    size_t cutSourceHash_ = 0;  // of the text last cut, so setting it again does nothing
    TextStyle style_;
    uint64_t revision_ = 0;
};

}  // namespace engine
