/*
 * Estimates by simulation how often a board's tiles can spell a wrong reading of a quest's
 * picture, and refuses quests where that happens too often. checkRivals loads the tables of each
 * language, then walks the rivals file row by row, matching a row to its language, quest and
 * picture before looking at its rivals. Rivals that fit the slots are reduced to the letters the
 * answer does not supply, and one run of random boards judges a row's rivals together. The seed
 * comes from language and quest, so a result does not depend on the other rows. Problems go to the
 * report, and per-language totals go back to the caller for printRivals.
 */
#include "tools/content_check/RivalCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "game/data/ContentFiles.h"
#include "game/data/HCSVFile.h"
#include "game/data/Language.h"
#include "tools/content_check/FileSafety.h"
#include "tools/content_check/PictureCheck.h"

namespace content_check {
namespace {

namespace fs = std::filesystem;
namespace cf = ContentFiles;

constexpr int kWeakestShown = 3;
// Limits only the problems add() puts in the report; the totals in the summaries go on counting
// past it.
constexpr int kMaxReported = 200;

// splitmix64: a fixed, portable stream, so a pack gives the same shares on every machine.
class BoardRandom {
public:
    explicit BoardRandom(uint64_t seed) : state_(seed) {}
    // Changing a constant or shift here changes the boards drawn, and with them the shares that
    // lie close to the limit.
    uint32_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }

private:
    uint64_t state_;
};

// The quest number goes into the upper 32 bits by XOR, so two quests of one language cannot get
// the same seed.
uint64_t seedOf(std::string_view language, int quest) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (const char c : language) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ (static_cast<uint64_t>(quest) << 32);
}

// What the tiles must add to the answer's letters to spell a rival: letter -> how many fillers.
using Shortfall = std::vector<std::pair<std::string, int>>;

// Counts the rival's letters, then takes away those the answer already puts on the board. Answer A
// B C and rival A A D leave A 1 and D 1. A rearranged answer leaves nothing, which shares() counts
// as spelled on each board.
Shortfall shortfall(const std::vector<std::string>& answer, const std::vector<std::string>& rival) {
    std::map<std::string, int> need;
    for (const std::string& c : rival) ++need[c];
    for (const std::string& c : answer)
        if (auto it = need.find(c); it != need.end()) --it->second;
    Shortfall out;
    // A letter the answer has more often than the rival ends below zero and is no shortfall.
    for (const auto& [letter, n] : need)
        if (n > 0) out.emplace_back(letter, n);
    return out;
}

// Shares of several rivals of one answer, over the same boards. Only the letters some rival is short
// of are counted on a board, each by its index in `wanted`.
std::vector<double> shares(const std::vector<std::string>& answer, const std::vector<std::string>& fillers,
                           const std::vector<Shortfall>& rivals, int boards, uint64_t seed) {
    std::vector<std::string> wanted;
    std::vector<std::vector<std::pair<size_t, int>>> needs(rivals.size());
    for (size_t r = 0; r < rivals.size(); ++r)
        for (const auto& [letter, n] : rivals[r]) {
            auto at = std::find(wanted.begin(), wanted.end(), letter);
            // insert may move the storage, so its returned iterator replaces the old one before
            // the index is taken.
            if (at == wanted.end()) at = wanted.insert(wanted.end(), letter);
            needs[r].emplace_back(static_cast<size_t>(at - wanted.begin()), n);
        }
    // Which wanted letter each filler cell is, or none.
    std::vector<int> slot(fillers.size(), -1);
    for (size_t f = 0; f < fillers.size(); ++f)
        if (auto at = std::find(wanted.begin(), wanted.end(), fillers[f]); at != wanted.end())
            slot[f] = static_cast<int>(at - wanted.begin());
    // An answer of 5 letters leaves 16 tiles to draw; one longer than the board draws none.
    const int drawn = std::max(kBoardTiles - static_cast<int>(answer.size()), 0);
    std::vector<int> spelled(rivals.size(), 0);
    std::vector<int> count(wanted.size());
    BoardRandom random(seed);
    for (int b = 0; b < boards; ++b) {
        std::fill(count.begin(), count.end(), 0);
        for (int t = 0; t < drawn && !fillers.empty(); ++t) {
            // The draw picks a filler cell, not a distinct letter, so a letter listed in two cells
            // comes up twice as often. The loop condition keeps an empty filler list from reaching
            // this division by its size.
            const int s = slot[random.next() % static_cast<uint32_t>(fillers.size())];
            if (s >= 0) ++count[static_cast<size_t>(s)];
        }
        // A rival is spelled when the fillers cover its whole shortfall at once; for A 1 and D 1,
        // two A tiles without a D do not count.
        for (size_t r = 0; r < rivals.size(); ++r)
            spelled[r] += std::all_of(needs[r].begin(), needs[r].end(),
                                      [&](const auto& need) { return count[need.first] >= need.second; });
    }
    std::vector<double> out(rivals.size(), 0.0);
    for (size_t r = 0; r < rivals.size(); ++r)
        out[r] = boards > 0 ? double(spelled[r]) / double(boards) : 0.0;
    return out;
}

