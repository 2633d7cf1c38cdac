#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/data/AchievementKinds.h"
#include "game/data/Messages.h"

// Our own texts: everything the player reads beyond the game's fixed texts (Messages.h). Saving and a
// damaged save, the message box's button, the web page and its boxes, the desktop and web hosts, the
// German achievement rows. Unlike the fixed texts these are ours to write well: every table has all
// seven languages, each worded as a native reader would, and may be reworded freely. A fixed text
// never moves here, and none of these moves there.
// Texts holding "{n}" take a number, "{s}" a text (a name, a post).

// The language our own texts speak: the current language code, or before one is chosen (or with an
// unknown one) the device's language as the start scene would choose it.
[[nodiscard]] std::string ownTextCode();
// The row of ownTextCode() with "{n}" replaced by n.
[[nodiscard]] std::string ownText(const MessageTable& table, int n = 0);
// The row of ownTextCode() with "{s}" replaced by s.
[[nodiscard]] std::string ownText(const MessageTable& table, std::string_view s);
// Shows the text in a message box titled as every message box of that language. Main thread.
void showOwnMessage(const MessageTable& table, int n = 0);

// What the player is told when a damaged progress file was repaired at start: `kept` of its values
// could still be read, `lost` are known to be gone (0 when nobody can tell). It says how much was
// kept and that the rest is lost; never where the file is.
[[nodiscard]] std::string saveRepairedText(std::string_view code, int kept, int lost = 0);
void showSaveRepaired(int kept, int lost = 0);

// The description of achievement row `index` for `target`: the fixed text, or ours where the fixed
// table has no row (German).
[[nodiscard]] std::string achievementDescription(size_t index, std::string_view code, int target);

// The words of the hosts' notices by the id the host asks for ("notice.storePage"), with "{s}"
// replaced by `detail`; "" for an unknown id.
[[nodiscard]] std::string hostText(std::string_view id, std::string_view detail);

// Gives the engine its words for the player (the save warning, the message box's button). Called once
// at start-up; the words follow later language changes.
void installEngineTexts();

// ---- the tables: our own wording, all seven languages each
// clang-format off

// A line over the scene while progress cannot be written; the engine retries every few seconds.
inline constexpr MessageTable kTextSaveWarning = {
    {"TW", "目前無法儲存進度，正在重試…"}, {"HK", "目前無法儲存進度，正在重試…"},
    {"CN", "目前无法保存进度，正在重试…"}, {"EN", "Progress is not being saved – retrying…"},
    {"JP", "進行状況を保存できません。再試行中…"}, {"KO", "진행 상황이 저장되지 않아요. 다시 시도 중…"},
    {"DE", "Speichern klappt gerade nicht – neuer Versuch …"},
};

// The button that closes a message box.
inline constexpr MessageTable kTextMessageBoxOk = {
    {"TW", "確定"}, {"HK", "確定"}, {"CN", "确定"}, {"EN", "OK"}, {"JP", "OK"}, {"KO", "확인"}, {"DE", "OK"},
};

