#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "game/data/AchievementKinds.h"

// Every message box text of the game, as tables from language code to text. The title follows the
// language code (messageTitle). A code without a row shows nothing: there is no fall-back language.
// Texts holding "{n}" take a number (showMessage(table, n)).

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

// ---- the tables
// Rows are laid out by hand: the formatter aligns by bytes, which scatters CJK columns.
// clang-format off

inline constexpr MessageTable kMsgNotEnoughCoins = {
    {"TW", "金幣不足"}, {"HK", "金幣不足"}, {"CN", "金币不足"},
    {"EN", "Not enough coins"}, {"JP", "コインが足りません"}, {"KO", "코인이 부족해요"},
};

inline constexpr MessageTable kMsgAnswerAreaFull = {
    {"TW", "答案區已經滿了"}, {"HK", "答案區已經滿了"}, {"CN", "答案区已经满了"},
    {"EN", "The answer area is full."}, {"JP", "解答欄がいっぱいです"}, {"KO", "답 칸이 가득 찼어요"},
};

// No network: asking friends on the board and inviting friends on the title screen. KO and DE read
// the English text.
inline constexpr MessageTable kMsgNoNetwork = {
    {"TW", "請重新確認網路狀態並稍後再試"},
    {"HK", "請重新確認網絡狀態並稍後再試"},
    {"CN", "请重新确认网络状态并稍后再试"},
    {"EN", "Make sure Wi-Fi or cellular data is turned on, then try again."},
    {"JP", "ネットワーク接続を確認してから、もう一度やり直してください。"},
    {"KO", "Make sure Wi-Fi or cellular data is turned on, then try again."},
    {"DE", "Make sure Wi-Fi or cellular data is turned on, then try again."},
};

// A completed purchase; {n} is the credited number of coins.
inline constexpr MessageTable kMsgCoinsReceived = {
    {"TW", "恭喜獲得{n}金幣"}, {"HK", "恭喜獲得{n}金幣"}, {"CN", "恭喜获得{n}金币"},
    {"EN", "Received {n} coins"}, {"JP", "{n} ゴールドゲット"}, {"KO", "금화 {n} 지급"},
    {"DE", "Erhalte {n} Gold-Münzen gratis"},
};

// The web page opened while another tab of the same browser plays: that tab saves, this one does not.
inline constexpr MessageTable kMsgOpenInAnotherTab = {
    {"TW", "Lumo 已在另一個分頁開啟。這裡的進度不會儲存：請在另一個分頁遊玩，或關閉另一個分頁後重新載入這一頁。"},
    {"HK", "Lumo 已在另一個分頁開啟。這裡的進度不會儲存：請在另一個分頁遊玩，或關閉另一個分頁後重新載入這一頁。"},
    {"CN", "Lumo 已在另一个标签页中打开。这里的进度不会保存：请在另一个标签页中游戏，或关闭另一个标签页后重新加载这一页。"},
    {"EN", "Lumo is open in another tab. Progress made here is not saved: play in the other tab, or close that "
           "tab and reload this one."},
    {"JP", "Lumoは別のタブで開いています。ここでの進行は保存されません。別のタブで遊ぶか、そのタブを閉じてからこのページを再読み込みしてください。"},
    {"KO", "Lumo가 다른 탭에서 열려 있어요. 여기서 한 진행은 저장되지 않아요. 다른 탭에서 플레이하거나, 그 탭을 닫고 이 페이지를 새로 고침하세요."},
    {"DE", "Lumo ist in einem anderen Tab geöffnet. Fortschritt hier wird nicht gespeichert: Spiele im anderen "
           "Tab weiter oder schließe den anderen Tab und lade diesen neu."},
};

