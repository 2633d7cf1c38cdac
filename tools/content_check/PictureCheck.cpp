/*
 * Checks the quest pictures of an asset root and the table that describes them. checkPictures
 * first locates the folders, takes the picture ids in quest order from a stage table and compares
 * the shows table with them row by row. It then reduces each distinct picture to a 256-bit hash of
 * brightness steps and compares the hashes pair by pair, to find pictures that look alike.
 * languageFolders finds the folders that hold a stage table and serves the filler check as well.
 */
#include "tools/content_check/PictureCheck.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

#include "engine/services/ImageDecoder.h"
#include "game/data/ContentFiles.h"
#include "game/data/HCSVFile.h"
#include "tools/content_check/FileSafety.h"

namespace content_check {
namespace {

namespace fs = std::filesystem;
namespace cf = ContentFiles;

// One column more than the 16 bits wanted per row, because each bit compares two neighbouring
// cells: 16 comparisons in each of 16 rows give 256 bits.
constexpr int kGridW = 17;
constexpr int kGridH = 16;

// The folder of language folders and the asset root, inferred as check() does.
void locate(const fs::path& folder, fs::path& data, fs::path& assetRoot) {
    // A folder with its own stage table is one language, so its parent becomes `data`;
    // languageFolders then returns its sibling languages too. An asset root given by the caller is
    // kept as it is.
    std::error_code error;
    if (fs::is_regular_file(folder / cf::kStageFile, error)) {
        data = folder.parent_path();
    } else if (fs::is_directory(folder / "data", error)) {
        data = folder / "data";
    } else {
        data = folder;
    }
    if (assetRoot.empty()) assetRoot = data.parent_path();
}

// Picture ids by quest, m - 1 -> id, from the first language folder that has a stage table.
std::vector<std::string> questPictures(const fs::path& data, const fs::path& assetRoot) {
    std::vector<std::string> ids;
    for (const fs::path& language : languageFolders(data)) {
        std::string why;  // a refused table is reported by the language check
        const HCSVFile stages =
            readContentTable(language / cf::kStageFile, {language, assetRoot}, why).value_or(HCSVFile{","});
        // Quest m ends up at index m - 1: the first quest of stage 2 has index kQuestsPerStage.
        // Empty ids are pushed as well, since skipping one would shift every later quest.
        for (int s = 1; s <= cf::stageCount(stages); ++s)
            for (int q = 1; q <= cf::kQuestsPerStage; ++q) ids.push_back(cf::pictureId(stages, s, q));
        if (!ids.empty()) break;
    }
    return ids;
}

void checkShows(const fs::path& data, const fs::path& assetRoot, const std::vector<std::string>& ids,
                Report& report) {
    const fs::path file = data / kShowsFile;
    std::string why;
    const HCSVFile shows = readContentTable(file, {data, assetRoot}, why).value_or(HCSVFile{","});
    ++report.files;
    // A missing file gets its own message, which explains the expected columns; other refusals
    // pass on the reader's text.
    if (why == "missing file") {
        report.problems.push_back({Severity::Error, file.string(), 0, 0,
                                   "missing file, expected one row per quest: number, picture, what the "
                                   "picture shows and why it leads to the answer"});
        return;
    }
    if (!why.empty()) {
        report.problems.push_back({Severity::Error, file.string(), 0, 0, why});
        return;
    }
    int reported = 0;
    auto add = [&](int row, int col, std::string message) {
        if (++reported <= 50)
            report.problems.push_back({Severity::Error, file.string(), row, col, std::move(message)});
    };
    // Three numberings meet here: i = 4 is quest 5, data row 4 for getData and row 5 in the
    // report.
    for (size_t i = 0; i < ids.size(); ++i) {
        const int m = int(i) + 1;
        const int row = int(i);
        const std::string number = shows.getData(row, 0);
        // Compared as text, so "05" does not match 5. On a mismatch the other cells are skipped,
        // because the row may belong to another quest and would only add follow-on errors.
        if (number != std::to_string(m)) {
            add(row + 1, 1, "found \"" + number + "\", expected the quest number " + std::to_string(m));
            continue;
        }
        if (shows.getData(row, 1) != ids[i])
            add(row + 1, 2,
                "found \"" + shows.getData(row, 1) + "\", expected the picture " + ids[i] + " of quest " +
                    std::to_string(m));
        // A cell of blanks counts as empty, and so does a lone carriage return left by a CRLF line
        // ending.
        if (shows.getData(row, 2).find_first_not_of(" \t\r") == std::string::npos)
            add(row + 1, 3,
                "found no shows line for quest " + std::to_string(m) + " (" + ids[i] +
                    "), expected what the picture shows and why it leads to the answer");
    }
}

}  // namespace

std::vector<fs::path> languageFolders(const fs::path& folder) {
    fs::path data, root;
    locate(folder, data, root);
    std::vector<fs::path> languages;
    std::error_code error;
    if (fs::is_regular_file(data / cf::kStageFile, error)) languages.push_back(data);
    for (const auto& entry : fs::directory_iterator(data, error))
        if (entry.is_directory(error) && fs::is_regular_file(entry.path() / cf::kStageFile, error))
            languages.push_back(entry.path());
    // Directory iteration has no fixed order. Sorting keeps reports stable and decides which
    // language questPictures tries first.
    std::sort(languages.begin(), languages.end());
    return languages;
}

std::optional<PictureHash> pictureHash(const fs::path& png, const fs::path& root, std::string& why) {
    const std::optional<std::string> bytes = readContentFile(png, {root}, why);
    if (!bytes) return std::nullopt;
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    // Checked before decoding, as the game does: a header can claim gigabytes of pixels.
    why = engine::pictureRefusal(data);
    if (!why.empty()) return std::nullopt;
    // SDL reads straight from `bytes` without copying, so the string must live until decoding is
    // done. The final 1 makes IMG_Load_RW close the stream, even on failure.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
    if (!loaded) {
        why = std::string("cannot read it as a picture (") + IMG_GetError() + "), expected a PNG";
        return std::nullopt;
    }
    // One fixed pixel format lets the loop below take alpha, red, green and blue from known bit
    // positions, whatever the PNG held.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed before the result is tested, so the failure path does not leak it.
    SDL_FreeSurface(loaded);
    if (!surface) {
        why = std::string("cannot convert it (") + SDL_GetError() + ")";
        return std::nullopt;
    }
    std::array<double, kGridW * kGridH> sum{};
    std::array<int, kGridW * kGridH> count{};
    const int w = surface->w;
    const int h = surface->h;
    for (int y = 0; y < h; ++y) {
        // Rows are `pitch` bytes apart, which may exceed w * 4, so the step is made on a byte
        // pointer.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            ptrdiff_t(y) * surface->pitch);
        // Scales the row to 0..15: with h = 100, y = 50 falls in grid row 8 and y = 99 in 15.
        // Columns are scaled to 0..16 in the same way.
        const int gy = y * kGridH / h;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const double a = double(p >> 24) / 255.0;
            const double grey =
                0.299 * double((p >> 16) & 0xFF) + 0.587 * double((p >> 8) & 0xFF) + 0.114 * double(p & 0xFF);
            const size_t cell = size_t(gy * kGridW + x * kGridW / w);
            sum[cell] += grey * a;  // over black, so a transparent corner reads dark
            ++count[cell];
        }
    }
    SDL_FreeSurface(surface);
    PictureHash hash{};
    int bit = 0;
    for (int gy = 0; gy < kGridH; ++gy)
        for (int gx = 0; gx + 1 < kGridW; ++gx, ++bit) {
            const size_t left = size_t(gy * kGridW + gx);
            // A picture narrower than 17 or lower than 16 pixels leaves some cells without pixels;
            // they count as black instead of dividing by zero.
            const double l = count[left] ? sum[left] / count[left] : 0.0;
            const double r = count[left + 1] ? sum[left + 1] / count[left + 1] : 0.0;
            // Set only when the right cell is strictly brighter, so an evenly coloured picture
            // gives all zeros. Bit 70, for example, is bit 6 of word 1.
            if (r > l) hash[size_t(bit / 64)] |= uint64_t{1} << (bit % 64);
        }
    return hash;
}

