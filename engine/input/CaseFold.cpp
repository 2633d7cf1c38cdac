/*
 * Maps upper-case letters to lower case so that text can be compared without regard to case. The
 * string version decodes one code point at a time, folds it through three constant tables and
 * encodes the result again, while bytes that form no valid sequence pass through unchanged. The
 * mapping is one code point to one and uses no locale, so the same input gives the same output
 * everywhere.
 */
#include "engine/input/CaseFold.h"

namespace engine {

namespace {

// Upper-case letters in [first, last] whose lower case is `delta` away.
struct Shift {
    char32_t first, last;
    // Signed, because some blocks keep their lower case below the upper: 0x1F08 with -8 gives
    // 0x1F00.
    int delta;
};
// Both ends are included. Gaps between ranges matter: 0x00D7 lies between two of them and is left
// as it is.
constexpr Shift kShifts[] = {
    {0x0041, 0x005A, 32}, {0x00C0, 0x00D6, 32},   {0x00D8, 0x00DE, 32},    {0x0388, 0x038A, 37},
    {0x038E, 0x038F, 63}, {0x0391, 0x03A1, 32},   {0x03A3, 0x03AB, 32},    {0x0400, 0x040F, 80},
    {0x0410, 0x042F, 32}, {0x0531, 0x0556, 48},   {0x10A0, 0x10C5, 7264},  {0x1F08, 0x1F0F, -8},
    {0x1F18, 0x1F1D, -8}, {0x1F28, 0x1F2F, -8},   {0x1F38, 0x1F3F, -8},    {0x1F48, 0x1F4D, -8},
    {0x1F68, 0x1F6F, -8}, {0x2160, 0x216F, 16},   {0x24B6, 0x24CF, 26},    {0x2C00, 0x2C2F, 48},
    {0xFF21, 0xFF3A, 32}, {0x10400, 0x10427, 40}, {0x1C90, 0x1CBA, -3008}, {0x1CBD, 0x1CBF, -3008},
};

// Blocks where an upper-case letter and its lower case sit side by side: the upper one at the even
// (or odd) position.
struct Pairs {
    // The parity of `first` decides which half of a pair is upper case, so a range must start on
    // an upper-case letter. A block whose parity changes is split, as at 0x0137 and 0x0139.
    char32_t first, last;  // first is the upper case of the first pair
};
constexpr Pairs kPairs[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x0139, 0x0148}, {0x014A, 0x0177}, {0x0179, 0x017E},
    {0x01CD, 0x01DC}, {0x01DE, 0x01EF}, {0x01F8, 0x021F}, {0x0222, 0x0233}, {0x0246, 0x024F},
    {0x0370, 0x0373}, {0x03D8, 0x03EF}, {0x0460, 0x0481}, {0x048A, 0x04BF}, {0x04C1, 0x04CE},
    {0x04D0, 0x052F}, {0x1E00, 0x1E95}, {0x1EA0, 0x1EFF}, {0x2C80, 0x2CE3}, {0xA640, 0xA66D},
    {0xA680, 0xA69B}, {0xA722, 0xA72F}, {0xA732, 0xA76F}, {0xA779, 0xA77C}, {0xA77E, 0xA787},
    {0xA790, 0xA793}, {0xA796, 0xA7A9},
};

// Single letters outside the patterns above.
struct Single {
    char32_t upper, lower;
};
// Two entries may share a lower case: 0x01C4 and 0x01C5 both fold to 0x01C6.
constexpr Single kSingles[] = {
    {0x0178, 0x00FF}, {0x0181, 0x0253}, {0x0186, 0x0254}, {0x0189, 0x0256}, {0x018A, 0x0257},
    {0x018E, 0x01DD}, {0x018F, 0x0259}, {0x0190, 0x025B}, {0x0193, 0x0260}, {0x0194, 0x0263},
    {0x0196, 0x0269}, {0x0197, 0x0268}, {0x019C, 0x026F}, {0x019D, 0x0272}, {0x019F, 0x0275},
    {0x01A9, 0x0283}, {0x01AE, 0x0288}, {0x01B1, 0x028A}, {0x01B2, 0x028B}, {0x01B7, 0x0292},
    {0x01C4, 0x01C6}, {0x01C5, 0x01C6}, {0x01C7, 0x01C9}, {0x01C8, 0x01C9}, {0x01CA, 0x01CC},
    {0x01CB, 0x01CC}, {0x01F1, 0x01F3}, {0x01F2, 0x01F3}, {0x0386, 0x03AC}, {0x038C, 0x03CC},
    {0x037F, 0x03F3}, {0x03CF, 0x03D7}, {0x03F4, 0x03B8}, {0x03F7, 0x03F8}, {0x03FA, 0x03FB},
    {0x04C0, 0x04CF}, {0x10C7, 0x2D27}, {0x10CD, 0x2D2D}, {0x1E9E, 0x00DF}, {0x1F59, 0x1F51},
    {0x1F5B, 0x1F53}, {0x1F5D, 0x1F55}, {0x1F5F, 0x1F57}, {0x2126, 0x03C9}, {0x212A, 0x006B},
    {0x212B, 0x00E5}, {0x2132, 0x214E}, {0x2183, 0x2184},
};

// Returns the sequence's length, or 0 with `out` untouched when the lead byte is invalid, the text
// ends too early or a following byte is not a continuation.
size_t decode(std::string_view s, size_t at, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(s[at]);
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + size_t(length) > s.size()) return 0;
    char32_t c = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[at + size_t(i)]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    out = c;
    return size_t(length);
}

// The length is chosen from the folded value, not the source: 0x212A takes three bytes, but its
// fold 0x006B takes one. Offsets into the original text therefore may not fit the folded one.
void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t foldCase(char32_t c) {
    // The first table that covers the character decides, so a new range must not swallow an entry
    // of a later table.
    for (const Shift& r : kShifts)
        if (c >= r.first && c <= r.last) return char32_t(int32_t(c) + r.delta);
    // An even distance from `first` is the upper half: 0x0139 becomes 0x013A, and 0x013A stays.
    for (const Pairs& r : kPairs)
        if (c >= r.first && c <= r.last) return ((c - r.first) % 2 == 0) ? c + 1 : c;
    for (const Single& r : kSingles)
        if (c == r.upper) return r.lower;
    return c;
}

std::string foldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const size_t n = decode(text, at, c);
        // Copies the one bad byte and tries again at the next, so nothing is lost and the loop
        // still advances: 41 FF 42 becomes 61 FF 62.
        if (n == 0) {
            out += text[at++];
            continue;
        }
        encode(foldCase(c), out);
        at += n;
    }
    return out;
}

}  // namespace engine
