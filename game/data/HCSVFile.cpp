/*
 * Parses separated text into one byte arena with two indexes: cells are offset and length spans
 * into it, and rowStarts gives each row's first cell. openFile passes a file's bytes to
 * appendText, which cuts lines and has appendLine cut the cells; further calls add rows after the
 * existing ones. Lookups go through span(), which checks the bounds. Copies share their data until
 * one of them grows. StringSplit, split, advplain and advquoted apply the same rules to separate
 * strings and leave the table alone.
 */
#include "game/data/HCSVFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/Files.h"

HCSVFile::HCSVFile(std::string separator) : separator_(std::move(separator)) {
    // Each character is a separator on its own: with ",;" a line is cut at either one, not at the
    // pair.
    for (const char c : separator_) separatorTable_[static_cast<unsigned char>(c)] = true;
}

bool HCSVFile::isSeparator(char c) const {
    return separatorTable_[static_cast<unsigned char>(c)];
}

// The result is true on every path, including a failed read; whether rows were added shows only in
// the table.
bool HCSVFile::openFile(const std::string& path) {
    if (!engine::Director::exists()) {
        engine::logError("HCSVFile: no Director to read \"%s\"; no rows added", path.c_str());
        return true;
    }
    // A missing or unreadable file has already been logged by the file service, with its path.
    const std::optional<std::vector<uint8_t>> bytes = engine::Director::getInstance().files().readBytes(path);
    if (!bytes) return true;
    if (bytes->empty()) {
        engine::logError("HCSVFile: \"%s\" is empty; no rows added", path.c_str());
        return true;
    }
    appendText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return true;
}

void HCSVFile::appendText(std::string_view text) {
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
    // A byte order mark would otherwise stick to the first cell and spoil comparisons with it.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
    if (text.empty()) return;
    // Cells shared with a copy stay as they are: this table grows on a copy of its own.
    if (d_.use_count() > 1) d_ = std::make_shared<Data>(*d_);

    // Every line makes at most one cell per separator plus one: reserve once, never regrow.
    // Byte-wide sums over short blocks let the compiler vectorize the count.
    const bool oneSeparator = separator_.size() == 1;
    // With several separators, or none, this is a placeholder: its count is thrown away and taken
    // again below.
    const char separator = oneSeparator ? separator_[0] : '\n';
    size_t breaks = 0;
    size_t separators = 0;
    // A block of 255 is the most a byte counter can take: even if every character matches, it ends
    // at 255 without wrapping.
    for (size_t at = 0; at < text.size(); at += 255) {
        const size_t stop = std::min(text.size(), at + 255);
        unsigned char lf = 0;
        unsigned char sep = 0;
        for (size_t k = at; k < stop; ++k) {
            lf = static_cast<unsigned char>(lf + (text[k] == '\n'));
            sep = static_cast<unsigned char>(sep + (text[k] == separator));
        }
        breaks += lf;
        separators += sep;
    }
    if (!oneSeparator) {
        separators = 0;
        for (const char c : text) separators += isSeparator(c) ? 1 : 0;
    }
    // The extra one covers a last line without a line feed: "a,b\nc" has one break and one
    // separator, giving room for 2 rows and 3 cells.
    d_->rowStarts.reserve(d_->rowStarts.size() + breaks + 1);
    d_->cells.reserve(d_->cells.size() + separators + breaks + 1);

    // Same tokenizing as StringSplit and split, on a copy that the cells then point into.
    const size_t base = d_->arena.size();
    d_->arena.append(text);
    // Taken after the append, which may move the arena. Cells store offsets instead of pointers
    // for the same reason, so later growth does not break them.
    char* const data = d_->arena.data() + base;
    const size_t n = text.size();
    size_t p = 0;
    // Runs of line feeds make no rows, so row numbers count non-empty lines. A blank line ending
    // in CR LF still holds its carriage return and does become a row.
    while (p < n) {
        while (p < n && data[p] == '\n') ++p;
        if (p == n) break;
        const void* lf = std::memchr(data + p, '\n', n - p);
        const size_t lineEnd = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) : n;
        appendLine(data + p, lineEnd - p, base + p);
        p = lineEnd;
    }
}

