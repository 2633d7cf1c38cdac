/*
 * Converts between UTF-8 bytes and single code points, one sequence per call. A caller walks a
 * string by adding the returned length to its position, and must handle 0 itself, since adding it
 * would never advance.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The code point of the UTF-8 sequence at `at` in `text` into `out`; the sequence's length, or 0
// when the bytes there are no complete sequence.
[[nodiscard]] inline size_t decodeUtf8(std::string_view text, size_t at, char32_t& out) {
    // `at` must be inside the text; the end is not checked before this read.
    const auto b0 = static_cast<unsigned char>(text[at]);
    const int length = b0 < 0x80           ? 1
                       : (b0 >> 5) == 0x6  ? 2
                       : (b0 >> 4) == 0xE  ? 3
                       : (b0 >> 3) == 0x1E ? 4
                                           : 0;
    if (length == 0 || at + size_t(length) > text.size()) return 0;
    // Keeps the payload bits of the lead byte, then each later byte adds six: E2 82 AC gives 0x2,
    // 0x82, 0x20AC.
    char32_t c = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[at + size_t(i)]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    out = c;
    return size_t(length);
}

// Each limit is what the shorter form can hold: 11 bits in two bytes, 16 in three. So 0xE9 becomes
// C3 A9.
inline void appendUtf8(char32_t c, std::string& out) {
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

}  // namespace engine
