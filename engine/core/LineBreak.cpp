#include "engine/core/LineBreak.h"

#include "engine/core/Utf8.h"

namespace engine {

namespace {

// Scripts set without spaces: a line may end between any two of their characters.
bool setWithoutSpaces(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation, small kana and marks that belong to the character before them.
constexpr std::u32string_view kNeverStartsALine =
    U"、。，．・：；？！゛゜ヽヾゝゞ々〻ー）］｝〕〉》」』】〙〗〟’”｠»ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャ"
    U"ュョヮヵヶ"
    U"･｡｣､ｰ)]},.!?:;%";
// The comma and full stop of CJK text may hang past the box's edge rather than take the character
// before them to the next line.
constexpr std::u32string_view kHangs = U"、。，．､｡";
// Opening brackets belong to the character after them.
constexpr std::u32string_view kNeverEndsALine = U"（［｛〔〈《「『【〘〖〝‘“｟«([{";

char32_t codepointAt(std::string_view text, size_t at, size_t& length) {
    char32_t c = 0;
    length = decodeUtf8(text, at, c);
    if (length == 0) {
        length = 1;  // a stray byte is a character of its own
        return 0xFFFD;
    }
    return c;
}

size_t skipSpaces(std::string_view text, size_t at) {
    while (at < text.size() && text[at] == ' ') ++at;
    return at;
}

void breakParagraph(std::string_view p, int wrap, const std::function<int(std::string_view)>& width,
                    std::string& out) {
    constexpr size_t kNone = std::string_view::npos;
    size_t start = 0;
    while (true) {
        // The last space and the last other place the line may end so far (kNone: none yet), and
        // where the next line begins after that space.
        size_t lastSpace = kNone, afterSpace = 0, lastOther = kNone;
        char32_t previous = 0;
        size_t i = start;
        bool overflows = false;
        while (i < p.size()) {
            size_t length = 0;
            const char32_t c = codepointAt(p, i, length);
            if (c == ' ') {
                if (i > start && previous != ' ') {
                    // A word fits with the space after it, as SDL_ttf has always set Latin text.
                    if (width(p.substr(start, i + 1 - start)) > wrap) {
                        overflows = true;
                        break;
                    }
                    lastSpace = i;
                    afterSpace = skipSpaces(p, i);
                }
            } else {
                if (i > start && previous != ' ' && mayBreakBetween(previous, c)) lastOther = i;
                // A line's first character always fits.
                if (i > start && kHangs.find(c) == std::u32string_view::npos &&
                    width(p.substr(start, i + length - start)) > wrap) {
                    overflows = true;
                    break;
                }
            }
            previous = c;
            i += length;
        }
        if (!overflows) {
            out.append(p.substr(start));
            return;
        }
        // One word wider than the box breaks where it no longer fits (after its space, if that is where).
        size_t lineEnd = i, next = p[i] == ' ' ? skipSpaces(p, i) : i;
        // A space marks where a phrase ends: break there, unless that leaves the line less than a third
        // full while text set without spaces offers a later place (a name before Han, say).
        const bool spaceFirst = lastSpace != kNone && (lastOther == kNone || lastOther < lastSpace ||
                                                       width(p.substr(start, lastSpace - start)) * 3 >= wrap);
        if (spaceFirst) {
            lineEnd = lastSpace;
            next = afterSpace;
        } else if (lastOther != kNone) {
            lineEnd = next = lastOther;
        }
        std::string_view line = p.substr(start, lineEnd - start);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        out.append(line);
        out += '\n';
        start = skipSpaces(p, next);
    }
}

}  // namespace

bool mayBreakBetween(char32_t before, char32_t after) {
    if (!setWithoutSpaces(before) && !setWithoutSpaces(after)) return false;
    return kNeverStartsALine.find(after) == std::u32string_view::npos &&
           kNeverEndsALine.find(before) == std::u32string_view::npos;
}

std::string breakLines(std::string_view text, int wrap, const std::function<int(std::string_view)>& width) {
    if (wrap <= 0) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    size_t paragraph = 0;
    while (paragraph <= text.size()) {
        size_t end = text.find('\n', paragraph);
        if (end == std::string_view::npos) end = text.size();
        breakParagraph(text.substr(paragraph, end - paragraph), wrap, width, out);
        if (end < text.size()) out += '\n';
        paragraph = end + 1;
    }
    return out;
}

}  // namespace engine
