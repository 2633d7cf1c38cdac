// The CSV reader on any bytes: read as a file through the Director's file service and as text, with
// both separators the game could pass (one character, and a set of several).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/HCSVFile.h"
#include "tests/fuzz/FuzzEngine.h"

namespace {

// The text a file reads as: up to a NUL, without a leading byte-order mark.
std::string_view fileText(std::string_view bytes) {
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return bytes;
}

void checkTable(const HCSVFile& table) {
    const int rows = table.getRows();
    FUZZ_CHECK(table.getData(-1, 0).empty());
    FUZZ_CHECK(table.getData(0, -1).empty());
    FUZZ_CHECK(table.getData(rows, 0).empty());
    FUZZ_CHECK(table.getData(INT32_MIN, INT32_MAX).empty());
    FUZZ_CHECK(table.getColsFromRow(-1) == 0);
    FUZZ_CHECK(table.getColsFromRow(rows) == 0);
    FUZZ_CHECK(table.getCellCount(rows) == 0);
    FUZZ_CHECK(!table.cell(rows, 0).has_value());
    for (int r = 0; r < rows; ++r) {
        const int cells = table.getCellCount(r);
        const int cols = table.getColsFromRow(r);
        FUZZ_CHECK(cells >= 1);  // only non-empty lines make rows, and they have a field
        FUZZ_CHECK(cols >= 0 && cols <= cells);
        FUZZ_CHECK(table.getData(r, cells).empty());
        FUZZ_CHECK(table.getData(r, INT32_MAX).empty());
        FUZZ_CHECK(table.getData(r, -1).empty());
        FUZZ_CHECK(!table.cell(r, cells).has_value());
        for (int c = 0; c < cells; ++c) {
            const std::optional<std::string_view> raw = table.cell(r, c);
            FUZZ_CHECK(raw.has_value());
            FUZZ_CHECK(raw->find('\n') == std::string_view::npos);
            std::string expected(*raw);
            if (const size_t cr = expected.find('\r'); cr != std::string::npos) expected.erase(cr, 1);
            const std::string data = table.getData(r, c);
            FUZZ_CHECK(data == expected);
            // getColsFromRow stops at the first cell that reads as "".
            if (c < cols) FUZZ_CHECK(!data.empty());
            if (c == cols) FUZZ_CHECK(data.empty());
        }
    }
}

// The parsing steps by hand must give the rows appendText gives.
void checkSteps(const HCSVFile& table, std::string_view text, const std::string& separator) {
    HCSVFile steps(separator);
    std::vector<std::string> lines;
    steps.StringSplit(text, lines, '\n');
    const std::vector<std::vector<std::string>> rows = table.rows();
    FUZZ_CHECK(lines.size() == rows.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        FUZZ_CHECK(!line.empty() && line.find('\n') == std::string::npos);
        std::vector<std::string> fields;
        steps.split(fields, line);
        FUZZ_CHECK(fields == rows[i]);
        // Without quotes a line is its fields joined by the separator (when it is one character).
        if (separator.size() == 1 && line.find('"') == std::string::npos) {
            std::string joined;
            for (size_t f = 0; f < fields.size(); ++f) {
                if (f > 0) joined += separator;
                joined += fields[f];
            }
            FUZZ_CHECK(joined == line);
        }
    }
    // The field steps from any start inside a line end on a separator or the line end.
    if (!lines.empty()) {
        const std::string& line = lines.front();
        for (size_t start = 0; start <= line.size(); start += 1 + line.size() / 8) {
            std::string field;
            const size_t plain = steps.advplain(line, field, start);
            FUZZ_CHECK(plain >= start && plain <= line.size());
            FUZZ_CHECK(plain == line.size() || separator.find(line[plain]) != std::string::npos);
            const size_t quoted = steps.advquoted(line, field, start);
            FUZZ_CHECK(quoted >= start && quoted <= line.size());
            FUZZ_CHECK(field.size() <= line.size() - start);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view text = fileText(bytes);

    for (const std::string separator : {",", ",;\t"}) {
        HCSVFile table(separator);
        table.appendText(bytes);
        checkTable(table);
        checkSteps(table, text, separator);
    }

    // Through the file service: the same rows, appended after the rows already held.
    fuzz::Engine& engine = fuzz::Engine::get();
    engine.write("data/fuzz.csv", bytes);
    HCSVFile fromFile;
    FUZZ_CHECK(fromFile.openFile("data/fuzz.csv"));
    HCSVFile fromText;
    fromText.appendText(bytes);
    FUZZ_CHECK(fromFile.rows() == fromText.rows());
    const size_t once = fromFile.rows().size();
    FUZZ_CHECK(fromFile.openFile("data/fuzz.csv"));
    FUZZ_CHECK(fromFile.rows().size() == 2 * once);
    checkTable(fromFile);
    return 0;
}