// The answer as the board shows it: letters, marks as their signs, spaces.
std::string shownAnswer(const HCSVFile& quests, int m) {
    // Indexed by the mark number of an answer cell, so the order must follow that numbering, and a
    // new mark needs its sign at the same position.
    static constexpr std::string_view kShown[] = {" ", "、", "・", "＆", "：", "．", "－", "★", "。",
                                                  "…", "，", "？", "！", "／", "@",  "～", "♥", "♪"};
    std::string text;
    for (const cf::AnswerCell& cell : cf::answerCells(quests, m)) {
        if (cell.kind == cf::CellKind::Letter) text += cell.text;
        if (cell.kind == cf::CellKind::Mark) text += kShown[cell.mark];
    }
    return text;
}

// Rounds to a whole percent for display only: 417 of 4000 boards is 0.10425, which is over the
// limit yet prints as 10%.
std::string percent(double share) {
    return std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
}

}  // namespace

// Splits UTF-8 by taking a byte and the continuation bytes (10xxxxxx) after it. The length starts
// at 1, so the loop moves on even over malformed text. A base letter followed by a combining
// accent counts as two letters.
std::vector<std::string> rivalLetters(const std::string& rival) {
    std::vector<std::string> letters;
    for (size_t p = 0; p < rival.size();) {
        size_t n = 1;
        while (p + n < rival.size() && (static_cast<unsigned char>(rival[p + n]) & 0xC0) == 0x80) ++n;
        const std::string c = rival.substr(p, n);
        p += n;
        if (c != " " && cf::specialMarkIndex(c) < 0) letters.push_back(c);
    }
    return letters;
}

// Does not compare letter counts; a rival of another length still gets a share, so the caller must
// filter by length as checkRivals does.
double rivalShare(const std::vector<std::string>& answer, const std::vector<std::string>& fillers,
                  const std::vector<std::string>& rival, int boards, uint64_t seed) {
    return shares(answer, fillers, {shortfall(answer, rival)}, boards, seed).front();
}

