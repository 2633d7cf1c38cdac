/*
 * Turns UTF-8 text into SDL surfaces and pixel sizes with SDL_ttf. render and measure pick a font
 * through labelFont or font; these resolve paths with locate and get the font from open, which
 * reads it out of the bytes that mapped keeps. Files, paths, open fonts and failures are
 * remembered in maps between calls, so a missing file is looked for and reported once. Open fonts
 * go on reading from the kept bytes, so those bytes must outlive them.
 */
#include "engine/platform/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/LineBreak.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/services/Files.h"

namespace engine {

namespace {
// Counts combinations of file, face and pixel size: one file at three sizes takes three places.
constexpr size_t kMaxOpenFonts = 48;
}

// A font file's bytes: mapped read-only (pages come in as FreeType touches them), or read whole where
// it cannot be mapped.
struct SdlText::MappedFile {
    // Points into the mapping or into copy's buffer, so copy must not be resized once this is set.
    // Null means the file could not be read.
    const void* data = nullptr;
    size_t size = 0;
    bool isMapped = false;
    std::vector<uint8_t> copy;
    // Only a mapping needs releasing here, as copy frees itself. A copied MappedFile would unmap
    // the same pages twice.
    ~MappedFile() {
        if (isMapped) munmap(const_cast<void*>(data), size);
    }
};

// Gives the bytes of a file, loading them on the first request. A failure is stored as a null
// entry, so later calls return null without touching the disk.
const SdlText::MappedFile* SdlText::mapped(const std::string& file) {
    auto it = mapped_.find(file);
    if (it != mapped_.end()) return it->second.get();
    auto m = std::make_unique<MappedFile>();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // An empty file is turned away here because mmap refuses a length of zero.
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        m->size = size_t(st.st_size);
        void* p = mmap(nullptr, m->size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            m->data = p;
            m->isMapped = true;
        } else {
            m->copy.resize(m->size);
            // A short read leaves data null, and the whole entry is then dropped rather than
            // handing out half a font.
            if (::pread(fd, m->copy.data(), m->size, 0) == ssize_t(m->size)) m->data = m->copy.data();
        }
    }
    // The mapping stays valid after its descriptor is closed.
    if (fd >= 0) ::close(fd);
    if (!m->data) m.reset();
    return mapped_.emplace(file, std::move(m)).first->second.get();
}

SdlText::SdlText() {
    ttfReady_ = TTF_Init() == 0;  // reference-counted by SDL_ttf
    if (!ttfReady_) logError("SDL_ttf: cannot initialise: %s", TTF_GetError());
}

