#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "game/data/AchievementKinds.h"

// The game's fixed texts, as tables from language code to text: every message box, label and question
// the game has always shown. Each stands byte for byte as written, oddities included (a missing space
// after a comma, a full-width question mark, "Grhalte", English rows for Japanese and Korean): they
// are not ours to polish, and the texts test holds every row. A code without a row shows nothing:
// there is no fall-back language. Texts holding "{n}" take a number (showMessage(table, n)).
// Our own texts (saving, the web page, the hosts) are in OwnTexts.h, in every language.

struct MessageRow {
    std::string_view code;
    std::string_view text;
};
// At most one row per language code. Written as a braced list of rows.
class MessageTable {
public:
    static constexpr size_t kCapacity = 7;
    constexpr MessageTable(std::initializer_list<MessageRow> rows) {
        if (rows.size() > kCapacity) throw "a message table holds at most one row per language code";
        for (const MessageRow& row : rows) rows_[count_++] = row;
    }
    [[nodiscard]] constexpr const MessageRow* begin() const { return rows_.data(); }
    [[nodiscard]] constexpr const MessageRow* end() const { return rows_.data() + count_; }

private:
    std::array<MessageRow, kCapacity> rows_{};
    size_t count_ = 0;
};

// One text and title in every language.
struct FixedMessage {
    std::string_view text;
    std::string_view title;
};

// The row's text for `code` with "{n}" replaced by the decimal n, or "" when the table has no row.
[[nodiscard]] std::string messageText(const MessageTable& table, std::string_view code, int n = 0);

// Shows the text for GameData's current language code with its title; nothing when the table has
// no row for it. True when a box was shown. Callable on the main thread.
bool showMessage(const MessageTable& table);
bool showMessage(const MessageTable& table, int n);
void showMessage(const FixedMessage& message);

// ---- the tables: fixed texts, each byte as written
// Rows are laid out by hand: the formatter aligns by bytes, which scatters CJK columns.
// clang-format off

inline constexpr MessageTable kMsgNotEnoughCoins = {
    {"TW", "金幣不足"}, {"HK", "金幣不足"}, {"CN", "金币不足"},
    {"EN", "Not enough coins"}, {"JP", "コインが足りない"}, {"KO", "코인이 부족해요"},
};

inline constexpr MessageTable kMsgAnswerAreaFull = {
    {"TW", "答案區已經滿了"}, {"HK", "答案區已經滿了"}, {"CN", "答案区已经满了"},
    {"EN", "The answer area is full."}, {"JP", "応答領域がいっぱいです"}, {"KO", "대답 영역이 가득"},
};

// No network: asking friends on the board and inviting friends on the title screen. No HK row; KO
// and DE read the English text.
inline constexpr MessageTable kMsgNoNetwork = {
    {"TW", "請重新確認網路狀態並稍後再試"},
    {"CN", "请重新确认网路状态并稍后再试"},
    {"EN", "Make sure Wi-Fi or cellular data is turned on,then try again."},
    {"JP", "ネットワーク接続を確認してから、もう一度やり直してください。"},
    {"KO", "Make sure Wi-Fi or cellular data is turned on,then try again."},
    {"DE", "Make sure Wi-Fi or cellular data is turned on,then try again."},
};

// A completed purchase; {n} is the credited number of coins.
inline constexpr MessageTable kMsgCoinsReceived = {
    {"TW", "恭喜獲得{n}金幣"}, {"HK", "恭喜獲得{n}金幣"}, {"CN", "恭喜获得{n}金币"},
    {"EN", "Received {n} coins"}, {"JP", "{n} ゴールドゲット"}, {"KO", "금화 {n} 지급"},
    {"DE", "Grhalte {n} Gold-Münzen gratis"},
};

// The quest number cell of the quest file does not match the quest being set up.
inline constexpr FixedMessage kMsgQuestNumberError = {"取得關卡錯誤", "錯誤"};

// ---- navigation texts (labels, not message boxes); {n} is the number shown

// Stage name on the stage list and the quest grid. No DE row: the label stays empty.
inline constexpr MessageTable kTextStageLabel = {
    {"TW", "關卡{n}"}, {"HK", "關卡{n}"}, {"CN", "关卡{n}"},
    {"EN", "Level {n}"}, {"JP", "レベル{n}"}, {"KO", "레벨{n}"},
};

