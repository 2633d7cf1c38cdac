#include "game/data/HCSVFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/Files.h"

HCSVFile::HCSVFile(std::string separator) : separator_(std::move(separator)) {
    for (const char c : separator_) separatorTable_[static_cast<unsigned char>(c)] = true;
}

bool HCSVFile::isSeparator(char c) const { return separatorTable_[static_cast<unsigned char>(c)]; }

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
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);

    // Same tokenizing as StringSplit, without materialising the lines.
    rows_.reserve(rows_.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        while (p < end && *p == '\n') ++p;
        if (p == end) break;
        const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
        const char* lineEnd = lf ? static_cast<const char*>(lf) : end;
        std::vector<std::string>& row = rows_.emplace_back();
        split(row, std::string_view(p, static_cast<size_t>(lineEnd - p)));
        p = lineEnd;
    }
}

void HCSVFile::StringSplit(std::string_view text, std::vector<std::string>& lines, char delimiter) const {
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
    if (j < n) field.append(line.data() + j, n - j);
    return n;
}

const std::string* HCSVFile::cell(int row, int col) const {
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= rows_.size()) return nullptr;
    const auto& cells = rows_[static_cast<size_t>(row)];
    if (static_cast<size_t>(col) >= cells.size()) return nullptr;
    return &cells[static_cast<size_t>(col)];
}

std::string HCSVFile::getData(int row, int col) const {
    const std::string* c = cell(row, col);
    if (!c) return {};
    std::string text = *c;
    if (const size_t cr = text.find('\r'); cr != std::string::npos) text.erase(cr, 1);
    return text;
}

int HCSVFile::getColsFromRow(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return 0;
    int count = 0;
    for (const std::string& c : rows_[static_cast<size_t>(row)]) {
        // A lone carriage return reads as "".
        if (c.empty() || (c.size() == 1 && c[0] == '\r')) break;
        ++count;
    }
    return count;
}

int HCSVFile::getCellCount(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return 0;
    return static_cast<int>(rows_[static_cast<size_t>(row)].size());
}
