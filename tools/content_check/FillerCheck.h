#pragma once

#include <filesystem>

#include "tools/content_check/ContentCheck.h"

namespace content_check {

// Warns, per language folder under `folder` (as for check()), about answers with a letter that
// WordData.csv never offers as a filler: on the board that letter's tile can only be the answer's.
// Returns how many answers were warned about, over all languages.
int checkFillerCover(const std::filesystem::path& folder, Report& report);

}  // namespace content_check
