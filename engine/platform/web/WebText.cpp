/*
 * Turns UTF-8 text into one-byte coverage bitmaps, or into just the size such a bitmap would need.
 * Rendering and measuring take the same path: a font is looked up or loaded, the text is broken
 * into lines, and the glyph cache supplies rounded advances, so measured and drawn widths agree.
 * Loaded fonts, remembered failures and a byte count of cached glyphs persist between calls. The
 * file source has to be set before the first text is handled, because a font that could not be
 * read is not tried again.
 */
#include "engine/platform/web/WebText.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "engine/core/LineBreak.h"
#include "engine/core/Log.h"
#include "engine/scene/LabelFonts.h"
#include "engine/services/Files.h"

namespace engine {

namespace {

// Rasterised glyphs are small; past this the cache starts again (window resizes ask for new sizes).
constexpr size_t kMaxGlyphBytes = 24u << 20;

// Decodes the UTF-8 sequence at `i` and moves `i` past it; the caller guarantees `i < s.size()`.
// The lead byte gives the length and the top bits, then each following byte adds six. For C3 A9,
// 0xC3 >> 5 is 6, so the length is 2, and (3 << 6) | 0x29 gives U+00E9.
char32_t nextCodepoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A stray lead byte or a sequence cut off by the end of the string uses up one byte, so
    // callers' loops still advance.
    if (len == 0 || i + size_t(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    i += size_t(len);
    return cp;
}

}  // namespace

struct WebText::Glyph {
    int advance = 0;                            // pixels, rounded
    int x0 = 0, y0 = 0, width = 0, height = 0;  // bitmap box relative to the pen on the baseline
    std::vector<uint8_t> alpha;
};

struct WebText::Font {
    // `info` keeps a pointer into these bytes, so they must live as long as the font; faces of one
    // collection share them.
    std::shared_ptr<std::vector<uint8_t>> bytes;
    stbtt_fontinfo info{};
    // In unscaled font units; descent is normally negative, below the baseline.
    int ascent = 0, descent = 0, lineGap = 0, unitsPerEm = 1000;
    std::unordered_map<uint64_t, Glyph> glyphs;  // (pixel size << 32) | codepoint
    [[nodiscard]] float scale(int px) const { return float(px) / float(unitsPerEm); }
};

// Defined here, where Font is complete, because the map of unique_ptr<Font> cannot be destroyed
// with only the header's forward declaration.
WebText::WebText() = default;
WebText::~WebText() = default;

// A value out of range leaves the current face as it was, since `face_` indexes kShippedLabelFaces
// unchecked. Loaded fonts can stay, as they are keyed by path and face.
void WebText::setSystemFontFace(int face) {
    if (face >= 0 && face <= 4) face_ = face;
}

// Returns the cached font or loads it; null on failure, which is remembered under "path#face" so
// later calls neither read the file nor log again.
WebText::Font* WebText::open(const std::string& path, int face) {
    const auto key = std::make_pair(path, face);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    if (reported_[path + "#" + std::to_string(face)]) return nullptr;
    std::shared_ptr<std::vector<uint8_t>> bytes;
    // Another face of the same file may already be loaded; sharing its bytes avoids a second copy
    // of a large collection.
    for (auto& [k, f] : fonts_)
        if (k.first == path) bytes = f->bytes;
    if (!bytes) {
        std::optional<std::vector<uint8_t>> read =
            files_ && files_->exists(path) ? files_->readBytes(path) : std::nullopt;
        if (!read) {
            reported_[path + "#" + std::to_string(face)] = true;
            return nullptr;
        }
        bytes = std::make_shared<std::vector<uint8_t>>(std::move(*read));
    }
    auto f = std::make_unique<Font>();
    f->bytes = bytes;
    // Negative when the file holds no face with this index.
    const int offset = stbtt_GetFontOffsetForIndex(bytes->data(), face);
    if (offset < 0 || !stbtt_InitFont(&f->info, bytes->data(), offset)) {
        logError("%s: cannot read the font (face %d)", path.c_str(), face);
        reported_[path + "#" + std::to_string(face)] = true;
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->info, &f->ascent, &f->descent, &f->lineGap);
    // The em in font units (head.unitsPerEm), which stb gives through this scale.
    f->unitsPerEm = std::max(1, int(std::lround(1.0f / stbtt_ScaleForMappingEmToPixels(&f->info, 1.0f))));
    // The map owns the Font through a pointer, so this address stays good when other fonts are
    // added.
    Font* raw = f.get();
    fonts_.emplace(key, std::move(f));
    return raw;
}

WebText::Font* WebText::font(const std::string& fontPath) {
    if (!fontPath.empty()) {
        if (Font* f = open(fontPath, 0)) return f;
        // A missing TTF falls back to the label font, so the text still shows.
        if (!reported_[fontPath]) logError("%s: font not found; using the label font", fontPath.c_str());
        reported_[fontPath] = true;
        return font("");
    }
    // Each shipped file is opened at its face 0, the choice being made by file name; the
    // collection holds the faces together, so there `face_` picks inside the file.
    if (Font* shipped = open(kShippedLabelFaces[face_], 0)) return shipped;
    if (Font* fallback = open(kFallbackFont, face_)) return fallback;
    if (!reported_["<label>"])
        logError("no label font in the asset root (neither %s nor %s); text is not drawn",
                 kShippedLabelFaces[face_], kFallbackFont);
    reported_["<label>"] = true;
    return nullptr;
}

// Returns the cached glyph, rasterising it on first use. The reference lasts only until the next
// call, which may empty the cache; finish with one glyph before asking for another.
const WebText::Glyph& WebText::glyph(Font& font, int px, char32_t c) {
    const uint64_t key = (uint64_t(uint32_t(px)) << 32) | uint32_t(c);
    if (auto it = font.glyphs.find(key); it != font.glyphs.end()) return it->second;
    // Checked before adding, so the total can pass the limit by one glyph. Only the glyph maps are
    // emptied: the Font objects stay, and `font` remains valid.
    if (glyphBytes_ > kMaxGlyphBytes) {
        for (auto& [k, f] : fonts_) f->glyphs.clear();
        glyphBytes_ = 0;
    }
    Glyph g;
    const float scale = font.scale(px);
    const int index = stbtt_FindGlyphIndex(&font.info, int(c));
    // Index 0 is the font's missing-glyph box. Spaces and control characters are not worth a log
    // line.
    if (index == 0 && c > ' ' && !reportedGlyphs_[c]) {
        reportedGlyphs_[c] = true;
        logError("text: the font has no glyph for U+%04X; it shows as a box", unsigned(c));
    }
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font.info, index, &advance, &bearing);
    // Rounded per glyph so pens stay on whole pixels: 556 units at 20 px with an em of 1000 is
    // 11.12, giving 11.
    g.advance = int(std::lround(float(advance) * scale));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font.info, index, scale, scale, &x0, &y0, &x1, &y1);
    g.x0 = x0;
    g.y0 = y0;
    g.width = std::max(0, x1 - x0);
    g.height = std::max(0, y1 - y0);
    // A space has an empty box: it gets no bitmap but is still cached for its advance.
    if (g.width > 0 && g.height > 0) {
        g.alpha.assign(size_t(g.width) * size_t(g.height), 0);
        stbtt_MakeGlyphBitmap(&font.info, g.alpha.data(), g.width, g.height, g.width, scale, scale, index);
    }
    glyphBytes_ += g.alpha.size() + sizeof(Glyph);
    return font.glyphs.emplace(key, std::move(g)).first->second;
}

