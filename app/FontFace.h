#pragma once

#include <string_view>

namespace app {

// Noto Sans CJK face for a game language code ("TW", "JP", ...): Han glyph shapes differ between
// faces (0 JP, 1 KR, 2 SC, 3 TC, 4 HK). The code, not the device locale, decides: a simplified-
// Chinese device plays the traditional texts of "TW" and needs their shapes.
[[nodiscard]] inline int fontFaceFor(std::string_view code) {
    struct Row {
        std::string_view code;
        int face;
    };
    constexpr Row kRows[] = {{"TW", 3}, {"HK", 4}, {"CN", 2}, {"KO", 1}, {"JP", 0}};
    for (const Row& r : kRows)
        if (code == r.code) return r.face;
    return 0;  // Latin texts read the same in every face
}

}  // namespace app