// split() on one non-empty line of the arena, storing spans; quoted fields are decoded over their
// own raw bytes, which is safe because decoding only ever shortens them.
void HCSVFile::appendLine(char* line, size_t n, size_t offset) {
    // Pushed before any cell of the line, so it is the index of the first one.
    d_->rowStarts.push_back(d_->cells.size());
    const bool oneSeparator = separator_.size() == 1;
    const char separator = separator_.empty() ? '\0' : separator_[0];
    size_t i = 0;
    for (;;) {
        size_t j = n;
        if (i < n && line[i] == '"') {
            // w writes and r reads, starting on and just after the opening quote. For "a""b"c the
            // parts a, one quote, b and c are moved down in turn, leaving the four bytes a"bc from
            // position i.
            size_t w = i;
            size_t r = i + 1;
            while (r < n) {
                const void* hit = std::memchr(line + r, '"', n - r);
                // The quote is never closed: the rest of the line belongs to the cell, and j stays
                // at n, which ends the row.
                if (!hit) {
                    std::memmove(line + w, line + r, n - r);
                    w += n - r;
                    break;
                }
                const size_t q = static_cast<size_t>(static_cast<const char*>(hit) - line);
                // Source and target can overlap, so memmove is required here.
                std::memmove(line + w, line + r, q - r);
                w += q - r;
                if (q + 1 < n && line[q + 1] == '"') {
                    line[w++] = '"';
                    r = q + 2;
                    continue;
                }
                size_t k = q + 1;
                while (k < n && !isSeparator(line[k])) ++k;
                std::memmove(line + w, line + q + 1, k - (q + 1));
                w += k - (q + 1);
                j = k;
                break;
            }
            // The raw bytes between w and j are leftovers that no span covers.
            d_->cells.push_back({offset + i, w - i});
        } else {
            if (oneSeparator) {
                // i equals n after a trailing separator; the search is skipped and an empty cell
                // is stored, so "a," has two cells.
                const void* hit = i < n ? std::memchr(line + i, separator, n - i) : nullptr;
                if (hit) j = static_cast<size_t>(static_cast<const char*>(hit) - line);
            } else {
                j = i;
                while (j < n && !isSeparator(line[j])) ++j;
            }
            d_->cells.push_back({offset + i, j - i});
        }
        if (j >= n) break;
        i = j + 1;
    }
}

void HCSVFile::StringSplit(std::string_view text, std::vector<std::string>& lines, char delimiter) const {
    // Repeated delimiters count as one and those at either end are skipped, so no empty line is
    // produced.
    size_t start = text.find_first_not_of(delimiter);
    while (start != std::string_view::npos) {
        size_t stop = text.find(delimiter, start);
        if (stop == std::string_view::npos) stop = text.size();
        lines.emplace_back(text.substr(start, stop - start));
        start = text.find_first_not_of(delimiter, stop);
    }
}

void HCSVFile::split(std::vector<std::string>& fields, std::string_view line) const {
    const size_t n = line.size();
    if (n == 0) return;
    const bool oneSeparator = separator_.size() == 1;
    size_t separators = 0;
    if (oneSeparator)
        separators = static_cast<size_t>(std::count(line.begin(), line.end(), separator_[0]));
    else
        for (const char c : line) separators += isSeparator(c) ? 1 : 0;
    // An upper bound, as separators inside quotes are counted too.
    fields.reserve(fields.size() + separators + 1);

    // Without a quote character every field is plain: cut at each separator in one pass.
    if (oneSeparator && std::memchr(line.data(), '"', n) == nullptr) {
        const char separator = separator_[0];
        const char* start = line.data();
        const char* const end = start + n;
        while (const void* hit = std::memchr(start, separator, static_cast<size_t>(end - start))) {
            const char* c = static_cast<const char*>(hit);
            fields.emplace_back(start, static_cast<size_t>(c - start));
            start = c + 1;
        }
        // The piece after the last separator, empty when the line ends with one.
        fields.emplace_back(start, static_cast<size_t>(end - start));
        return;
    }

    size_t i = 0;
    size_t j = 0;
    do {
        std::string& field = fields.emplace_back();
        if (i < n && line[i] == '"')
            j = advquoted(line, field, i + 1);
        else
            j = advplain(line, field, i);
        // j is the index of the separator that ended the field, or n at the end of the line, so
        // the next field starts one further on.
        i = j + 1;
    } while (j < n);
}

