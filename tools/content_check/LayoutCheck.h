#pragma once

#include <filesystem>

#include "tools/content_check/ContentCheck.h"

namespace content_check {

// Checks the dialog layouts of an asset root (images/animate/*.csb) when it has them: each one the
// game loads is present and parses, holds the named nodes the game looks up, and every picture it
// names exists in the asset root. Problems name the file and the JSON path.
void checkLayouts(const std::filesystem::path& assetRoot, Report& report);

}  // namespace content_check
