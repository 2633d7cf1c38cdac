#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace test {

// A folder of asset files written for one test (put first in the search paths to shadow the shipped
// ones), removed when the test ends.
class ContentFolder {
public:
    ContentFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumo-content-XXXXXX").string();
        if (mkdtemp(pattern.data())) root_ = pattern;
    }
    ~ContentFolder() {
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    // Writes `text` at `relative` (e.g. "data/EN/WordData.csv"), making its folders.
    void write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(root_) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // `rows` rows of `cols` cells; cell (r, c) is `cell(r, c)`.
    template <class Cell>
    void table(const std::string& relative, int rows, int cols, Cell cell) {
        std::string text;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (c) text += ',';
                text += cell(r, c);
            }
            text += '\n';
        }
        write(relative, text);
    }
    [[nodiscard]] const std::string& path() const { return root_; }

private:
    std::string root_;
};

}  // namespace test
