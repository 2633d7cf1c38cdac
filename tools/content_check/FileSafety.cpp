/*
 * Reads content files through the engine's guarded reader and checks the raw text of tables.
 * readContentTable builds on readContentFile, so both refuse a file for the same reasons and pass
 * the same text back in `why`. checkTextCells takes bytes already in memory, splits them itself
 * instead of using HCSVFile, and appends what it finds to the caller's Report.
 */
#include "tools/content_check/FileSafety.h"

#include <cstdio>

#include "engine/services/Files.h"

namespace content_check {

namespace fs = std::filesystem;

namespace {

// Length of the UTF-8 sequence at `p` (1-4), or 0 when it is not valid UTF-8.
size_t sequenceLength(const std::string& s, size_t p) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(p);
    if (c < 0x80) return 1;
    size_t n = 0;
    unsigned lowest = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        lowest = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        lowest = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (p + n > s.size()) return 0;
    // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for n = 2, 3 or 4. For C3 A9 that
    // is 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    unsigned cp = c & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((b(p + i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(p + i) & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80, which decodes to 0 where three bytes must hold at
    // least 0x800, and surrogates.
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::optional<std::string> readContentFile(const fs::path& file, const std::vector<fs::path>& roots,
                                           std::string& why, std::uintmax_t maxBytes) {
    std::vector<std::string> folders;
    for (const fs::path& root : roots)
        if (!root.empty()) folders.push_back(root.string());
    // With no usable root, the file's own folder becomes the limit, so a link leading out of it is
    // still refused.
    if (folders.empty()) folders.push_back(file.parent_path().string());
    engine::Files::Read read = engine::Files::readRegularFile(file.string(), maxBytes, folders);
    // `why` is written only on refusal; checkShows tests it after the call, so it has to be passed
    // in empty.
    if (!read) {
        why = read.why;
        return std::nullopt;
    }
    return std::string(read.bytes.begin(), read.bytes.end());
}

std::optional<HCSVFile> readContentTable(const fs::path& file, const std::vector<fs::path>& roots,
                                         std::string& why) {
    const std::optional<std::string> bytes = readContentFile(file, roots, why);
    if (!bytes) return std::nullopt;
    HCSVFile csv{","};
    csv.appendText(*bytes);
    return csv;
}

void checkTextCells(const std::string& text, const std::string& display, Report& report) {
    int line = 1, column = 1;
    size_t cellStart = 0;
    bool lineReported = false;
    int reported = 0;
    auto add = [&](int row, int col, std::string message) {
        // Both kinds of problem share this cap of 20 per table.
        if (++reported <= 20)
            report.problems.push_back({Severity::Error, display, row, col, std::move(message)});
    };
    auto endCell = [&](size_t end) {
        if (end - cellStart > kMaxCellBytes)
            add(line, column,
                "cell of " + std::to_string(end - cellStart) + " bytes, expected at most " +
                    std::to_string(kMaxCellBytes));
    };
    for (size_t p = 0; p < text.size();) {
        const char c = text[p];
        if (c == '\n' || c == ',') {
            endCell(p);
            if (c == '\n') {
                ++line;
                column = 1;
                lineReported = false;
            } else {
                ++column;
            }
            cellStart = ++p;
            continue;
        }
        const size_t n = sequenceLength(text, p);
        if (n == 0) {
            if (!lineReported) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(c));
                add(line, column, std::string("invalid UTF-8 (byte ") + hex + "), expected UTF-8 text");
            }
            lineReported = true;
            // Moves on by one byte, so a comma or newline right after a bad byte still ends its
            // cell.
            ++p;
        } else {
            p += n;
        }
    }
    // The last cell may have no newline after it.
    endCell(text.size());
}

}  // namespace content_check