// Vertical metrics in whole pixels rounded up from 1/64 pixel, as SDL_ttf takes them from FreeType, so
// a box of several lines is exactly as tall on both.
int WebText::pixelsUp(Font& font, int units, int px) const {
    // For 1448 units at 20 px and an em of 1000, 28.96 px is 1853 sixty-fourths, and (1853 + 63)
    // >> 6 gives 29.
    const auto sixtyFourths = std::lround(double(units) * px * 64 / font.unitsPerEm);
    return int((sixtyFourths + 63) >> 6);
}

int WebText::fontHeight(Font& font, int px) const {
    return pixelsUp(font, font.ascent - font.descent, px);
}

// Distance from one baseline to the next; unlike fontHeight it includes the line gap, so the last
// line adds no gap below it.
int WebText::lineSkip(Font& font, int px) const {
    return pixelsUp(font, font.ascent - font.descent + font.lineGap, px);
}

// Breaks the text first, then decodes the result into lines of code points with their widths. The
// width callback and the second pass must add advances and kerning alike, or a line could come out
// wider than the breaker allowed.
std::vector<WebText::Line> WebText::layout(Font& font, std::string_view text, int px, int wrap) {
    const auto kern = [&](char32_t before, char32_t c) {
        return int(std::lround(float(stbtt_GetCodepointKernAdvance(&font.info, int(before), int(c))) *
                               font.scale(px)));
    };
    // Where the lines break is the engine's rule, measured with this font's advances.
    const std::string broken = breakLines(text, wrap, [&](std::string_view run) {
        int width = 0;
        char32_t before = 0;
        size_t i = 0;
        while (i < run.size()) {
            const char32_t c = nextCodepoint(run, i);
            if (c == '\r') continue;
            width += glyph(font, px, c).advance + (before ? kern(before, c) : 0);
            before = c;
        }
        return width;
    });
    // Starting with one line means the result is never empty, so callers may compute `lines.size()
    // - 1`.
    std::vector<Line> lines(1);
    size_t i = 0;
    while (i < broken.size()) {
        const char32_t c = nextCodepoint(broken, i);
        Line& line = lines.back();
        if (c == '\n') {
            lines.emplace_back();
            continue;
        }
        if (c == '\r') continue;
        line.width += glyph(font, px, c).advance + (line.chars.empty() ? 0 : kern(line.chars.back(), c));
        line.chars.push_back(c);
    }
    // Trailing spaces of wrapped lines take no room.
    for (Line& line : lines) {
        // Without wrapping, trailing spaces keep their width.
        while (wrap > 0 && !line.chars.empty() && line.chars.back() == ' ') {
            line.width -= glyph(font, px, ' ').advance;
            line.chars.pop_back();
        }
    }
    return lines;
}