size_t HCSVFile::advplain(std::string_view line, std::string& field, size_t start) const {
    const size_t n = line.size();
    size_t j = start;
    if (separator_.size() == 1) {
        const void* hit = start < n ? std::memchr(line.data() + start, separator_[0], n - start) : nullptr;
        j = hit ? static_cast<size_t>(static_cast<const char*>(hit) - line.data()) : n;
    } else {
        while (j < n && !isSeparator(line[j])) ++j;
    }
    field.assign(line.data() + start, j - start);
    return j;
}

// start is the position after the opening quote. Returns the index of the separator that ends the
// field, or the line's length.
size_t HCSVFile::advquoted(std::string_view line, std::string& field, size_t start) const {
    const size_t n = line.size();
    field.clear();
    size_t j = start;
    while (j < n) {
        const void* hit = std::memchr(line.data() + j, '"', n - j);
        if (!hit) break;
        const size_t q = static_cast<size_t>(static_cast<const char*>(hit) - line.data());
        field.append(line.data() + j, q - j);
        if (q + 1 < n && line[q + 1] == '"') {
            field += '"';
            j = q + 2;
            continue;
        }
        // Closing quote: the rest up to the next separator joins the field unchanged.
        size_t k = q + 1;
        while (k < n && !isSeparator(line[k])) ++k;
        field.append(line.data() + q + 1, k - (q + 1));
        return k;
    }
    // Reached when no closing quote was found. After a doubled quote at the very end j equals n
    // and nothing is left to add.
    if (j < n) field.append(line.data() + j, n - j);
    return n;
}

size_t HCSVFile::rowEnd(size_t row) const {
    return row + 1 < d_->rowStarts.size() ? d_->rowStarts[row + 1] : d_->cells.size();
}

const HCSVFile::Span* HCSVFile::span(int row, int col) const {
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= d_->rowStarts.size()) return nullptr;
    const size_t index = d_->rowStarts[static_cast<size_t>(row)] + static_cast<size_t>(col);
    // Checked against the end of this row, not of the whole list; otherwise a column too far would
    // return a cell of the next row.
    if (index >= rowEnd(static_cast<size_t>(row))) return nullptr;
    return &d_->cells[index];
}

std::optional<std::string_view> HCSVFile::cell(int row, int col) const {
    const Span* s = span(row, col);
    if (!s) return std::nullopt;
    // Points into the arena without copying and keeps a carriage return, which getData removes.
    return view(*s);
}

std::string HCSVFile::getData(int row, int col) const {
    const Span* s = span(row, col);
    if (!s) return {};
    const std::string_view raw = view(*s);
    // Drops the first carriage return wherever it stands; a second one would stay.
    const void* cr = std::memchr(raw.data(), '\r', raw.size());
    if (!cr) return std::string(raw);
    const size_t at = static_cast<size_t>(static_cast<const char*>(cr) - raw.data());
    std::string text;
    text.reserve(raw.size() - 1);
    text.append(raw.data(), at);
    text.append(raw.data() + at + 1, raw.size() - at - 1);
    return text;
}

// Counts up to the first empty cell, so "a,,b" gives 1 where getCellCount gives 3.
int HCSVFile::getColsFromRow(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= d_->rowStarts.size()) return 0;
    const size_t first = d_->rowStarts[static_cast<size_t>(row)];
    const size_t last = rowEnd(static_cast<size_t>(row));
    int count = 0;
    for (size_t i = first; i < last; ++i) {
        const Span& s = d_->cells[i];
        // A lone carriage return reads as "".
        if (s.length == 0 || (s.length == 1 && d_->arena[s.offset] == '\r')) break;
        ++count;
    }
    return count;
}

int HCSVFile::getCellCount(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= d_->rowStarts.size()) return 0;
    return static_cast<int>(rowEnd(static_cast<size_t>(row)) - d_->rowStarts[static_cast<size_t>(row)]);
}

std::vector<std::vector<std::string>> HCSVFile::rows() const {
    // Copies the cells as stored, carriage returns included.
    std::vector<std::vector<std::string>> out(d_->rowStarts.size());
    for (size_t r = 0; r < d_->rowStarts.size(); ++r) {
        const size_t last = rowEnd(r);
        out[r].reserve(last - d_->rowStarts[r]);
        for (size_t i = d_->rowStarts[r]; i < last; ++i) out[r].emplace_back(view(d_->cells[i]));
    }
    return out;
}
