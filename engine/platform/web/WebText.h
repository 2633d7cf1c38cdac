#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Platform.h"

namespace engine {

class Files;

// White text on transparent, one byte of coverage a pixel, rows top down.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
};

// Text with stb_truetype from font files in the asset root: the same metrics and line breaking as the
// desktop's SDL_ttf (the em is the pixel size; wrapped lines break at spaces, and between Han
// and kana characters), so labels measure and wrap alike on both. A label's TTF path is an asset path.
// System-font labels use the shipped Noto Sans CJK subset of the current face (kShippedLabelFaces: 0 JP, 1
// KR, 2 SC, 3 TC, 4 HK), or, in an asset root without them, the collection kFallbackFont with that face. A
// character the font lacks is drawn as its box, logged once. Glyph bitmaps are cached per font and
// pixel size. Main thread.
class WebText : public TextMeasurer {
public:
    static constexpr const char* kFallbackFont = "fonts/NotoSansCJK-Regular.ttc";

    WebText();
    ~WebText() override;
    WebText(const WebText&) = delete;
    WebText& operator=(const WebText&) = delete;

    // Not owned; must outlive this object.
    void setFiles(Files* files) { files_ = files; }
    void setSystemFontFace(int face);
    [[nodiscard]] int systemFontFace() const { return face_; }

    // Lines wrapped at `wrapPixels` (0: only at '\n') and aligned as `hAlign`. Empty for empty text or
    // when no font could be opened (logged once per file).
    [[nodiscard]] TextBitmap render(std::string_view text, const std::string& fontPath, int pixelSize,
                                    int wrapPixels, TextHAlign hAlign);
    // Design units at the style's size; '\n' starts a line, a box wraps at its width.
    Size measure(std::string_view text, const TextStyle& style) override;

private:
    struct Font;
    struct Glyph;
    struct Line {
        std::vector<char32_t> chars;
        int width = 0;
    };
    [[nodiscard]] Font* font(const std::string& fontPath);
    [[nodiscard]] Font* open(const std::string& path, int face);
    [[nodiscard]] std::vector<Line> layout(Font& font, std::string_view text, int pixelSize, int wrapPixels);
    [[nodiscard]] const Glyph& glyph(Font& font, int pixelSize, char32_t c);
    [[nodiscard]] int pixelsUp(Font& font, int units, int pixelSize) const;
    [[nodiscard]] int lineSkip(Font& font, int pixelSize) const;
    [[nodiscard]] int fontHeight(Font& font, int pixelSize) const;

    Files* files_ = nullptr;
    int face_ = 0;
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;  // by file and face
    std::map<std::string, bool> reported_;
    std::map<char32_t, bool> reportedGlyphs_;
    size_t glyphBytes_ = 0;
};

}  // namespace engine
