#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A comma-separated table read whole from an asset file: rows of byte-string cells, 0-based.
// Copies share the parsed cells (a copy costs no parse and no cell copy); appending to a copy gives
// it cells of its own first.
class HCSVFile {
public:
    // Every character of `separator` separates fields.
    explicit HCSVFile(std::string separator = ",");

    // Reads the asset at `path` through the Director's file service and appends its rows after the
    // rows already held. Always true: a missing, unreadable or empty file appends nothing and logs
    // one line naming the path.
    bool openFile(const std::string& path);
    // The same parse on text already in memory (up to a NUL; a leading UTF-8 byte-order mark is
    // dropped). Used by the content checker, which reads files without a Director.
    void appendText(std::string_view text);

    [[nodiscard]] int getRows() const { return static_cast<int>(d_->rowStarts.size()); }
    // The cell without its first carriage return; "" outside the table (negative indexes too).
    [[nodiscard]] std::string getData(int row, int col) const;
    // The raw cell, or nothing outside the table. No copy; valid until the next append.
    [[nodiscard]] std::optional<std::string_view> cell(int row, int col) const;
    // Cells of the row from column 0 up to the first one that reads as ""; 0 for a missing row.
    [[nodiscard]] int getColsFromRow(int row) const;
    // Cells stored in the row, empty ones included; 0 for a missing row.
    [[nodiscard]] int getCellCount(int row) const;

    // The parsing steps, usable on their own.
    // Lines between runs of `delimiter`: empty lines give nothing, a CR before LF stays in the line.
    void StringSplit(std::string_view text, std::vector<std::string>& lines, char delimiter) const;
    // Fields of one line, appended to `fields`; an empty line gives none.
    void split(std::vector<std::string>& fields, std::string_view line) const;
    // Quoted field starting after its opening quote at `start`; returns the index of the ending
    // separator or the line length.
    size_t advquoted(std::string_view line, std::string& field, size_t start) const;
    // Plain field from `start`; returns the index of the ending separator or the line length.
    size_t advplain(std::string_view line, std::string& field, size_t start) const;

    // A copy of every row as separate strings, for checks; the game reads cells in place.
    [[nodiscard]] std::vector<std::vector<std::string>> rows() const;

private:
    // A cell is a span of the arena; the cells of a row are consecutive.
    struct Span {
        size_t offset;
        size_t length;
    };
    [[nodiscard]] bool isSeparator(char c) const;
    [[nodiscard]] const Span* span(int row, int col) const;
    [[nodiscard]] size_t rowEnd(size_t row) const;
    [[nodiscard]] std::string_view view(const Span& s) const {
        return {d_->arena.data() + s.offset, s.length};
    }
    void appendLine(char* line, size_t n, size_t offset);

    struct Data {
        // The parsed text, quoted cells rewritten in place: their decoded form is never longer.
        std::string arena;
        std::vector<Span> cells;
        std::vector<size_t> rowStarts;
    };
    std::string separator_;
    bool separatorTable_[256] = {};
    std::shared_ptr<Data> d_ = std::make_shared<Data>();
};