// Lays the text out, sizes the bitmap to the widest line, then draws glyph by glyph. The bitmap
// stays empty when there is no text, no font or no width, as with text of newlines only.
TextBitmap WebText::render(std::string_view text, const std::string& fontPath, int px, int wrap,
                           TextHAlign hAlign) {
    TextBitmap out;
    if (text.empty()) return out;
    px = std::clamp(px, 1, 1000);
    Font* f = font(fontPath);
    if (!f) return out;
    const std::vector<Line> lines = layout(*f, text, px, wrap);
    int width = 0;
    for (const Line& line : lines) width = std::max(width, line.width);
    const int skip = lineSkip(*f, px);
    // One full font height plus a skip for each further line: three lines of height 29 and skip 31
    // make 91.
    const int height = fontHeight(*f, px) + int(lines.size() - 1) * skip;
    if (width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    out.alpha.assign(size_t(width) * size_t(height), 0);
    const int ascent = pixelsUp(*f, f->ascent, px);
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        // With a bitmap 100 wide and a line of 60, the pen starts at 20 centred, 40 right-aligned
        // and 0 otherwise.
        int pen = hAlign == TextHAlign::Center  ? (width - line.width) / 2
                  : hAlign == TextHAlign::Right ? width - line.width
                                                : 0;
        const int baseline = ascent + int(n) * skip;
        char32_t before = 0;
        for (char32_t c : line.chars) {
            if (before)
                pen += int(std::lround(float(stbtt_GetCodepointKernAdvance(&f->info, int(before), int(c))) *
                                       f->scale(px)));
            const Glyph& g = glyph(*f, px, c);
            for (int y = 0; y < g.height; ++y) {
                const int ty = baseline + g.y0 + y;
                // Glyph boxes may reach past their advance or the font's vertical metrics; what
                // falls outside the bitmap is dropped.
                if (ty < 0 || ty >= height) continue;
                for (int x = 0; x < g.width; ++x) {
                    const int tx = pen + g.x0 + x;
                    if (tx < 0 || tx >= width) continue;
                    uint8_t& dst = out.alpha[size_t(ty) * size_t(width) + size_t(tx)];
                    // Neighbouring boxes can overlap, after kerning for instance; taking the
                    // maximum keeps a later glyph's empty pixels from erasing an earlier one.
                    dst = std::max(dst, g.alpha[size_t(y) * size_t(g.width) + size_t(x)]);
                }
            }
            pen += g.advance;
            before = c;
        }
    }
    return out;
}

// Uses the same rounding, font and layout as render, but draws nothing. Empty text or a missing
// font gives back the style's own dimensions.
Size WebText::measure(std::string_view text, const TextStyle& style) {
    const int px = std::clamp(int(std::lround(style.size)), 1, 1000);
    Font* f = font(style.font);
    if (!f || text.empty()) return {style.dimensions.width, style.dimensions.height};
    const int wrap = style.dimensions.width > 0 ? int(style.dimensions.width) : 0;
    const std::vector<Line> lines = layout(*f, text, px, wrap);
    const float height = float(fontHeight(*f, px) + int(lines.size() - 1) * lineSkip(*f, px));
    // A fixed width is returned as it is, even if the lines are narrower, and a positive box
    // height replaces the measured one.
    if (style.dimensions.width > 0) {
        Size size{style.dimensions.width, height};
        if (style.dimensions.height > 0) size.height = style.dimensions.height;
        return size;
    }
    int width = 0;
    for (const Line& line : lines) width = std::max(width, line.width);
    return {float(width), height};
}

}  // namespace engine
