#pragma once

namespace engine {

// The faces that system-font labels use, shipped in the asset root as Noto Sans CJK subsets, by face:
// 0 JP, 1 KR, 2 SC, 3 TC, 4 HK (the face decides the Han glyph shapes).
inline constexpr const char* kShippedLabelFaces[5] = {"fonts/NotoSansCJK-JP.otf", "fonts/NotoSansCJK-KR.otf",
                                                      "fonts/NotoSansCJK-SC.otf", "fonts/NotoSansCJK-TC.otf",
                                                      "fonts/NotoSansCJK-HK.otf"};

}  // namespace engine
