#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/content_check/ContentCheck.h"

// Rival answers: what else a reader could take a quest's picture for, per language
// (data/PicRivalsData.csv, rows "quest,picture,language code,rival,rival..."). A rival with as many
// letters as the answer fits its slots; when the tiles also spell it, a player who reads the picture
// that way solves nothing. Boards are drawn by the game's own rule: the answer's letters plus
// 21 - letters fillers, each a uniform draw from row 0 of WordData.csv.
namespace content_check {

inline constexpr const char* kRivalsFile = "PicRivalsData.csv";
inline constexpr int kRivalBoards = 4000;
// A rival spellable on more boards than this share refuses the quest.
inline constexpr double kRivalShareLimit = 0.10;
inline constexpr int kBoardTiles = 21;

// The letters a rival fills slots with: its code points, less spaces and the one-character marks.
[[nodiscard]] std::vector<std::string> rivalLetters(const std::string& rival);

// Share of `boards` boards for `answer` (its letters) on which the tiles also spell `rival`.
// Deterministic for a seed.
[[nodiscard]] double rivalShare(const std::vector<std::string>& answer,
                                const std::vector<std::string>& fillers,
                                const std::vector<std::string>& rival, int boards, uint64_t seed);

struct RivalShare {
    std::string language;
    int quest = 0;
    std::string picture;
    std::string rival;
    double share = 0;
};

struct RivalLanguage {
    std::string language;
    int rivals = 0;     // rivals listed
    int sameSlots = 0;  // of those, rivals with as many letters as the answer (the ones checked)
    int refused = 0;    // quests with a rival over kRivalShareLimit
    std::vector<RivalShare> weakest;  // the quests whose most spellable rival scores highest, at most 3
};

// Checks every language folder under `folder` (as for check()) against the rivals file beside them;
// refusals and malformed rows go to `report`. No rivals file: nothing is listed, nothing refused.
std::vector<RivalLanguage> checkRivals(const std::filesystem::path& folder,
                                       const std::filesystem::path& assetRoot, Report& report);

// One line per language: rivals listed and checked, quests refused, and the weakest quests.
void printRivals(const std::vector<RivalLanguage>& languages, std::ostream& out);

}  // namespace content_check
