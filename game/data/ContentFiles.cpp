/*
 * Turns stage, quest and cell numbers into asset paths and table lookups, so callers need not know
 * the row and column layout. The tables are passed in and only read, and nothing is kept between
 * calls. Answer cells pass through one chain: answerCell fetches the text, classifyCell sorts it
 * into empty, mark or letter, and answerLetters keeps just the letters.
 */
#include "game/data/ContentFiles.h"

#include "game/data/GameData.h"
#include "game/data/HCSVFile.h"

namespace ContentFiles {

std::string path(std::string_view languageCode, std::string_view fileName) {
    std::string p;
    // Six is the five characters of "data/" plus the slash after the language code.
    p.reserve(6 + languageCode.size() + fileName.size());
    p += "data/";
    p += languageCode;
    p += '/';
    p += fileName;
    return p;
}

std::string picturePath(std::string_view pictureId) {
    return "images/QuestPic/" + std::string(pictureId) + ".png";
}

std::string thumbnailPath(std::string_view pictureId) {
    return "images/QuestThumb/" + std::string(pictureId) + ".png";
}

std::string pictureId(const HCSVFile& stageTable, int stage, int quest) {
    return stageTable.getData(stageRow(stage), stagePictureColumn(quest));
}

int stageCount(const HCSVFile& stageTable) {
    return stageTable.getRows();
}

int perQuestCount(const HCSVFile& perQuestTable) {
    return perQuestTable.getRows();
}

int questCount(const HCSVFile& questTable) {
    // Rounds up, so a last quest with fewer than kQuestRows rows still counts; an empty table
    // gives 0.
    return (questTable.getRows() + kQuestRows - 1) / kQuestRows;
}

int questNumber(const HCSVFile& questTable, int m) {
    int number = 0;
    convertFromString(number, questTable.getData(questRow(m), kQuestNumberColumn));
    return number;
}

void forEachTag(const HCSVFile& questTable, int m, const std::function<void(std::string_view)>& visit) {
    const int row = questRow(m);
    const int n = questTable.getColsFromRow(row);
    for (int col = kFirstTagColumn; col < n; ++col) {
        // The column bound above keeps this dereference valid. `visit` must copy what it wants to
        // keep, since the view may not outlive the call.
        const std::string_view cell = *questTable.cell(row, col);
        // getData drops a carriage return (the last cell of a CR LF line); rare, so copy then.
        if (cell.find('\r') == std::string_view::npos)
            visit(cell);
        else
            visit(questTable.getData(row, col));
    }
}

std::string category(const HCSVFile& categoryTable, int m) {
    return categoryTable.getData(perQuestRow(m), kPerQuestColumn);
}

std::string pictureLink(const HCSVFile& linkTable, int m) {
    return linkTable.getData(perQuestRow(m), kPerQuestColumn);
}

int fillerCount(const HCSVFile& wordTable) {
    return wordTable.getColsFromRow(kFillerRow);
}

std::string filler(const HCSVFile& wordTable, int i) {
    return wordTable.getData(kFillerRow, i);
}

std::string descriptionLine(const HCSVFile& descriptionTable, int m) {
    return descriptionTable.getData(descriptionRow(m), kDescriptionLineColumn);
}

std::string descriptionList(const HCSVFile& descriptionTable, int m) {
    const int row = descriptionListRow(m);
    std::string list = descriptionTable.getData(row, kFirstEntryColumn);
    // The first entry is taken as it is, even when empty or "0"; later ones end the list at the
    // first such cell. Cells "12", "7", "0", "9" give "12,7".
    for (int col = kFirstEntryColumn + 1; col < kDescriptionListColumns; ++col) {
        const std::string cell = descriptionTable.getData(row, col);
        if (cell.empty() || cell == "0") break;
        list += "," + cell;
    }
    return list;
}

int specialMarkIndex(std::string_view cell) {
    for (size_t k = 0; k < kSpecialMarks.size(); ++k)
        if (cell == kSpecialMarks[k]) return static_cast<int>(k);
    // Callers test for a negative result, because 0 is a valid mark.
    return -1;
}

std::string answerCell(const HCSVFile& questTable, int m, int i) {
    if (i < 0 || i >= kAnswerCells) return {};
    return questTable.getData(answerRow(m, i), answerColumn(i));
}

// Must agree with classifyCell on what a letter is.
bool isLetterCell(std::string_view cell) {
    return !cell.empty() && specialMarkIndex(cell) < 0;
}

AnswerCell classifyCell(std::string cell) {
    AnswerCell c;
    if (cell.empty()) return c;
    c.mark = specialMarkIndex(cell);
    c.kind = c.mark >= 0 ? CellKind::Mark : CellKind::Letter;
    // Moved last, because the mark lookup above still reads `cell`.
    c.text = std::move(cell);
    return c;
}

std::array<AnswerCell, kAnswerCells> answerCells(const HCSVFile& questTable, int m) {
    std::array<AnswerCell, kAnswerCells> cells;
    for (int i = 0; i < kAnswerCells; ++i)
        cells[static_cast<size_t>(i)] = classifyCell(answerCell(questTable, m, i));
    return cells;
}

std::vector<std::string> answerLetters(const HCSVFile& questTable, int m) {
    std::vector<std::string> letters;
    // Empty cells and marks are skipped, so positions shift: cells "A", "", "B" give "B" at index
    // 1, not 2. The texts can be moved out because the array is a temporary that lives until the
    // loop ends.
    for (AnswerCell& c : answerCells(questTable, m))
        if (c.kind == CellKind::Letter) letters.push_back(std::move(c.text));
    return letters;
}

}  // namespace ContentFiles