// The web page's browser gives it no lasting storage (a private window, storage off or full).
inline constexpr MessageTable kMsgNoBrowserStorage = {
    {"TW", "此瀏覽器無法儲存遊戲進度，可能是因為使用了無痕視窗，或儲存功能已停用、空間已滿。你仍然可以玩，但關閉頁面後進度就會消失。若要保留進度，請在一般視窗中開啟遊戲並允許儲存。"},
    {"HK", "此瀏覽器無法儲存遊戲進度，可能是因為使用了無痕視窗，或儲存功能已停用、空間已滿。你仍然可以玩，但關閉頁面後進度就會消失。若要保留進度，請在一般視窗中開啟遊戲並允許儲存。"},
    {"CN", "此浏览器无法保存游戏进度，可能是因为使用了无痕窗口，或存储功能已停用、空间已满。你仍然可以玩，但关闭页面后进度就会丢失。若要保留进度，请在普通窗口中打开游戏并允许存储。"},
    {"EN", "This browser does not let the game save (a private window, or storage turned off or full). "
           "You can play, but progress is lost when the page closes. To keep it, open the game in a "
           "normal window with storage allowed."},
    {"JP", "このブラウザではゲームの進行状況を保存できません。プライベートウィンドウか、ストレージがオフか満杯のようです。遊ぶことはできますが、ページを閉じると進行状況は失われます。残すには、通常のウィンドウでゲームを開き、保存を許可してください。"},
    {"KO", "이 브라우저에서는 게임 진행 상황을 저장할 수 없어요(시크릿 창이거나, 저장 기능이 꺼져 있거나 저장 공간이 가득 찼을 수 있어요). 플레이는 할 수 있지만 페이지를 닫으면 진행 상황이 사라져요. 진행 상황을 남기려면 일반 창에서 게임을 열고 저장을 허용해 주세요."},
    {"DE", "Dieser Browser lässt das Spiel nicht speichern (ein privates Fenster, oder der Speicher ist aus "
           "oder voll). Du kannst spielen, aber der Fortschritt geht verloren, wenn die Seite geschlossen "
           "wird. Damit er bleibt, öffne das Spiel in einem normalen Fenster mit erlaubtem Speicher."},
};

// The progress the browser kept for the web page could not be read; the game starts afresh.
inline constexpr MessageTable kMsgBrowserSaveDamaged = {
    {"TW", "這個瀏覽器中儲存的進度已損壞，無法讀取；遊戲將重新開始。"},
    {"HK", "這個瀏覽器中儲存的進度已損壞，無法讀取；遊戲將重新開始。"},
    {"CN", "这个浏览器中保存的进度已损坏，无法读取；游戏将重新开始。"},
    {"EN", "The saved progress in this browser was damaged and could not be read; the game starts afresh."},
    {"JP", "このブラウザに保存された進行が壊れていて読み込めませんでした。ゲームは最初から始まります。"},
    {"KO", "이 브라우저에 저장된 진행이 손상되어 읽을 수 없었어요. 게임을 처음부터 시작해요."},
    {"DE", "Der in diesem Browser gespeicherte Fortschritt war beschädigt und konnte nicht gelesen werden; "
           "das Spiel beginnt von vorn."},
};

// The progress the browser kept for the web page was damaged; {n} values could still be read and were
// kept.
inline constexpr MessageTable kMsgBrowserSaveRepaired = {
    {"TW", "這個瀏覽器中儲存的進度已損壞，已修復。保留的儲存資料：{n} 項。"},
    {"HK", "這個瀏覽器中儲存的進度已損壞，已修復。保留的儲存資料：{n} 項。"},
    {"CN", "这个浏览器中保存的进度已损坏，已修复。保留的存储数据：{n} 项。"},
    {"EN", "The saved progress in this browser was damaged and has been repaired. Saved values kept: {n}."},
    {"JP", "このブラウザに保存された進行が壊れていたため、修復しました。残せた保存データ：{n} 件。"},
    {"KO", "이 브라우저에 저장된 진행이 손상되어 복구했어요. 남은 저장 값: {n}개."},
    {"DE", "Der in diesem Browser gespeicherte Fortschritt war beschädigt und wurde repariert. Erhaltene "
           "gespeicherte Werte: {n}."},
};

