#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class HCSVFile;

// Where each cell of the six quiz content files lies. All rows and columns are 0-based; stages and
// quests are 1-based. Every scene finds its cells through these, so the layout is written once.
namespace ContentFiles {

inline constexpr int kQuestsPerStage = 30;
inline constexpr int kAnswerCells = 20;
inline constexpr int kAnswerColumns = 10;
inline constexpr const char* kMode = "Normal";

inline constexpr const char* kStageFile = "StageDataNormal.csv";
inline constexpr const char* kQuestFile = "QuestDataNormal.csv";
inline constexpr const char* kDescriptionFile = "QuestDesDataNormal.csv";
inline constexpr const char* kWordFile = "WordData.csv";
inline constexpr const char* kCategoryFile = "GuessWhatData.csv";
inline constexpr const char* kPictureLinkFile = "PicRULData.csv";

// "data/" + code + "/" + name.
[[nodiscard]] std::string path(std::string_view languageCode, std::string_view fileName);

// A quest's picture, "images/QuestPic/" + id + ".png", and its thumbnail at the size the quest grid
// shows it (0.4 of the picture), "images/QuestThumb/" + id + ".png", made from it by the asset build.
[[nodiscard]] std::string picturePath(std::string_view pictureId);
[[nodiscard]] std::string thumbnailPath(std::string_view pictureId);

// m = (stage - 1) * 30 + quest.
[[nodiscard]] constexpr int globalQuest(int stage, int quest) {
    return (stage - 1) * kQuestsPerStage + quest;
}

// Quest file: three rows a quest, the first holding its number (column 0) and its tags (column 1 on),
// then two answer lines of ten cells.
inline constexpr int kQuestRows = 3;
inline constexpr int kAnswerLines = 2;
inline constexpr int kQuestNumberColumn = 0;
inline constexpr int kFirstTagColumn = 1;
[[nodiscard]] constexpr int questRow(int m) {
    return kQuestRows * (m - 1);
}
// Answer line 0 or 1 of quest m.
[[nodiscard]] constexpr int answerLineRow(int m, int line) {
    return questRow(m) + 1 + line;
}
// Quest file: answer cell i (0..19) of quest m.
[[nodiscard]] constexpr int answerRow(int m, int i) {
    return answerLineRow(m, i / kAnswerColumns);
}
[[nodiscard]] constexpr int answerColumn(int i) {
    return i % kAnswerColumns;
}
// Description file: two rows a quest, the description line (column 1) and the entry list (from
// column 0: the first entry, then entries 2 to 12 up to the first "0" or empty cell).
inline constexpr int kDescriptionRows = 2;
inline constexpr int kDescriptionLineColumn = 1;
inline constexpr int kFirstEntryColumn = 0;
inline constexpr int kDescriptionListColumns = 12;
[[nodiscard]] constexpr int descriptionRow(int m) {
    return kDescriptionRows * (m - 1);
}
[[nodiscard]] constexpr int descriptionListRow(int m) {
    return descriptionRow(m) + 1;
}
// Category and picture-link files: row of quest m, value in column 1.
[[nodiscard]] constexpr int perQuestRow(int m) {
    return m - 1;
}
inline constexpr int kPerQuestColumn = 1;
// Stage file: the picture identifier of quest q of stage s is at (stageRow(s), q).
[[nodiscard]] constexpr int stageRow(int stage) {
    return stage - 1;
}
[[nodiscard]] constexpr int stagePictureColumn(int quest) {
    return quest;
}

// Filler file: the candidate letters are the cells of row 0.
inline constexpr int kFillerRow = 0;

// The cells themselves, read from a table of the named file ("" or 0 where the table has none).
// Stage file: one row a stage, so the stage count is its row count.
[[nodiscard]] int stageCount(const HCSVFile& stageTable);
// Category and picture-link files: one row a quest, over every stage they hold.
[[nodiscard]] int perQuestCount(const HCSVFile& perQuestTable);
// Stage file: the picture identifier of quest q of stage s.
[[nodiscard]] std::string pictureId(const HCSVFile& stageTable, int stage, int quest);
// Quest file: how many quests its rows hold (the last perhaps without its answer lines), and the
// quest number written in quest m's first row (0 when it holds no number).
[[nodiscard]] int questCount(const HCSVFile& questTable);
[[nodiscard]] int questNumber(const HCSVFile& questTable, int m);
// Quest file: each tag cell of quest m in column order, up to its row's end, without a carriage return.
void forEachTag(const HCSVFile& questTable, int m, const std::function<void(std::string_view)>& visit);
// Category file: "artist", "group" or "song" for quest m, as written.
[[nodiscard]] std::string category(const HCSVFile& categoryTable, int m);
// Picture-link file: the text posted for quest m when asking friends.
[[nodiscard]] std::string pictureLink(const HCSVFile& linkTable, int m);
// Filler file: how many candidate letters there are, and candidate i.
[[nodiscard]] int fillerCount(const HCSVFile& wordTable);
[[nodiscard]] std::string filler(const HCSVFile& wordTable, int i);
// Description file: quest m's description line, and its entry list joined with "," (column 0 as it
// stands, then columns 1 to 11 up to the first "0" or empty cell).
[[nodiscard]] std::string descriptionLine(const HCSVFile& descriptionTable, int m);
[[nodiscard]] std::string descriptionList(const HCSVFile& descriptionTable, int m);

// The fixed signs of an answer line, numbered 0..17; shown as "images/GameScene/SpecialMark/<n>.png".
inline constexpr std::array<std::string_view, 18> kSpecialMarks = {
    "_", "、", "・", "＆", "：", "．", "－", "@S", "。", "…", "，", "？", "！", "／", "@", "～", "@T", "@M"};

// 0..17 when `cell` is exactly one of the marks, else -1.
[[nodiscard]] int specialMarkIndex(std::string_view cell);

enum class CellKind { Empty, Mark, Letter };
struct AnswerCell {
    CellKind kind = CellKind::Empty;
    int mark = -1;     // 0..17 for a mark
    std::string text;  // the cell as read (without its carriage return)
};

// Answer cell i (0..19) of quest m, as read ("" when missing).
[[nodiscard]] std::string answerCell(const HCSVFile& questTable, int m, int i);
// True for a cell that is one slot to fill: neither empty nor a mark.
[[nodiscard]] bool isLetterCell(std::string_view cell);
[[nodiscard]] AnswerCell classifyCell(std::string cell);
// The 20 answer cells of quest m, classified.
[[nodiscard]] std::array<AnswerCell, kAnswerCells> answerCells(const HCSVFile& questTable, int m);
// The letters of quest m in slot order.
[[nodiscard]] std::vector<std::string> answerLetters(const HCSVFile& questTable, int m);

}  // namespace ContentFiles