SdlText::~SdlText() {
    // Fonts must be closed before TTF_Quit, and while the bytes they read from still exist; the
    // members are destroyed only after this body.
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

void SdlText::setSystemFontFace(int face) {
    // face_ indexes kShippedFaces, so a value outside the range is ignored and the previous face
    // stays.
    if (face >= kJapanese && face <= kHongKong) face_ = face;
}

TTF_Font* SdlText::open(const std::string& file, int face, int pixelSize) {
    const auto key = std::make_tuple(file, face, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // Failure is kept per file, not per size: once one open fails, other sizes and faces that are
    // not already open are refused too.
    if (failed_[file]) return nullptr;
    const MappedFile* bytes = mapped(file);
    SDL_RWops* rw =
        bytes ? SDL_RWFromConstMem(bytes->data, int(std::min<size_t>(bytes->size, INT32_MAX))) : nullptr;
    // The 1 hands rw to SDL_ttf, which closes it even when opening fails. That frees only the
    // stream, not the bytes beneath it.
    TTF_Font* f = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, face) : nullptr;
    if (!f) {
        if (!rw) SDL_SetError("cannot read the file");
        logError("%s: cannot open font: %s", file.c_str(), TTF_GetError());
        failed_[file] = true;
        return nullptr;
    }
    // Resizing the window asks for new pixel sizes; fonts are only used while rasterising, so an
    // overfull cache can simply start again.
    if (fonts_.size() >= kMaxOpenFonts) {
        for (auto& [k, openFont] : fonts_) TTF_CloseFont(openFont);
        fonts_.clear();
    }
    // The new font joins after the clearing, so it survives it. Pointers returned earlier do not,
    // so callers should not hold on to them.
    fonts_.emplace(key, f);
    return f;
}

// A path that was not found is remembered as well, so a file that appears later is not noticed.
const std::optional<std::string>& SdlText::locate(const std::string& file) {
    auto it = located_.find(file);
    if (it == located_.end())
        it = located_.emplace(file, files_ ? files_->fullPath(file) : std::nullopt).first;
    return it->second;
}

// An empty path means the label font: the shipped face if it opens, else the system file at index
// face_. A named font that fails falls back through the empty path, which never recurses further.
TTF_Font* SdlText::font(const std::string& fontPath, int pixelSize) {
    if (!ttfReady_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 1000);
    if (fontPath.empty()) {
        const char* shipped = kShippedFaces[face_];
        if (const std::optional<std::string>& full = locate(shipped)) {
            if (TTF_Font* f = open(*full, 0, pixelSize)) return f;
        }
        if (!failed_[shipped])
            logWarning("%s: not in the asset root; labels use %s", shipped, systemPath_.c_str());
        failed_[shipped] = true;
        return open(systemPath_, face_, pixelSize);
    }
    const std::optional<std::string>& full = locate(fontPath);
    if (!full) {
        // A missing TTF falls back to the label font, so the text still shows.
        if (!failed_[fontPath]) logError("%s: font not found; using the label font", fontPath.c_str());
        failed_[fontPath] = true;
        return font("", pixelSize);
    }
    TTF_Font* f = open(*full, 0, pixelSize);
    return f ? f : font("", pixelSize);
}

bool SdlText::hasLabelFont() {
    return font("", 32) != nullptr;
}

// One font serves the whole string: the system font replaces the first choice only if it has all
// the characters, so a label never mixes two fonts.
TTF_Font* SdlText::labelFont(std::string_view text, int pixelSize) {
    TTF_Font* first = font("", pixelSize);
    if (!first) return nullptr;
    auto missingIn = [&](TTF_Font* f) -> char32_t {
        for (size_t at = 0; at < text.size();) {
            char32_t c = 0;
            const size_t n = decodeUtf8(text, at, c);
            // An undecodable byte is stepped over singly, or the loop would not advance. Control
            // characters such as '\n' need no glyph and are not counted as missing.
            at += n ? n : 1;
            if (n && c >= 0x20 && !TTF_GlyphIsProvided32(f, uint32_t(c))) return c;
        }
        return 0;
    };
    const char32_t missing = missingIn(first);
    if (!missing) return first;
    // The same clamp as in font() gives the same cache key, so if the system font was already the
    // first choice the pointers match and it is not scanned twice.
    TTF_Font* fallback = open(systemPath_, face_, std::clamp(pixelSize, 1, 1000));
    if (fallback && fallback != first && !missingIn(fallback)) return fallback;
    if (!reportedGlyphs_[missing]) {
        reportedGlyphs_[missing] = true;
        logError("text: no font has a glyph for U+%04X (in \"%.*s\"); it shows as a box", unsigned(missing),
                 int(text.size()), text.data());
    }
    return first;
}

// Returns a new surface that the caller frees, or null for empty text or when no font opens.
SDL_Surface* SdlText::render(std::string_view text, const std::string& fontPath, int pixelSize,
                             int wrapPixels, TextHAlign hAlign) {
    if (text.empty()) return nullptr;
    TTF_Font* f = fontPath.empty() ? labelFont(text, pixelSize) : font(fontPath, pixelSize);
    if (!f) return nullptr;
    TTF_SetFontWrappedAlign(f, hAlign == TextHAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                               : hAlign == TextHAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_LEFT);
    // The engine decides where lines break (SDL_ttf would break CJK before a full stop, and a line of
    // Han text at its last space); SDL_ttf then only starts a line at each '\n' (given a width, it
    // would break some of those lines again, counting the newline as wide).
    const std::string s = breakLines(text, wrapPixels, [f](std::string_view run) {
        const std::string line(run);
        int w = 0, h = 0;
        return TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0 ? w : 0;
    });
    return TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), SDL_Color{255, 255, 255, 255}, 0);
}

Size SdlText::measure(std::string_view text, const TextStyle& style) {
    const int px = std::max(1, int(std::lround(style.size)));
    TTF_Font* f = style.font.empty() ? labelFont(text, px) : font(style.font, px);
    if (!f || text.empty()) return {style.dimensions.width, style.dimensions.height};
    // The given width is returned as it is, while wrapping uses it cut to an int: 120.7 wraps at
    // 120. A positive style height overrides the rendered one.
    if (style.dimensions.width > 0) {
        // Wrapping decides the height; render once to learn it (measuring is rare: on text changes).
        SDL_Surface* s = render(text, style.font, px, int(style.dimensions.width), style.hAlign);
        Size size{style.dimensions.width, s ? float(s->h) : 0.0f};
        if (style.dimensions.height > 0) size.height = style.dimensions.height;
        SDL_FreeSurface(s);
        return size;
    }
    int width = 0;
    int lines = 0;
    size_t start = 0;
    // Using <= counts the empty line after a final newline: "a\n" has size 2, start goes 0, 2, 3,
    // and lines ends at 2.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(start, end - start));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) width = std::max(width, w);
        ++lines;
        start = end + 1;
    }
    // The last line adds its full font height and those before it one line skip each, so two lines
    // measure one height plus one skip.
    const int height = TTF_FontHeight(f) + (lines - 1) * TTF_FontLineSkip(f);
    return {float(width), float(height)};
}

}  // namespace engine
