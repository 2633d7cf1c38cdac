#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Standard Base64 (A-Z a-z 0-9 + /) with "=" padding; the output length is a multiple of 4.
std::string saveData(const unsigned char* data, size_t length);
inline std::string saveData(std::string_view bytes) {
    return saveData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Decodes up to the first "=", the first character outside the alphabet, or the end. A final group
// of two or three characters gives one or two bytes; a single leftover character gives nothing.
std::string parseData(std::string_view text);
