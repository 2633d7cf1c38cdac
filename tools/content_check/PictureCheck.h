#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/content_check/ContentCheck.h"

// Checks of the quest pictures as a set, once per asset root: each quest says what its picture shows
// (data/PicShowsData.csv), and no two pictures are the same or nearly the same.
namespace content_check {

inline constexpr const char* kShowsFile = "PicShowsData.csv";
// Pictures whose hashes differ in this many bits or fewer count as nearly the same.
inline constexpr int kNearlySameBits = 12;

// A 256-bit difference hash: the picture in grey, averaged down to 17 x 16 cells, one bit per pair of
// neighbouring cells in a row (is the right one brighter?). Alike pictures give alike bits.
using PictureHash = std::array<uint64_t, 4>;
// Read through the checker's safe open (inside `root`) and checked against the game's picture limits
// before decoding; nothing, with `why`, otherwise.
[[nodiscard]] std::optional<PictureHash> pictureHash(const std::filesystem::path& png,
                                                     const std::filesystem::path& root, std::string& why);
[[nodiscard]] int hashDistance(const PictureHash& a, const PictureHash& b);

struct PictureSummary {
    int pictures = 0;                // distinct picture ids hashed
    std::string closestA, closestB;  // the two most alike pictures, if two or more
    int closestDistance = -1;
};

// The language folders under `folder` (as for check()), sorted; `folder` itself when it is one.
[[nodiscard]] std::vector<std::filesystem::path> languageFolders(const std::filesystem::path& folder);

// `folder` and `assetRoot` as for check(). Adds problems to `report`.
PictureSummary checkPictures(const std::filesystem::path& folder, std::filesystem::path assetRoot,
                             Report& report);

}  // namespace content_check
