#pragma once

#include <string>
#include <string_view>

namespace engine {

// `text` (UTF-8) with every upper- or title-case letter of the cased scripts (Latin, Greek, Coptic,
// Cyrillic, Armenian, Georgian, Glagolitic, Deseret, full-width Latin, ...) mapped to its lower case,
// one code point to one, so two spellings of a letter that differ only in case compare equal.
// Bytes that are no valid UTF-8 are kept as they are.
[[nodiscard]] std::string foldCase(std::string_view text);

// The lower-case partner of one code point, or the code point itself.
[[nodiscard]] char32_t foldCase(char32_t c);

}  // namespace engine