// The quest number cell of the quest file does not match the quest being set up.
inline constexpr FixedMessage kMsgQuestNumberError = {"取得關卡錯誤", "錯誤"};

// ---- navigation texts (labels, not message boxes); {n} is the number shown

// Stage name on the stage list and the quest grid.
inline constexpr MessageTable kTextStageLabel = {
    {"TW", "關卡{n}"}, {"HK", "關卡{n}"}, {"CN", "关卡{n}"},
    {"EN", "Level {n}"}, {"JP", "レベル{n}"}, {"KO", "레벨{n}"}, {"DE", "Level {n}"},
};

// A locked stage; {n} more cleared quests open it.
inline constexpr MessageTable kTextStageLock = {
    {"TW", "答對{n}題可解鎖"}, {"HK", "答對{n}題可解鎖"}, {"CN", "答对{n}题可解锁"},
    {"EN", "Answer {n} more questions to unlock."}, {"JP", "あと{n}問正解でアンロック！"},
    {"KO", "{n}문제를 더 맞히면 잠금 해제"}, {"DE", "Noch {n} Antworten bis zur Freischaltung"},
};

// The update notice's question.
inline constexpr MessageTable kTextUpdateQuestion = {
    {"TW", "有新版本發佈囉, 您是否要更新?"}, {"HK", "有新版本發佈囉, 您是否要更新?"},
    {"CN", "有新版本发布啰, 您是否要更新?"}, {"EN", "New version available. Upgrade now?"},
    {"JP", "新しいバージョンがあります。更新しますか？"},
    {"KO", "새 버전이 나왔어요. 지금 업데이트할까요?"},
};

// ---- quiz texts (labels, not message boxes)

// The confirmation dialog's questions: reveal a letter, pass, rate. TW and HK share.
inline constexpr MessageTable kTextConfirmHint = {
    {"TW", "使用自動提示一個字, 將會花費30金幣"}, {"HK", "使用自動提示一個字, 將會花費30金幣"},
    {"CN", "使用自动提示一个字, 将会花费30金币"}, {"EN", "Use 30 coins to reveal a correct letter?"},
    {"JP", "正しい文字を表示！\nコスト：30 コイン"}, {"KO", "정답 글자를 하나 보여줍니다!\n비용: 30 코인"},
    {"DE", "30 Münzen ausgeben, um einen richtigen Buchstaben aufzudecken?"},
};
inline constexpr MessageTable kTextConfirmPass = {
    {"TW", "使用直接過關, 將會花費200金幣"}, {"HK", "使用直接過關, 將會花費200金幣"},
    {"CN", "使用直接过关, 将会花费200金币"}, {"EN", "Use 200 coins to show the full answer?"},
    {"JP", "パズルをスキップ！\nコスト：200 コイン"}, {"KO", "정답 전체 보기!\n비용: 200 코인"},
    {"DE", "200 Münzen ausgeben, um die ganze Antwort zu zeigen?"},
};
inline constexpr MessageTable kTextConfirmRate = {
    {"TW", "如果覺得遊戲有趣, 請給我們一個好評, 祝您遊戲愉快"},
    {"HK", "如果覺得遊戲有趣, 請給我們一個好評, 祝您遊戲愉快"},
    {"CN", "如果觉得游戏有趣, 请给我们一个好评, 祝您游戏愉快"},
    {"EN", "If you enjoy the game, please give us a good rating. Thank you!"},
    {"JP", "ゲームが面白いと思ったら、高評価をつけてください。ありがとうございます。"},
    {"KO", "재미있으셨나요?\n그렇다면 좋은 평가를 남겨 주세요~"},
    {"DE", "Macht dir das Spiel Spaß? Dann gib uns bitte eine gute Bewertung. Danke!"},
};