// A damaged progress file was repaired at start: nothing, one or {n} of its values could be read.
inline constexpr MessageTable kMsgSaveRepairedNoneKept = {
    {"TW", "你儲存的進度已損壞，完全無法讀取。所有進度都已遺失，遊戲將從頭開始。"},
    {"HK", "你儲存的進度已損壞，完全無法讀取。所有進度都已遺失，遊戲將從頭開始。"},
    {"CN", "你保存的进度已损坏，完全无法读取。所有进度都已丢失，游戏将从头开始。"},
    {"EN", "Your saved progress was damaged and none of it could be read. All of it is lost, and the game "
           "starts from the beginning."},
    {"JP", "保存された進行状況が壊れていて、まったく読み込めませんでした。進行状況はすべて失われ、ゲームは最初から始まります。"},
    {"KO", "저장된 진행 상황이 손상되어 전혀 읽을 수 없었어요. 모든 진행 상황이 사라졌고, 게임을 처음부터 시작해요."},
    {"DE", "Dein gespeicherter Fortschritt war beschädigt und konnte gar nicht gelesen werden. Er ist ganz "
           "verloren; das Spiel beginnt von vorn."},
};
inline constexpr MessageTable kMsgSaveRepairedOneKept = {
    {"TW", "你儲存的進度已損壞。只有 1 筆資料（過關紀錄、金幣或設定）還能讀取並已保留；其餘無法讀取的內容都已遺失。"},
    {"HK", "你儲存的進度已損壞。只有 1 筆資料（過關紀錄、金幣或設定）還能讀取並已保留；其餘無法讀取的內容都已遺失。"},
    {"CN", "你保存的进度已损坏。只有 1 条数据（过关记录、金币或设置）还能读取并已保留；其余无法读取的内容都已丢失。"},
    {"EN", "Your saved progress was damaged. Only 1 saved item (a cleared quest, your coins or a setting) "
           "could still be read and is kept. Anything else it held could not be read and is lost."},
    {"JP", "保存された進行状況が壊れていました。読み込めたのは 1 件のデータ（クリア記録、コイン、設定のいずれか）だけで、それは残っています。読み込めなかったほかのデータは失われました。"},
    {"KO", "저장된 진행 상황이 손상되었어요. 읽을 수 있었던 항목(클리어 기록, 코인, 설정 중 하나)은 1개뿐이고, 그 항목은 남아 있어요. 읽지 못한 나머지는 사라졌어요."},
    {"DE", "Dein gespeicherter Fortschritt war beschädigt. Nur 1 Eintrag (eine gelöste Frage, deine "
           "Münzen oder eine Einstellung) war noch lesbar und bleibt erhalten. Alles andere darin war "
           "nicht lesbar und ist verloren."},
};
inline constexpr MessageTable kMsgSaveRepairedSomeKept = {
    {"TW", "你儲存的進度已損壞。仍可讀取的 {n} 筆資料（過關紀錄、金幣、設定）已保留；其餘無法讀取的內容都已遺失。"},
    {"HK", "你儲存的進度已損壞。仍可讀取的 {n} 筆資料（過關紀錄、金幣、設定）已保留；其餘無法讀取的內容都已遺失。"},
    {"CN", "你保存的进度已损坏。仍可读取的 {n} 条数据（过关记录、金币、设置）已保留；其余无法读取的内容都已丢失。"},
    {"EN", "Your saved progress was damaged. {n} saved items (cleared quests, coins, settings) could still "
           "be read and are kept. Anything else it held could not be read and is lost."},
    {"JP", "保存された進行状況が壊れていました。読み込めた {n} 件のデータ（クリア記録、コイン、設定）は残っています。読み込めなかったほかのデータは失われました。"},
    {"KO", "저장된 진행 상황이 손상되었어요. 읽을 수 있었던 항목 {n}개(클리어 기록, 코인, 설정)는 남아 있어요. 읽지 못한 나머지는 사라졌어요."},
    {"DE", "Dein gespeicherter Fortschritt war beschädigt. {n} Einträge (gelöste Fragen, Münzen, "
           "Einstellungen) waren noch lesbar und bleiben erhalten. Alles andere darin war nicht lesbar "
           "und ist verloren."},
};
// The same when the store can tell how many values it lost; {lost} is that number.
inline constexpr MessageTable kMsgSaveRepairedSomeKeptSomeLost = {
    {"TW", "你儲存的進度已損壞。仍可讀取的 {n} 筆資料（過關紀錄、金幣、設定）已保留；另有 {lost} 筆無法讀取，已遺失。"},
    {"HK", "你儲存的進度已損壞。仍可讀取的 {n} 筆資料（過關紀錄、金幣、設定）已保留；另有 {lost} 筆無法讀取，已遺失。"},
    {"CN", "你保存的进度已损坏。仍可读取的 {n} 条数据（过关记录、金币、设置）已保留；另有 {lost} 条无法读取，已丢失。"},
    {"EN", "Your saved progress was damaged. {n} saved items (cleared quests, coins, settings) could still "
           "be read and are kept; {lost} could not be read and are lost."},
    {"JP", "保存された進行状況が壊れていました。読み込めた {n} 件のデータ（クリア記録、コイン、設定）は残っています。読み込めなかった {lost} 件は失われました。"},
    {"KO", "저장된 진행 상황이 손상되었어요. 읽을 수 있었던 항목 {n}개(클리어 기록, 코인, 설정)는 남아 있어요. 읽지 못한 {lost}개는 사라졌어요."},
    {"DE", "Dein gespeicherter Fortschritt war beschädigt. {n} Einträge (gelöste Fragen, Münzen, "
           "Einstellungen) waren noch lesbar und bleiben erhalten; {lost} waren nicht lesbar und sind "
           "verloren."},
};