// A locked stage; {n} more cleared quests open it. No DE row.
inline constexpr MessageTable kTextStageLock = {
    {"TW", "答對{n}題可解鎖"}, {"HK", "答對{n}題可解鎖"}, {"CN", "答对{n}题可解锁"},
    {"EN", "Answer {n} Questions to unlock."}, {"JP", "{n} ロゴ に正解してアンロック！"},
    {"KO", "잠금을 해제하려면 {n} 영화가 답변"},
};

// The update notice's question. No DE row.
inline constexpr MessageTable kTextUpdateQuestion = {
    {"TW", "有新版本發佈囉, 您是否要更新?"}, {"HK", "有新版本發佈囉, 您是否要更新?"},
    {"CN", "有新版本发布啰, 您是否要更新?"}, {"EN", "New version available. Upgrade now?"},
    {"JP", "新しいバージョンがあって、更新しますか？"},
    {"KO", "게임이 새로운 버전이다. 실례하지만 업데이트를 진행할가요?"},
};

// ---- quiz texts (labels, not message boxes)

// The confirmation dialog's questions: reveal a letter, pass, rate. TW and HK share; no DE row. The
// English hint question ends with a full-width question mark, the pass question with " ?".
inline constexpr MessageTable kTextConfirmHint = {
    {"TW", "使用自動提示一個字, 將會花費30金幣"}, {"HK", "使用自動提示一個字, 將會花費30金幣"},
    {"CN", "使用自动提示一个字, 将会花费30金币"}, {"EN", "Use 30 coins to reveal a correct letters？"},
    {"JP", "正しい文字を表示！\nコスト：30 コイン"}, {"KO", "일부 문자를 순서대로 보여줍니다！\n비용：30 금화"},
};
inline constexpr MessageTable kTextConfirmPass = {
    {"TW", "使用直接過關, 將會花費200金幣"}, {"HK", "使用直接過關, 將會花費200金幣"},
    {"CN", "使用直接过关, 将会花费200金币"}, {"EN", "Use 200 coins to show full answer ?"},
    {"JP", "パズルをスキップ！\nコスト：200 コイン"}, {"KO", "전체 답변보기!\n비용：200 금화"},
};
inline constexpr MessageTable kTextConfirmRate = {
    {"TW", "如果覺得遊戲有趣, 請給我們一個好評, 祝您遊戲愉快"},
    {"HK", "如果覺得遊戲有趣, 請給我們一個好評, 祝您遊戲愉快"},
    {"CN", "如果觉得游戏有趣, 请给我们一个好评, 祝您游戏愉快"},
    {"EN", "Please give us a praise if you have fun, thank you."},
    {"JP", "ゲームが面白いと思ったら、高評価をつけてください。ありがとうございます。"},
    {"KO", "재미 있으셨나요?\n그렇다면 게임을 칭찬 해주세요~"},
};

// The unlock notice; {n} is the stage opened. No DE row: the panel stays empty.
inline constexpr MessageTable kTextUnlockNotice = {
    {"TW", "關卡{n}已經解鎖"}, {"HK", "關卡{n}已經解鎖"}, {"CN", "关卡{n}已经解锁"},
    {"EN", "Level {n} unlocked"}, {"JP", "レベル {n} のロックが解除\nされました！"}, {"KO", "레벨 {n} 잠금 해제"},
};

// ---- rewards texts

// Free coins: the word beside an enabled offer button. TW and HK share.
inline constexpr MessageTable kTextFreeCoinLike = {
    {"TW", "按讚"}, {"HK", "按讚"}, {"CN", "按赞"}, {"EN", "Like"},
    {"JP", "いいね！する"}, {"KO", "좋아요"}, {"DE", "Gefällt mir!"},
};
inline constexpr MessageTable kTextFreeCoinShare = {
    {"TW", "每日分享"}, {"HK", "每日分享"}, {"CN", "每日分享"}, {"EN", "Share"},
    {"JP", "共有"}, {"KO", "공유"}, {"DE", "teilen"},
};
inline constexpr MessageTable kTextFreeCoinDownload = {
    {"TW", "下載"}, {"HK", "下載"}, {"CN", "下载"}, {"EN", "Download"},
    {"JP", "ダウンロード"}, {"KO", "다운로드"}, {"DE", "Herunterladen"},
};