// Counts the differing bits: 0 for equal hashes, up to 256 for opposite ones.
int hashDistance(const PictureHash& a, const PictureHash& b) {
    int d = 0;
    for (size_t k = 0; k < a.size(); ++k) d += std::popcount(a[k] ^ b[k]);
    return d;
}

PictureSummary checkPictures(const fs::path& folder, fs::path assetRoot, Report& report) {
    PictureSummary summary;
    fs::path data;
    locate(folder, data, assetRoot);
    const std::vector<std::string> ids = questPictures(data, assetRoot);
    // Without ids there is nothing to compare with, so the shows table is not checked either.
    if (ids.empty()) return summary;
    checkShows(data, assetRoot, ids, report);

    // Each picture once, in quest order; missing or unsafe ids are reported by the stage check.
    std::vector<std::string> unique;
    // Several quests may share a picture; without this step it would be reported as a copy of
    // itself.
    for (const std::string& id : ids)
        if (!id.empty() && std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
    const fs::path pictures = assetRoot / "images" / "QuestPic";
    std::vector<std::pair<std::string, PictureHash>> hashes;
    for (const std::string& id : unique) {
        const fs::path png = pictures / (id + ".png");
        std::string why;
        if (auto hash = pictureHash(png, assetRoot, why)) {
            hashes.emplace_back(id, *hash);
        } else if (why != "missing file") {  // a missing one is reported by the stage check
            ++report.files;
            report.problems.push_back({Severity::Error, png.string(), 0, 0, why});
        }
    }
    // Counts the pictures that could be hashed, not the ids in the table.
    summary.pictures = int(hashes.size());
    int reported = 0;
    for (size_t i = 0; i < hashes.size(); ++i)
        for (size_t j = i + 1; j < hashes.size(); ++j) {
            const int d = hashDistance(hashes[i].second, hashes[j].second);
            // A negative distance means that no pair has been seen yet. On a tie the earlier pair
            // stays.
            if (summary.closestDistance < 0 || d < summary.closestDistance) {
                summary.closestDistance = d;
                summary.closestA = hashes[i].first;
                summary.closestB = hashes[j].first;
            }
            // The cap limits the problems listed, while the closest pair above is still tracked
            // over all pairs. The later picture of the pair is the one reported.
            if (d <= kNearlySameBits && ++reported <= 50)
                report.problems.push_back(
                    {Severity::Error, (pictures / (hashes[j].first + ".png")).string(), 0, 0,
                     "found the picture " + (d == 0 ? std::string("the same as ") : "nearly the same as ") +
                         hashes[i].first + ".png (perceptual hash distance " + std::to_string(d) +
                         " of 256), " + "expected every quest picture to differ by more than " +
                         std::to_string(kNearlySameBits)});
        }
    return summary;
}

}  // namespace content_check