// The unlock notice; {n} is the stage opened.
inline constexpr MessageTable kTextUnlockNotice = {
    {"TW", "關卡{n}已經解鎖"}, {"HK", "關卡{n}已經解鎖"}, {"CN", "关卡{n}已经解锁"},
    {"EN", "Level {n} unlocked"}, {"JP", "レベル {n} のロックが解除\nされました！"}, {"KO", "레벨 {n} 잠금 해제"},
    {"DE", "Level {n} freigeschaltet"},
};

// ---- rewards texts

// Free coins: the word beside an enabled offer button. TW and HK share.
inline constexpr MessageTable kTextFreeCoinLike = {
    {"TW", "按讚"}, {"HK", "按讚"}, {"CN", "按赞"}, {"EN", "Like"},
    {"JP", "いいね！する"}, {"KO", "좋아요"}, {"DE", "Gefällt mir!"},
};
inline constexpr MessageTable kTextFreeCoinShare = {
    {"TW", "每日分享"}, {"HK", "每日分享"}, {"CN", "每日分享"}, {"EN", "Share"},
    {"JP", "共有"}, {"KO", "공유"}, {"DE", "Teilen"},
};
inline constexpr MessageTable kTextFreeCoinDownload = {
    {"TW", "下載"}, {"HK", "下載"}, {"CN", "下载"}, {"EN", "Download"},
    {"JP", "ダウンロード"}, {"KO", "다운로드"}, {"DE", "Herunterladen"},
};

// Free coins paid on closing the dialog.
inline constexpr MessageTable kMsgLikeReward = {
    {"TW", "粉絲團按讚, 恭喜獲得150金幣"}, {"HK", "粉絲團按讚, 恭喜獲得150金幣"},
    {"CN", "粉丝团按赞, 恭喜获得150金币"}, {"EN", "Like our Fan Page and receive 150 gold."},
    {"JP", "フェイスブックページをいいね！して、150ゴールドゲット"},
    {"KO", "팔로잉 후 좋아요를 누르면 금화 150 지급"},
    {"DE", "Für ein „Gefällt mir“ gibt es 150 Gold-Münzen gratis"},
};
inline constexpr MessageTable kMsgShareReward = {
    {"TW", "分享遊戲給朋友, 恭喜獲得50金幣"}, {"HK", "分享遊戲給朋友, 恭喜獲得50金幣"},
    {"CN", "分享游戏给朋友, 恭喜获得50金币"}, {"EN", "You have received 50 coins for sharing the game."},
    {"JP", "ゲームをシェアして、50ゴールドゲット"}, {"KO", "공유 보상으로 금화 50 지급"},
    {"DE", "Fürs Teilen gibt es 50 Gold-Münzen gratis"},
};
// An installed title; "{name}" is the title's display name. The English text of some titles ends
// without a full stop (kMsgDownloadRewardNoStop).
inline constexpr MessageTable kMsgDownloadReward = {
    {"TW", "下載{name}, 恭喜獲得150金幣"}, {"HK", "下載{name}, 恭喜獲得150金幣"},
    {"CN", "下载{name}, 恭喜获得150金币"}, {"EN", "You have received 150 coins for downloading {name}."},
    {"JP", "[{name}]をダウンロードして、150ゴールドゲット"}, {"KO", "[{name}]다운로드 시 금화 150 지급"},
    {"DE", "Lade Dir [{name}] herunter und erhalte 150 Gold-Münzen gratis"},
};
inline constexpr MessageTable kMsgDownloadRewardNoStop = {
    {"TW", "下載{name}, 恭喜獲得150金幣"}, {"HK", "下載{name}, 恭喜獲得150金幣"},
    {"CN", "下载{name}, 恭喜获得150金币"}, {"EN", "You have received 150 coins for downloading {name}"},
    {"JP", "[{name}]をダウンロードして、150ゴールドゲット"}, {"KO", "[{name}]다운로드 시 금화 150 지급"},
    {"DE", "Lade Dir [{name}] herunter und erhalte 150 Gold-Münzen gratis"},
};

