#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/scene/LabelFonts.h"
#include "engine/scene/Platform.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

class Files;

// SDL_ttf fonts, opened once per (file, face, pixel size), and the text measurer on top of them. Each
// font file is mapped into memory once and every size is opened from there: FreeType reads a face
// through its stream at every glyph, which from a file is a seek and a read each time.
// Labels without a TTF of their own ("system font" labels) use Noto Sans CJK; its face (0 JP, 1 KR,
// 2 SC, 3 TC, 4 HK) decides the Han glyph shapes. The faces ship in the asset root as subsets
// (kShippedFaces); the system's Noto Sans CJK is only the fallback, for an asset root without them
// and for a character a subset lacks. A character no font has is logged once, naming it. TTF fonts
// named by a label's style are asset paths resolved through Files. Main thread.
class SdlText : public TextMeasurer {
public:
    static constexpr const char* kSystemFontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    enum Face { kJapanese = 0, kKorean = 1, kSimplifiedChinese = 2, kTraditionalChinese = 3, kHongKong = 4 };
    static constexpr const auto& kShippedFaces = kShippedLabelFaces;

    SdlText();
    ~SdlText() override;
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // Not owned; must outlive this object. Without it only the system font is available.
    void setFiles(Files* files) {
        files_ = files;
        located_.clear();
    }
    void setSystemFontFace(int face);
    [[nodiscard]] int systemFontFace() const { return face_; }
    // The fallback collection (tests point it elsewhere to play a machine without it).
    void setSystemFontPath(std::string path) { systemPath_ = std::move(path); }
    // Whether labels can be drawn at all: the shipped face or the fallback opens.
    [[nodiscard]] bool hasLabelFont();

    // Null when no font could be opened (logged once per file).
    [[nodiscard]] TTF_Font* font(const std::string& fontPath, int pixelSize);
    // White text, wrapped at `wrapPixels` (0: only at '\n'), lines aligned as `hAlign`. Null for empty
    // text or failure. The caller frees the surface.
    [[nodiscard]] SDL_Surface* render(std::string_view text, const std::string& fontPath, int pixelSize,
                                      int wrapPixels, TextHAlign hAlign);

    // Design units, at the style's size; '\n' starts a line, a box wraps at its width.
    Size measure(std::string_view text, const TextStyle& style) override;

private:
    [[nodiscard]] const std::optional<std::string>& locate(const std::string& file);
    // The label font that has every character of `text`: the shipped face, else the fallback; the
    // shipped one (with the miss logged) when neither has them all.
    TTF_Font* labelFont(std::string_view text, int pixelSize);
    TTF_Font* open(const std::string& file, int face, int pixelSize);

    struct MappedFile;
    // Null when the file cannot be read (logged by the caller).
    const MappedFile* mapped(const std::string& file);

    Files* files_ = nullptr;
    std::map<std::string, std::unique_ptr<MappedFile>> mapped_;  // outlives every font opened from it
    std::string systemPath_ = kSystemFontPath;
    int face_ = kJapanese;
    std::map<char32_t, bool> reportedGlyphs_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> failed_;
    // Where each font file was found: a label is measured and drawn often, and finding a file
    // resolves its path through every link on the way.
    std::map<std::string, std::optional<std::string>, std::less<>> located_;
    bool ttfReady_ = false;
};

}  // namespace engine
