#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Whether a wrapped line may end between `before` and `after` where no space stands: next to Han,
// kana or CJK punctuation (Korean sets spaces between its words and breaks only there), but never
// before closing punctuation, small kana or the long-vowel mark, nor after an opening bracket.
[[nodiscard]] bool mayBreakBetween(char32_t before, char32_t after);

// `text` with a '\n' wherever its lines break to fit `wrap` pixels, `width` giving the pixel width of
// a run of text set on one line, greedily: at the last space (dropped) before the run grows too wide
// (a word counts with the space after it), or at a later place a line may end when that space would
// leave the line less than a third full; a word wider than the box breaks where it no longer fits. A
// CJK comma or full stop that would not fit hangs past the edge. Breaks already in the text stay;
// `wrap` of 0 or less breaks nothing. Every platform's text uses this, so a box wraps into the same
// lines everywhere.
[[nodiscard]] std::string breakLines(std::string_view text, int wrap,
                                     const std::function<int(std::string_view)>& width);

}  // namespace engine
