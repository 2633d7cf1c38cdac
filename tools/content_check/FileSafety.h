#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/services/Files.h"
#include "game/data/HCSVFile.h"
#include "tools/content_check/ContentCheck.h"

namespace content_check {

// Larger than this, a content file or a cell is refused: the game reads no larger file, no table of
// the game comes near it, and the game caps what it shows.
inline constexpr std::uintmax_t kMaxFileBytes = engine::Files::kMaxFileBytes;
inline constexpr size_t kMaxCellBytes = 8192;

// The checker's one way to open a file, the game's own (engine::Files::readRegularFile): the bytes
// of `file` when it is a regular file of at most kMaxFileBytes whose real path (links resolved) lies
// inside one of `roots` (`maxBytes` for a smaller limit); otherwise nothing, with `why` saying what was found
// instead ("missing file" when there is none). Never opens a directory, FIFO or device, so nothing can hang
// or run out of memory.
[[nodiscard]] std::optional<std::string> readContentFile(const std::filesystem::path& file,
                                                         const std::vector<std::filesystem::path>& roots,
                                                         std::string& why,
                                                         std::uintmax_t maxBytes = kMaxFileBytes);

// The same, parsed as the game parses a table (separator ","); nothing when the file was refused.
[[nodiscard]] std::optional<HCSVFile> readContentTable(const std::filesystem::path& file,
                                                       const std::vector<std::filesystem::path>& roots,
                                                       std::string& why);

// Reports, at file:row:column, invalid UTF-8 (the first on each line) and cells longer than
// kMaxCellBytes, in a table of comma-separated cells.
void checkTextCells(const std::string& text, const std::string& display, Report& report);

}  // namespace content_check
