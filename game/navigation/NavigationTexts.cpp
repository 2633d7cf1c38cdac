/*
 * Holds the translated strings of the navigation screens in constant tables keyed by language code
 * and finds them by linear search. The two stage texts are put together around a number, the
 * update question is copied whole, and the network message goes straight to the director's message
 * box.
 */
#include "game/navigation/NavigationTexts.h"

#include <array>

#include "engine/scene/Director.h"
#include "engine/services/MessageBox.h"
#include "game/data/GameData.h"

namespace {

struct Text {
    std::string_view code;
    std::string_view text;
};
// The words on either side of a number, because languages place it differently: the EN lock row
// with 5 gives "Answer 5 Questions to unlock.", while the JP row has an empty prefix and so begins
// with the number.
struct Affixed {
    std::string_view code;
    std::string_view prefix;
    std::string_view suffix;
};

constexpr std::array<Affixed, 6> kStageLabel = {{
    {"TW", "關卡", ""}, {"HK", "關卡", ""}, {"CN", "关卡", ""},
    {"EN", "Level ", ""}, {"JP", "レベル", ""}, {"KO", "레벨", ""},
}};

constexpr std::array<Affixed, 6> kStageLock = {{
    {"TW", "答對", "題可解鎖"},
    {"HK", "答對", "題可解鎖"},
    {"CN", "答对", "题可解锁"},
    {"EN", "Answer ", " Questions to unlock."},
    {"JP", "", " ロゴ に正解してアンロック！"},
    {"KO", "잠금을 해제하려면 ", " 영화가 답변"},
}};

constexpr std::array<Text, 6> kUpdateQuestion = {{
    {"TW", "有新版本發佈囉, 您是否要更新?"},
    {"HK", "有新版本發佈囉, 您是否要更新?"},
    {"CN", "有新版本发布啰, 您是否要更新?"},
    {"EN", "New version available. Upgrade now?"},
    {"JP", "新しいバージョンがあって、更新しますか？"},
    {"KO", "게임이 새로운 버전이다. 실례하지만 업데이트를 진행할가요?"},
}};

struct Message {
    std::string_view code;
    std::string_view text;
    std::string_view title;
};
constexpr std::array<Message, 6> kNetworkMessage = {{
    {"TW", "請重新確認網路狀態並稍後再試", "訊息"},
    {"CN", "请重新确认网路状态并稍后再试", "讯息"},
    {"EN", "Make sure Wi-Fi or cellular data is turned on,then try again.", "Message"},
    {"JP", "ネットワーク接続を確認してから、もう一度やり直してください。", "メッセージ"},
    {"KO", "Make sure Wi-Fi or cellular data is turned on,then try again.", "데이터"},
    {"DE", "Make sure Wi-Fi or cellular data is turned on,then try again.", "Message"},
}};

// The result points into the table itself, which lives as long as the program, so callers may keep
// it. The code must match exactly, case included; without a match the result is null, which each
// caller tests.
template <class Table>
const typename Table::value_type* find(const Table& table, std::string_view code) {
    for (const auto& row : table)
        if (row.code == code) return &row;
    return nullptr;
}

std::string affixed(const Affixed* row, int n) {
    if (!row) return {};
    return std::string(row->prefix) + Convert2String(n) + std::string(row->suffix);
}

}  // namespace

std::string stageLabelText(std::string_view code, int stage) { return affixed(find(kStageLabel, code), stage); }

std::string stageLockText(std::string_view code, int needed) { return affixed(find(kStageLock, code), needed); }

std::string updateQuestionText(std::string_view code) {
    const Text* row = find(kUpdateQuestion, code);
    return row ? std::string(row->text) : std::string();
}

bool showNetworkMessage(std::string_view code) {
    const Message* row = find(kNetworkMessage, code);
    if (!row) return false;
    engine::Director::getInstance().messageBox().show(std::string(row->text), std::string(row->title));
    return true;
}