// Free coins paid on closing the dialog. The share texts of JP and DE speak of the like.
inline constexpr MessageTable kMsgLikeReward = {
    {"TW", "粉絲團按讚, 恭喜獲得150金幣"}, {"HK", "粉絲團按讚, 恭喜獲得150金幣"},
    {"CN", "粉丝团按赞, 恭喜获得150金币"}, {"EN", "Like our Fan Page and receive 150 gold."},
    {"JP", "フェイスブックページをいいね！して、150ゴールドゲット"},
    {"KO", "팔로잉 후 좋아요를 누르면 금화 150 지급"},
    {"DE", "Für eine Gefällt Mir gibt es gratis 150 Gold-Münzen"},
};
inline constexpr MessageTable kMsgShareReward = {
    {"TW", "分享遊戲給朋友, 恭喜獲得50金幣"}, {"HK", "分享遊戲給朋友, 恭喜獲得50金幣"},
    {"CN", "分享游戏给朋友, 恭喜获得50金币"}, {"EN", "You have received 50 coins for share on Facebook."},
    {"JP", "フェイスブックページをいいね！して、50ゴールドゲット"}, {"KO", "공유 금화 50 지급"},
    {"DE", "Für eine Gefällt Mir gibt es gratis 50 Gold-Münzen"},
};
// An installed title; "{name}" is the title's display name. The English text of some titles ends
// without a full stop (kMsgDownloadRewardNoStop).
inline constexpr MessageTable kMsgDownloadReward = {
    {"TW", "下載{name}, 恭喜獲得150金幣"}, {"HK", "下載{name}, 恭喜獲得150金幣"},
    {"CN", "下载{name}, 恭喜获得150金币"}, {"EN", "You have received 150 coins for download {name}."},
    {"JP", "[{name}]をダウンロードして、150ゴールドゲット"}, {"KO", "[{name}]다운로드 시 금화 150 지급"},
    {"DE", "Lade Dir [{name}] herunter und erhalte 150 Gold-Münzen gratis"},
};
inline constexpr MessageTable kMsgDownloadRewardNoStop = {
    {"TW", "下載{name}, 恭喜獲得150金幣"}, {"HK", "下載{name}, 恭喜獲得150金幣"},
    {"CN", "下载{name}, 恭喜获得150金币"}, {"EN", "You have received 150 coins for download {name}"},
    {"JP", "[{name}]をダウンロードして、150ゴールドゲット"}, {"KO", "[{name}]다운로드 시 금화 150 지급"},
    {"DE", "Lade Dir [{name}] herunter und erhalte 150 Gold-Münzen gratis"},
};