std::vector<RivalLanguage> checkRivals(const fs::path& folder, const fs::path& assetRoot, Report& report) {
    std::vector<RivalLanguage> out;
    const std::vector<fs::path> languages = languageFolders(folder);
    if (languages.empty()) return out;
    // The rivals file sits beside the language folders, so any of them leads to it.
    const fs::path data = languages.front().parent_path();
    const fs::path file = data / kRivalsFile;
    const std::vector<fs::path> roots = {data, assetRoot.empty() ? data.parent_path() : assetRoot};
    std::string why;
    std::error_code error;
    // symlink_status does not follow links, so a link with a missing target still counts as
    // present and goes on to the read instead of passing for no file.
    if (!fs::exists(fs::symlink_status(file, error))) return out;
    ++report.files;
    const std::optional<HCSVFile> rivals = readContentTable(file, roots, why);
    if (!rivals) {
        report.problems.push_back(
            {Severity::Error, file.string(), 0, 0, why + ", expected a table of rival answers"});
        return out;
    }
    int reported = 0;
    // Takes zero-based row and column and stores them one-based.
    auto add = [&](int row, int col, std::string message) {
        if (++reported <= kMaxReported)
            report.problems.push_back({Severity::Error, file.string(), row + 1, col + 1, std::move(message)});
    };

    // The answers, fillers and picture ids of each language.
    struct Pack {
        HCSVFile quests{","};
        std::vector<std::string> fillers;
        std::vector<std::string> pictures;
        RivalLanguage summary;
        std::vector<RivalShare> worst;  // per quest with a checked rival, its highest share
    };
    // Keyed by folder name, which is what the third column of a rivals row must match.
    std::map<std::string, Pack> packs;
    for (const fs::path& language : languages) {
        const std::string code = language.filename().string();
        std::optional<HCSVFile> quests = readContentTable(language / cf::kQuestFile, roots, why);
        std::optional<HCSVFile> words = readContentTable(language / cf::kWordFile, roots, why);
        std::optional<HCSVFile> stages = readContentTable(language / cf::kStageFile, roots, why);
        // No pack is stored, so rows naming this language take the unknown-language branch below
        // and it gets no summary.
        if (!quests || !words || !stages) continue;  // reported by the language check
        Pack& pack = packs[code];
        pack.quests = *quests;
        pack.summary.language = code;
        for (int i = 0; i < cf::fillerCount(*words); ++i) pack.fillers.push_back(cf::filler(*words, i));
        // Filled in stage order, so quest m has its picture at index m - 1.
        for (int s = 1; s <= cf::stageCount(*stages); ++s)
            for (int q = 1; q <= cf::kQuestsPerStage; ++q)
                pack.pictures.push_back(cf::pictureId(*stages, s, q));
    }

    for (int row = 0; row < rivals->getRows(); ++row) {
        const std::string number = rivals->getData(row, 0);
        const std::string code = rivals->getData(row, 2);
        const auto found = packs.find(code);
        if (found == packs.end()) {
            add(row, 2,
                "found the language \"" + code + "\", expected one of the checked language folders" +
                    (isLanguageCode(code) ? "" : " (TW HK CN EN JP KO DE)"));
            continue;
        }
        Pack& pack = found->second;
        const int m = std::atoi(number.c_str());
        // The smaller count bounds m for both the picture list and the quest table.
        const int quests = std::min(static_cast<int>(pack.pictures.size()), cf::questCount(pack.quests));
        // Converting back to text rejects what atoi lets through, such as "07", "3x" or an empty
        // cell. This must come before m is used as an index.
        if (std::to_string(m) != number || m < 1 || m > quests) {
            add(row, 0,
                "found \"" + number + "\", expected a quest number from 1 to " + std::to_string(quests));
            continue;
        }
        const std::string& picture = pack.pictures[static_cast<size_t>(m - 1)];
        // The picture id ties the row to its quest: if the stages are reordered, the row is
        // reported instead of its rivals being judged against another answer.
        if (rivals->getData(row, 1) != picture) {
            add(row, 1,
                "found \"" + rivals->getData(row, 1) + "\", expected the picture " + picture + " of quest " +
                    std::to_string(m));
            continue;
        }
        const std::vector<std::string> answer = cf::answerLetters(pack.quests, m);
        const std::string answerText = shownAnswer(pack.quests, m);
        std::vector<Shortfall> checked;
        std::vector<int> columns;
        for (int col = 3; col < rivals->getCellCount(row); ++col) {
            const std::string rival = rivals->getData(row, col);
            if (rival.empty()) continue;
            ++pack.summary.rivals;
            const std::vector<std::string> letters = rivalLetters(rival);
            // Compared after spaces and marks are dropped, so a rival that differs from the answer
            // only in those is reported as the answer itself.
            if (letters == answer) {
                add(row, col,
                    "found the rival \"" + rival + "\" of quest " + std::to_string(m) + " " + code +
                        ", expected a rival other than the answer " + answerText);
                continue;
            }
            if (letters.size() != answer.size()) continue;  // it cannot fill the slots
            ++pack.summary.sameSlots;
            // checked and columns grow together, so a share's index also finds the cell it came
            // from.
            checked.push_back(shortfall(answer, letters));
            columns.push_back(col);
        }
        // Without a checked rival there is no share, and share[top] below would read an empty
        // vector.
        if (checked.empty()) continue;
        const std::vector<double> share =
            shares(answer, pack.fillers, checked, kRivalBoards, seedOf(code, m));
        size_t top = 0;
        for (size_t r = 0; r < share.size(); ++r) {
            if (share[r] > share[top]) top = r;
            // The limit itself passes: 400 of 4000 boards is accepted, 401 is refused.
            if (share[r] > kRivalShareLimit)
                add(row, columns[r],
                    "quest " + std::to_string(m) + " (" + picture + ") " + code + ": the rival \"" +
                        rivals->getData(row, columns[r]) + "\" fills the " + std::to_string(answer.size()) +
                        " slots of " + answerText + " and the tiles spell it on " + percent(share[r]) +
                        " of " + std::to_string(kRivalBoards) + " boards, expected at most " +
                        percent(kRivalShareLimit) + " (redraw the picture or rename the answer)");
        }
        // Adds at most one per row, however many of its rivals are over the limit.
        pack.summary.refused += share[top] > kRivalShareLimit;
        pack.worst.push_back({code, m, picture, rivals->getData(row, columns[top]), share[top]});
    }

    // Follows the sorted folder list rather than the map, so the summaries come out in the order
    // of the folders.
    for (const fs::path& language : languages) {
        const auto found = packs.find(language.filename().string());
        if (found == packs.end()) continue;
        Pack& pack = found->second;
        // Must come before the cut, which keeps the front; equal shares stay in the order of their
        // rows.
        std::stable_sort(pack.worst.begin(), pack.worst.end(),
                         [](const RivalShare& a, const RivalShare& b) { return a.share > b.share; });
        if (pack.worst.size() > kWeakestShown) pack.worst.resize(kWeakestShown);
        pack.summary.weakest = pack.worst;
        out.push_back(pack.summary);
    }
    return out;
}

// Prints nothing for an empty list, which is what checkRivals returns when there is no rivals
// file.
void printRivals(const std::vector<RivalLanguage>& languages, std::ostream& out) {
    if (languages.empty()) return;
    out << "rival answers, spelled by the tiles on how many of " << kRivalBoards << " boards (over "
        << percent(kRivalShareLimit) << " is refused):\n";
    for (const RivalLanguage& l : languages) {
        out << "  " << l.language << ": " << l.rivals << " rivals, " << l.sameSlots << " fill the slots, "
            << l.refused << " quests refused; weakest:";
        for (const RivalShare& w : l.weakest)
            out << " " << w.quest << " " << w.picture << " \"" << w.rival << "\" " << percent(w.share) << ";";
        if (l.weakest.empty()) out << " none";
        out << "\n";
    }
}

}  // namespace content_check