// Achievement row descriptions, by achievement index; {n} is the shown tier's target.
inline constexpr std::array<MessageTable, kAchievementCount> kTextAchievements = {{
    {{"TW", "答對{n}首歌曲"}, {"HK", "答對{n}首歌曲"}, {"CN", "答对{n}首歌曲"},
     {"EN", "Answer {n} songs"}, {"JP", "歌を{n}曲正解"},
     {"KO", "노래 {n}곡 맞히기"}, {"DE", "Errate {n} Songs"}},
    {{"TW", "答對{n}個團體"}, {"HK", "答對{n}個團體"}, {"CN", "答对{n}个团体"},
     {"EN", "Answer {n} groups"}, {"JP", "グループを{n}組正解"},
     {"KO", "그룹 {n}개 맞히기"}, {"DE", "Errate {n} Gruppen"}},
    {{"TW", "答對{n}首Veska歌曲(成員有參與)"}, {"HK", "答對{n}首Veska歌曲(成員有參與)"}, {"CN", "答对{n}首Veska歌曲(成员有参与)"},
     {"EN", "Answer {n} songs of Veska (solo & subgroup)"}, {"JP", "Veskaの曲を{n}曲正解（ソロ・ユニット含む）"},
     {"KO", "Veska 노래 {n}곡 맞히기 (솔로·유닛 포함)"}, {"DE", "Errate {n} Songs von Veska (solo & Untergruppen)"}},
    {{"TW", "答對{n}首Quor歌曲(成員有參與)"}, {"HK", "答對{n}首Quor歌曲(成員有參與)"}, {"CN", "答对{n}首Quor歌曲(成员有参与)"},
     {"EN", "Answer {n} songs of Quor (solo & subgroup)"}, {"JP", "Quorの曲を{n}曲正解（ソロ・ユニット含む）"},
     {"KO", "Quor 노래 {n}곡 맞히기 (솔로·유닛 포함)"}, {"DE", "Errate {n} Songs von Quor (solo & Untergruppen)"}},
    {{"TW", "答對{n}首Drin歌曲(成員有參與)"}, {"HK", "答對{n}首Drin歌曲(成員有參與)"}, {"CN", "答对{n}首Drin歌曲(成员有参与)"},
     {"EN", "Answer {n} songs of Drin (solo & subgroup)"}, {"JP", "Drinの曲を{n}曲正解（ソロ・ユニット含む）"},
     {"KO", "Drin 노래 {n}곡 맞히기 (솔로·유닛 포함)"}, {"DE", "Errate {n} Songs von Drin (solo & Untergruppen)"}},
    {{"TW", "答對{n}名Veska成員"}, {"HK", "答對{n}名Veska成員"}, {"CN", "答对{n}名Veska成员"},
     {"EN", "Answer {n} members of Veska"}, {"JP", "Veskaのメンバーを{n}人正解"},
     {"KO", "Veska 멤버 {n}명 맞히기"}, {"DE", "Errate {n} Mitglieder von Veska"}},
    {{"TW", "答對{n}名Pell成員"}, {"HK", "答對{n}名Pell成員"}, {"CN", "答对{n}名Pell成员"},
     {"EN", "Answer {n} members of Pell"}, {"JP", "Pellのメンバーを{n}人正解"},
     {"KO", "Pell 멤버 {n}명 맞히기"}, {"DE", "Errate {n} Mitglieder von Pell"}},
    {{"TW", "答對{n}名Quor成員"}, {"HK", "答對{n}名Quor成員"}, {"CN", "答对{n}名Quor成员"},
     {"EN", "Answer {n} members of Quor"}, {"JP", "Quorのメンバーを{n}人正解"},
     {"KO", "Quor 멤버 {n}명 맞히기"}, {"DE", "Errate {n} Mitglieder von Quor"}},
    {{"TW", "答對{n}名MirelZuno的成員"}, {"HK", "答對{n}名MirelZuno的成員"}, {"CN", "答对{n}名MirelZuno的成员"},
     {"EN", "Answer {n} members of Zuno (Mirel 1)"}, {"JP", "Zuno（Mirel 1）のメンバーを{n}人正解"},
     {"KO", "Zuno (Mirel 1) 멤버 {n}명 맞히기"}, {"DE", "Errate {n} Mitglieder von Zuno (Mirel 1)"}},
    {{"TW", "完成關卡1共{n}題"}, {"HK", "完成關卡1共{n}題"}, {"CN", "完成关卡1共{n}题"},
     {"EN", "Answer {n} questions to complete Level 1"}, {"JP", "{n}問正解でレベル1をクリア"},
     {"KO", "{n}문제 맞혀 레벨 1 완료"}, {"DE", "Beantworte {n} Fragen, um Level 1 abzuschließen"}},
    {{"TW", "完成關卡2共{n}題"}, {"HK", "完成關卡2共{n}題"}, {"CN", "完成关卡2共{n}题"},
     {"EN", "Answer {n} questions to complete Level 2"}, {"JP", "{n}問正解でレベル2をクリア"},
     {"KO", "{n}문제 맞혀 레벨 2 완료"}, {"DE", "Beantworte {n} Fragen, um Level 2 abzuschließen"}},
    {{"TW", "完成關卡3共{n}題"}, {"HK", "完成關卡3共{n}題"}, {"CN", "完成关卡3共{n}题"},
     {"EN", "Answer {n} questions to complete Level 3"}, {"JP", "{n}問正解でレベル3をクリア"},
     {"KO", "{n}문제 맞혀 레벨 3 완료"}, {"DE", "Beantworte {n} Fragen, um Level 3 abzuschließen"}},
    {{"TW", "完成關卡4共{n}題"}, {"HK", "完成關卡4共{n}題"}, {"CN", "完成关卡4共{n}题"},
     {"EN", "Answer {n} questions to complete Level 4"}, {"JP", "{n}問正解でレベル4をクリア"},
     {"KO", "{n}문제 맞혀 레벨 4 완료"}, {"DE", "Beantworte {n} Fragen, um Level 4 abzuschließen"}},
    {{"TW", "完成關卡5共{n}題"}, {"HK", "完成關卡5共{n}題"}, {"CN", "完成关卡5共{n}题"},
     {"EN", "Answer {n} questions to complete Level 5"}, {"JP", "{n}問正解でレベル5をクリア"},
     {"KO", "{n}문제 맞혀 레벨 5 완료"}, {"DE", "Beantworte {n} Fragen, um Level 5 abzuschließen"}},
    {{"TW", "完成關卡6共{n}題"}, {"HK", "完成關卡6共{n}題"}, {"CN", "完成关卡6共{n}题"},
     {"EN", "Answer {n} questions to complete Level 6"}, {"JP", "{n}問正解でレベル6をクリア"},
     {"KO", "{n}문제 맞혀 레벨 6 완료"}, {"DE", "Beantworte {n} Fragen, um Level 6 abzuschließen"}},
    {{"TW", "完成關卡7共{n}題"}, {"HK", "完成關卡7共{n}題"}, {"CN", "完成关卡7共{n}题"},
     {"EN", "Answer {n} questions to complete Level 7"}, {"JP", "{n}問正解でレベル7をクリア"},
     {"KO", "{n}문제 맞혀 레벨 7 완료"}, {"DE", "Beantworte {n} Fragen, um Level 7 abzuschließen"}},
    {{"TW", "完成關卡8共{n}題"}, {"HK", "完成關卡8共{n}題"}, {"CN", "完成关卡8共{n}题"},
     {"EN", "Answer {n} questions to complete Level 8"}, {"JP", "{n}問正解でレベル8をクリア"},
     {"KO", "{n}문제 맞혀 레벨 8 완료"}, {"DE", "Beantworte {n} Fragen, um Level 8 abzuschließen"}},
}};
// clang-format on
