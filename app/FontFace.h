#pragma once

#include <string_view>

namespace app {

// Noto Sans CJK face for a language: Han glyph shapes differ between them (0 JP, 1 KR, 2 SC, 3 TC,
// 4 HK). `code` is the game's language code ("TW", "JP", ...) or a locale name ("zh_TW", "ja").
[[nodiscard]] inline int fontFaceFor(std::string_view code) {
    struct Row {
        std::string_view prefix;
        int face;
    };
    // Longest prefixes first.
    constexpr Row kRows[] = {
        {"zh_TW", 3}, {"zh-TW", 3}, {"zh-Hant", 3}, {"zh_HK", 4}, {"zh-HK", 4}, {"zh", 2}, {"TW", 3},
        {"HK", 4},    {"CN", 2},    {"KO", 1},      {"ko", 1},    {"JP", 0},    {"ja", 0},
    };
    for (const Row& r : kRows)
        if (code.substr(0, r.prefix.size()) == r.prefix) return r.face;
    return 0;
}

}  // namespace app
