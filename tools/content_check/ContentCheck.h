#pragma once

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// Validates quiz content folders against the layout the game reads (ContentFiles). Rows and columns
// in reports are 1-based: the row is the line number in the file, the column the cell number.
namespace content_check {

enum class Severity { Error, Warning };

struct Problem {
    Severity severity = Severity::Error;
    std::string file;     // as found under the checked folder
    int row = 0;          // 1-based file line; 0 for the whole file
    int column = 0;       // 1-based cell; 0 for the whole row
    std::string message;  // what was found, what was expected
};

struct Report {
    std::vector<Problem> problems;
    int files = 0;
    // The quest pictures found, by id, and those of them with a thumbnail made for the quest grid
    // (images/QuestThumb/<id>.png); the grid scales the picture itself where there is none.
    std::set<std::string> pictures;
    std::set<std::string> thumbnails;
    [[nodiscard]] int errors() const;
    [[nodiscard]] int warnings() const;
};

// "file:row:column: error: message" (row and column left out when 0).
[[nodiscard]] std::string format(const Problem& problem);

// `folder` is one language folder (holding StageDataNormal.csv ...), a folder of language folders,
// or an asset root holding data/. `assetRoot` holds images/QuestPic/; empty to infer it from
// `folder` (the folder above data/).
[[nodiscard]] Report check(const std::filesystem::path& folder, std::filesystem::path assetRoot = {});

// One line on whether the quest pictures have their thumbnails; empty when no picture was found.
[[nodiscard]] std::string thumbnailSummary(const Report& report);

// The command line: lumo_content_check DIR [--assets ROOT]. Exit status 1 on any error.
int run(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace content_check