// The web page opened while another tab of the same browser plays: that tab saves, this one does not.
inline constexpr MessageTable kMsgOpenInAnotherTab = {
    {"TW", "Lumo 已在另一個分頁開啟。這裡的進度不會儲存：請在另一個分頁遊玩，或關閉另一個分頁後重新載入這一頁。"},
    {"HK", "Lumo 已在另一個分頁開啟。這裡的進度不會儲存：請在另一個分頁遊玩，或關閉另一個分頁後重新載入這一頁。"},
    {"CN", "Lumo 已在另一个标签页中打开。这里的进度不会保存：请在另一个标签页中游戏，或关闭另一个标签页后重新加载这一页。"},
    {"EN", "Lumo is open in another tab. Progress made here is not saved: play in the other tab, or close that "
           "tab and reload this one."},
    {"JP", "Lumoは別のタブで開いています。ここでの進行は保存されません。別のタブで遊ぶか、そのタブを閉じてからこのページを再読み込みしてください。"},
    {"KO", "Lumo가 다른 탭에서 열려 있어요. 여기서 진행한 내용은 저장되지 않아요. 다른 탭에서 플레이하거나, 그 탭을 닫고 이 페이지를 새로 고침하세요."},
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

// German achievement row descriptions, by achievement index; {n} is the shown tier's target.
inline constexpr std::array<std::string_view, kAchievementCount> kTextAchievementsGerman = {
    "Errate {n} Songs",
    "Errate {n} Gruppen",
    "Errate {n} Songs von Veska (auch solo und in Untergruppen)",
    "Errate {n} Songs von Quor (auch solo und in Untergruppen)",
    "Errate {n} Songs von Drin (auch solo und in Untergruppen)",
    "Errate {n} Mitglieder von Veska",
    "Errate {n} Mitglieder von Pell",
    "Errate {n} Mitglieder von Quor",
    "Errate {n} Mitglieder von Zuno (Mirel 1)",
    "Beantworte {n} Fragen, um Level 1 abzuschließen",
    "Beantworte {n} Fragen, um Level 2 abzuschließen",
    "Beantworte {n} Fragen, um Level 3 abzuschließen",
    "Beantworte {n} Fragen, um Level 4 abzuschließen",
    "Beantworte {n} Fragen, um Level 5 abzuschließen",
    "Beantworte {n} Fragen, um Level 6 abzuschließen",
    "Beantworte {n} Fragen, um Level 7 abzuschließen",
    "Beantworte {n} Fragen, um Level 8 abzuschließen",
};

// ---- the hosts: ad stand-ins and what a phone would open (desktop), sharing (web)

inline constexpr MessageTable kTextAdBadge = {
    {"TW", "廣告"}, {"HK", "廣告"}, {"CN", "广告"}, {"EN", "Ad"}, {"JP", "広告"}, {"KO", "광고"}, {"DE", "Anzeige"},
};
inline constexpr MessageTable kTextAdBanner = {
    {"TW", "橫幅廣告預留位置"}, {"HK", "橫幅廣告預留位置"}, {"CN", "横幅广告占位"}, {"EN", "Banner ad placeholder"},
    {"JP", "バナー広告のプレースホルダー"}, {"KO", "배너 광고 자리"}, {"DE", "Platzhalter für ein Werbebanner"},
};
inline constexpr MessageTable kTextAdFullScreen = {
    {"TW", "全螢幕廣告預留位置\n輕觸即可關閉"}, {"HK", "全螢幕廣告預留位置\n輕觸即可關閉"},
    {"CN", "全屏广告占位\n轻触即可关闭"}, {"EN", "Full-screen ad placeholder\ntap to close"},
    {"JP", "全画面広告のプレースホルダー\nタップして閉じる"}, {"KO", "전면 광고 자리\n탭하면 닫혀요"},
    {"DE", "Platzhalter für Vollbildwerbung\nZum Schließen tippen"},
};
inline constexpr MessageTable kTextAdVideo = {
    {"TW", "影片廣告"}, {"HK", "影片廣告"}, {"CN", "视频广告"}, {"EN", "Video ad"},
    {"JP", "動画広告"}, {"KO", "동영상 광고"}, {"DE", "Videowerbung"},
};

inline constexpr MessageTable kHostPostOnFacebook = {
    {"TW", "會在 Facebook 發文：{s}"}, {"HK", "會在 Facebook 發文：{s}"}, {"CN", "会在 Facebook 发帖：{s}"},
    {"EN", "Would post on Facebook: {s}"}, {"JP", "Facebook に投稿するところです：{s}"},
    {"KO", "Facebook에 게시할 내용: {s}"}, {"DE", "Würde auf Facebook posten: {s}"},
};
inline constexpr MessageTable kHostInviteFriends = {
    {"TW", "會開啟 Facebook 好友邀請"}, {"HK", "會開啟 Facebook 好友邀請"}, {"CN", "会打开 Facebook 好友邀请"},
    {"EN", "Would open the Facebook friend invitation"}, {"JP", "Facebook の友だち招待を開くところです"},
    {"KO", "Facebook 친구 초대를 열 거예요"}, {"DE", "Würde die Einladung an Facebook-Freunde öffnen"},
};
inline constexpr MessageTable kHostStorePage = {
    {"TW", "會開啟 {s} 的商店頁面"}, {"HK", "會開啟 {s} 的商店頁面"}, {"CN", "会打开 {s} 的商店页面"},
    {"EN", "Would open the store page of {s}"}, {"JP", "{s} のストアページを開くところです"},
    {"KO", "{s} 스토어 페이지를 열 거예요"}, {"DE", "Würde die Store-Seite von {s} öffnen"},
};
// The sandbox store holds a purchase the game could not save yet and delivers it again; {s} is the
// number of coins.
inline constexpr MessageTable kHostPurchaseKept = {
    {"TW", "商店會保留這 {s} 金幣，等遊戲能儲存時再送達"}, {"HK", "商店會保留這 {s} 金幣，等遊戲能儲存時再送達"},
    {"CN", "商店会保留这 {s} 金币，等游戏能保存时再送达"}, {"EN", "The store keeps {s} coins until the game can save them"},
    {"JP", "ゲームが保存できるまで、ストアが {s} コインを預かります"},
    {"KO", "게임이 저장할 수 있을 때까지 스토어가 코인 {s}개를 보관해요"},
    {"DE", "Der Store hebt die {s} Münzen auf, bis das Spiel sie speichern kann"},
};
inline constexpr MessageTable kHostFanPage = {
    {"TW", "會開啟 Facebook 粉絲專頁"}, {"HK", "會開啟 Facebook 粉絲專頁"}, {"CN", "会打开 Facebook 粉丝主页"},
    {"EN", "Would open the fan page on Facebook"}, {"JP", "Facebook のファンページを開くところです"},
    {"KO", "Facebook 팬 페이지를 열 거예요"}, {"DE", "Würde die Fanseite auf Facebook öffnen"},
};
inline constexpr MessageTable kHostShareSheet = {
    {"TW", "會開啟分享選單"}, {"HK", "會開啟分享選單"}, {"CN", "会打开分享菜单"},
    {"EN", "Would open the share sheet"}, {"JP", "共有メニューを開くところです"},
    {"KO", "공유 메뉴를 열 거예요"}, {"DE", "Würde das Teilen-Menü öffnen"},
};
inline constexpr MessageTable kHostMakersGames = {
    {"TW", "會開啟商店中開發者的遊戲列表"}, {"HK", "會開啟商店中開發者的遊戲列表"}, {"CN", "会打开商店中开发者的游戏列表"},
    {"EN", "Would open the store's list of the maker's games"}, {"JP", "ストアでこの開発元のゲーム一覧を開くところです"},
    {"KO", "스토어에서 개발사의 게임 목록을 열 거예요"}, {"DE", "Würde im Store die Spiele des Herstellers zeigen"},
};
inline constexpr MessageTable kHostCopied = {
    {"TW", "已複製到剪貼簿：{s}"}, {"HK", "已複製到剪貼簿：{s}"}, {"CN", "已复制到剪贴板：{s}"},
    {"EN", "Copied to the clipboard: {s}"}, {"JP", "クリップボードにコピーしました：{s}"},
    {"KO", "클립보드에 복사했어요: {s}"}, {"DE", "In die Zwischenablage kopiert: {s}"},
};
inline constexpr MessageTable kHostCannotShare = {
    {"TW", "此瀏覽器無法分享，要分享的文字是：{s}"}, {"HK", "此瀏覽器無法分享，要分享的文字是：{s}"},
    {"CN", "此浏览器无法分享，要分享的文字是：{s}"}, {"EN", "This browser cannot share; the text was: {s}"},
    {"JP", "このブラウザでは共有できません。共有する文章：{s}"}, {"KO", "이 브라우저에서는 공유할 수 없어요. 공유할 내용: {s}"},
    {"DE", "Dieser Browser kann nicht teilen; der Text lautet: {s}"},
};
// What the game's share button offers to post.
inline constexpr MessageTable kHostShareText = {
    {"TW", "Lumo：K-pop 看圖猜字謎。你全都叫得出名字嗎？"}, {"HK", "Lumo：K-pop 看圖猜字謎。你全都叫得出名字嗎？"},
    {"CN", "Lumo：K-pop 看图猜字谜。你全都叫得出名字吗？"},
    {"EN", "Lumo: a picture and word quiz about K-pop. Can you name them all?"},
    {"JP", "Lumo：K-POP の画像と言葉のクイズ。全部わかるかな？"}, {"KO", "Lumo: K팝 그림 단어 퀴즈. 전부 맞힐 수 있나요?"},
    {"DE", "Lumo: ein Bilder- und Worträtsel rund um K-Pop. Erkennst du sie alle?"},
};

struct HostTextRow {
    std::string_view id;
    const MessageTable* table;
};
// The ids the hosts ask for.
inline constexpr HostTextRow kHostTexts[] = {
    {"notice.postOnFacebook", &kHostPostOnFacebook}, {"notice.inviteFriends", &kHostInviteFriends},
    {"notice.storePage", &kHostStorePage},           {"notice.fanPage", &kHostFanPage},
    {"notice.shareSheet", &kHostShareSheet},         {"notice.makersGames", &kHostMakersGames},
    {"notice.copied", &kHostCopied},                 {"notice.cannotShare", &kHostCannotShare},
    {"notice.purchaseKept", &kHostPurchaseKept},
    {"share.text", &kHostShareText},
};

// ---- the web page's own words (tools/web_page.py writes them into the page)

inline constexpr MessageTable kPageLoading = {
    {"TW", "Lumo 載入中…"}, {"HK", "Lumo 載入中…"}, {"CN", "Lumo 加载中…"}, {"EN", "Loading Lumo…"},
    {"JP", "Lumo を読み込んでいます…"}, {"KO", "Lumo 불러오는 중…"}, {"DE", "Lumo wird geladen …"},
};
// Under the progress bar while a file the game needs cannot come because the device is offline.
inline constexpr MessageTable kPageWaitingForNetwork = {
    {"TW", "正在等待網路連線…"}, {"HK", "正在等待網絡連線…"}, {"CN", "正在等待网络连接…"},
    {"EN", "Waiting for the network…"}, {"JP", "ネットワークへの接続を待っています…"},
    {"KO", "네트워크 연결을 기다리는 중…"}, {"DE", "Warte auf eine Netzwerkverbindung …"},
};
inline constexpr MessageTable kPageNeedsJavaScript = {
    {"TW", "Lumo 需要 JavaScript 才能執行，請開啟後重新載入頁面。"},
    {"HK", "Lumo 需要 JavaScript 才能執行，請開啟後重新載入頁面。"},
    {"CN", "Lumo 需要 JavaScript 才能运行，请开启后重新加载页面。"},
    {"EN", "Lumo needs JavaScript to run. Please turn it on and reload the page."},
    {"JP", "Lumo の実行には JavaScript が必要です。有効にしてからページを再読み込みしてください。"},
    {"KO", "Lumo를 실행하려면 JavaScript가 필요해요. JavaScript를 켜고 페이지를 새로 고침해 주세요."},
    {"DE", "Lumo braucht JavaScript. Bitte schalte es ein und lade die Seite neu."},
};
inline constexpr MessageTable kPageNoWebAssembly = {
    {"TW", "此瀏覽器無法執行 Lumo，請使用最新版本的瀏覽器開啟。"},
    {"HK", "此瀏覽器無法執行 Lumo，請使用最新版本的瀏覽器開啟。"},
    {"CN", "此浏览器无法运行 Lumo，请使用最新版本的浏览器打开。"},
    {"EN", "This browser cannot run Lumo. Please open it in an up-to-date browser."},
    {"JP", "このブラウザでは Lumo を実行できません。最新のブラウザで開いてください。"},
    {"KO", "이 브라우저에서는 Lumo를 실행할 수 없어요. 최신 브라우저에서 열어 주세요."},
    {"DE", "Dieser Browser kann Lumo nicht ausführen. Bitte öffne das Spiel in einem aktuellen Browser."},
};
inline constexpr MessageTable kPageStopped = {
    {"TW", "Lumo 發生錯誤而停止。請重新載入頁面再玩一次。"},
    {"HK", "Lumo 發生錯誤而停止。請重新載入頁面再玩一次。"},
    {"CN", "Lumo 因出错而停止。请重新加载页面再玩一次。"},
    {"EN", "Lumo stopped because of an error. Reload the page to play again."},
    {"JP", "エラーのため Lumo が停止しました。ページを再読み込みすると、また遊べます。"},
    {"KO", "오류로 Lumo가 멈췄어요. 페이지를 새로 고침하면 다시 플레이할 수 있어요."},
    {"DE", "Lumo wurde wegen eines Fehlers beendet. Lade die Seite neu, um weiterzuspielen."},
};
// clang-format on