// Achievement row descriptions, by achievement index; {n} is the shown tier's target. JP and KO read
// the English texts. No DE row: the German descriptions are our own (OwnTexts.h).
inline constexpr std::array<MessageTable, kAchievementCount> kTextAchievements = {{
    {{"TW", "答對{n}首歌曲"}, {"HK", "答對{n}首歌曲"}, {"CN", "答对{n}首歌曲"},
     {"EN", "Answer {n} songs"}, {"JP", "Answer {n} songs"}, {"KO", "Answer {n} songs"}},
    {{"TW", "答對{n}個團體"}, {"HK", "答對{n}個團體"}, {"CN", "答对{n}个团体"},
     {"EN", "Answer {n} groups"}, {"JP", "Answer {n} groups"}, {"KO", "Answer {n} groups"}},
    {{"TW", "答對{n}首Veska歌曲(成員有參與)"}, {"HK", "答對{n}首Veska歌曲(成員有參與)"},
     {"CN", "答对{n}首Veska歌曲(成员有参与)"}, {"EN", "Answer {n} songs of Veska(solo&subgroup)"},
     {"JP", "Answer {n} songs of Veska(solo&subgroup)"}, {"KO", "Answer {n} songs of Veska(solo&subgroup)"}},
    {{"TW", "答對{n}首Quor歌曲(成員有參與)"}, {"HK", "答對{n}首Quor歌曲(成員有參與)"},
     {"CN", "答对{n}首Quor歌曲(成员有参与)"}, {"EN", "Answer {n} songs of Quor(solo&subgroup)"},
     {"JP", "Answer {n} songs of Quor(solo&subgroup)"}, {"KO", "Answer {n} songs of Quor(solo&subgroup)"}},
    // The simplified row keeps the traditional suffix.
    {{"TW", "答對{n}首Drin歌曲(成員有參與)"}, {"HK", "答對{n}首Drin歌曲(成員有參與)"},
     {"CN", "答对{n}首Drin歌曲(成員有參與)"}, {"EN", "Answer {n} songs of Drin(solo&subgroup)"},
     {"JP", "Answer {n} songs of Drin(solo&subgroup)"}, {"KO", "Answer {n} songs of Drin(solo&subgroup)"}},
    {{"TW", "答對{n}名Veska成員"}, {"HK", "答對{n}名Veska成員"}, {"CN", "答对{n}名Veska成员"},
     {"EN", "Answer {n} members of Veska"}, {"JP", "Answer {n} members of Veska"},
     {"KO", "Answer {n} members of Veska"}},
    {{"TW", "答對{n}名Pell成員"}, {"HK", "答對{n}名Pell成員"}, {"CN", "答对{n}名Pell成员"},
     {"EN", "Answer {n} members of Pell"}, {"JP", "Answer {n} members of Pell"},
     {"KO", "Answer {n} members of Pell"}},
    {{"TW", "答對{n}名Quor成員"}, {"HK", "答對{n}名Quor成員"}, {"CN", "答对{n}名Quor成员"},
     {"EN", "Answer {n} members of Quor"}, {"JP", "Answer {n} members of Quor"},
     {"KO", "Answer {n} members of Quor"}},
    {{"TW", "答對{n}名MirelZuno的成員"}, {"HK", "答對{n}名MirelZuno的成員"}, {"CN", "答对{n}名MirelZuno的成员"},
     {"EN", "Answer {n} members of Zuno(Mirel 1)"}, {"JP", "Answer {n} members of Zuno(Mirel 1)"},
     {"KO", "Answer {n} members of Zuno(Mirel 1)"}},
    {{"TW", "完成關卡1共{n}題"}, {"HK", "完成關卡1共{n}題"}, {"CN", "完成关卡1共{n}题"},
     {"EN", "Answer {n} questions to complete Level 1"}, {"JP", "Answer {n} questions to complete Level 1"},
     {"KO", "Answer {n} questions to complete Level 1"}},
    {{"TW", "完成關卡2共{n}題"}, {"HK", "完成關卡2共{n}題"}, {"CN", "完成关卡2共{n}题"},
     {"EN", "Answer {n} questions to complete Level 2"}, {"JP", "Answer {n} questions to complete Level 2"},
     {"KO", "Answer {n} questions to complete Level 2"}},
    {{"TW", "完成關卡3共{n}題"}, {"HK", "完成關卡3共{n}題"}, {"CN", "完成关卡3共{n}题"},
     {"EN", "Answer {n} questions to complete Level 3"}, {"JP", "Answer {n} questions to complete Level 3"},
     {"KO", "Answer {n} questions to complete Level 3"}},
    {{"TW", "完成關卡4共{n}題"}, {"HK", "完成關卡4共{n}題"}, {"CN", "完成关卡4共{n}题"},
     {"EN", "Answer {n} questions to complete Level 4"}, {"JP", "Answer {n} questions to complete Level 4"},
     {"KO", "Answer {n} questions to complete Level 4"}},
    {{"TW", "完成關卡5共{n}題"}, {"HK", "完成關卡5共{n}題"}, {"CN", "完成关卡5共{n}题"},
     {"EN", "Answer {n} questions to complete Level 5"}, {"JP", "Answer {n} questions to complete Level 5"},
     {"KO", "Answer {n} questions to complete Level 5"}},
    {{"TW", "完成關卡6共{n}題"}, {"HK", "完成關卡6共{n}題"}, {"CN", "完成关卡6共{n}题"},
     {"EN", "Answer {n} questions to complete Level 6"}, {"JP", "Answer {n} questions to complete Level 6"},
     {"KO", "Answer {n} questions to complete Level 6"}},
    {{"TW", "完成關卡7共{n}題"}, {"HK", "完成關卡7共{n}題"}, {"CN", "完成关卡7共{n}题"},
     {"EN", "Answer {n} questions to complete Level 7"}, {"JP", "Answer {n} questions to complete Level 7"},
     {"KO", "Answer {n} questions to complete Level 7"}},
    {{"TW", "完成關卡8共{n}題"}, {"HK", "完成關卡8共{n}題"}, {"CN", "完成关卡8共{n}题"},
     {"EN", "Answer {n} questions to complete Level 8"}, {"JP", "Answer {n} questions to complete Level 8"},
     {"KO", "Answer {n} questions to complete Level 8"}},
}};
// clang-format on
