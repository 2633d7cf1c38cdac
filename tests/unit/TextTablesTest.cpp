// The game's texts. The fixed ones read exactly as they always have in every language they have, and
// a language without a row reads nothing; our own ones speak all seven languages and never stand in
// for a fixed one. A damaged save is told plainly: how much was kept, that the rest is lost, no path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/KeyValueStore.h"
#include "game/data/GameData.h"
#include "game/data/Language.h"
#include "game/data/OwnTexts.h"
#include "tests/support/HeadlessHarness.h"

namespace {

// One column per language code, in the order TW, HK, CN, EN, JP, KO, DE; "" where nothing shows.
using Row = std::array<const char*, 7>;

// One table under test with the texts it must yield. The rows of kFixed fill these fields by
// position, so a field added or moved here shifts every row of that list.
struct Fixed {
    const char* name;
    // Held by reference, so each row reads the game's live table and not a copy that could drift
    // from it.
    const MessageTable& table;
    // The number handed to messageText. It is 0 where the text takes none: the 30 coins of the
    // hint question and the 150 of the like reward are part of the wording itself, while 945 in
    // the purchase row comes from here.
    int n;
    // Matched to kLanguageCodes by index, so a change to the order of the codes needs the same
    // change in every row. An empty string is an expectation too: the no-network text must read
    // nothing for HK although TW has one.
    Row texts;
};

// clang-format off
const Fixed kFixed[] = {
    {"not enough coins", kMsgNotEnoughCoins, 0,
     {"金幣不足", "金幣不足", "金币不足", "Not enough coins", "コインが足りない", "코인이 부족해요", ""}},
    {"answer area full", kMsgAnswerAreaFull, 0,
     {"答案區已經滿了", "答案區已經滿了", "答案区已经满了", "The answer area is full.", "応答領域がいっぱいです",
      "대답 영역이 가득", ""}},
    {"no network", kMsgNoNetwork, 0,
     {"請重新確認網路狀態並稍後再試", "", "请重新确认网路状态并稍后再试",
      "Make sure Wi-Fi or cellular data is turned on,then try again.",
      "ネットワーク接続を確認してから、もう一度やり直してください。",
      "Make sure Wi-Fi or cellular data is turned on,then try again.",
      "Make sure Wi-Fi or cellular data is turned on,then try again."}},
    {"purchase", kMsgCoinsReceived, 945,
     {"恭喜獲得945金幣", "恭喜獲得945金幣", "恭喜获得945金币", "Received 945 coins", "945 ゴールドゲット",
      "금화 945 지급", "Grhalte 945 Gold-Münzen gratis"}},
    {"stage label", kTextStageLabel, 3, {"關卡3", "關卡3", "关卡3", "Level 3", "レベル3", "레벨3", ""}},
    {"lock text", kTextStageLock, 12,
     {"答對12題可解鎖", "答對12題可解鎖", "答对12题可解锁", "Answer 12 Questions to unlock.",
      "12 ロゴ に正解してアンロック！", "잠금을 해제하려면 12 영화가 답변", ""}},
    {"update question", kTextUpdateQuestion, 0,
     {"有新版本發佈囉, 您是否要更新?", "有新版本發佈囉, 您是否要更新?", "有新版本发布啰, 您是否要更新?",
      "New version available. Upgrade now?", "新しいバージョンがあって、更新しますか？",
      "게임이 새로운 버전이다. 실례하지만 업데이트를 진행할가요?", ""}},
    {"hint question", kTextConfirmHint, 0,
     {"使用自動提示一個字, 將會花費30金幣", "使用自動提示一個字, 將會花費30金幣", "使用自动提示一个字, 将会花费30金币",
      "Use 30 coins to reveal a correct letters？", "正しい文字を表示！\nコスト：30 コイン",
      "일부 문자를 순서대로 보여줍니다！\n비용：30 금화", ""}},
    {"pass question", kTextConfirmPass, 0,
     {"使用直接過關, 將會花費200金幣", "使用直接過關, 將會花費200金幣", "使用直接过关, 将会花费200金币",
      "Use 200 coins to show full answer ?", "パズルをスキップ！\nコスト：200 コイン", "전체 답변보기!\n비용：200 금화",
      ""}},
    {"rate question", kTextConfirmRate, 0,
     {"如果覺得遊戲有趣, 請給我們一個好評, 祝您遊戲愉快", "如果覺得遊戲有趣, 請給我們一個好評, 祝您遊戲愉快",
      "如果觉得游戏有趣, 请给我们一个好评, 祝您游戏愉快", "Please give us a praise if you have fun, thank you.",
      "ゲームが面白いと思ったら、高評価をつけてください。ありがとうございます。",
      "재미 있으셨나요?\n그렇다면 게임을 칭찬 해주세요~", ""}},
    {"unlock notice", kTextUnlockNotice, 2,
     {"關卡2已經解鎖", "關卡2已經解鎖", "关卡2已经解锁", "Level 2 unlocked", "レベル 2 のロックが解除\nされました！",
      "레벨 2 잠금 해제", ""}},
    {"like label", kTextFreeCoinLike, 0,
     {"按讚", "按讚", "按赞", "Like", "いいね！する", "좋아요", "Gefällt mir!"}},
    {"share label", kTextFreeCoinShare, 0, {"每日分享", "每日分享", "每日分享", "Share", "共有", "공유", "teilen"}},
    {"download label", kTextFreeCoinDownload, 0,
     {"下載", "下載", "下载", "Download", "ダウンロード", "다운로드", "Herunterladen"}},
    {"like reward", kMsgLikeReward, 0,
     {"粉絲團按讚, 恭喜獲得150金幣", "粉絲團按讚, 恭喜獲得150金幣", "粉丝团按赞, 恭喜获得150金币",
      "Like our Fan Page and receive 150 gold.", "フェイスブックページをいいね！して、150ゴールドゲット",
      "팔로잉 후 좋아요를 누르면 금화 150 지급", "Für eine Gefällt Mir gibt es gratis 150 Gold-Münzen"}},
    {"share reward", kMsgShareReward, 0,
     {"分享遊戲給朋友, 恭喜獲得50金幣", "分享遊戲給朋友, 恭喜獲得50金幣", "分享游戏给朋友, 恭喜获得50金币",
      "You have received 50 coins for share on Facebook.", "フェイスブックページをいいね！して、50ゴールドゲット",
      "공유 금화 50 지급", "Für eine Gefällt Mir gibt es gratis 50 Gold-Münzen"}},
    {"download reward", kMsgDownloadReward, 0,
     {"下載{name}, 恭喜獲得150金幣", "下載{name}, 恭喜獲得150金幣", "下载{name}, 恭喜获得150金币",
      "You have received 150 coins for download {name}.", "[{name}]をダウンロードして、150ゴールドゲット",
      "[{name}]다운로드 시 금화 150 지급", "Lade Dir [{name}] herunter und erhalte 150 Gold-Münzen gratis"}},
    {"download reward, no full stop", kMsgDownloadRewardNoStop, 0,
     {"下載{name}, 恭喜獲得150金幣", "下載{name}, 恭喜獲得150金幣", "下载{name}, 恭喜获得150金币",
      "You have received 150 coins for download {name}", "[{name}]をダウンロードして、150ゴールドゲット",
      "[{name}]다운로드 시 금화 150 지급", "Lade Dir [{name}] herunter und erhalte 150 Gold-Münzen gratis"}},
    {"achievement 0", kTextAchievements[0], 50,
     {"答對50首歌曲", "答對50首歌曲", "答对50首歌曲", "Answer 50 songs", "Answer 50 songs", "Answer 50 songs", ""}},
    {"achievement 1", kTextAchievements[1], 5,
     {"答對5個團體", "答對5個團體", "答对5个团体", "Answer 5 groups", "Answer 5 groups", "Answer 5 groups", ""}},
    {"achievement 2", kTextAchievements[2], 5,
     {"答對5首Veska歌曲(成員有參與)", "答對5首Veska歌曲(成員有參與)", "答对5首Veska歌曲(成员有参与)",
      "Answer 5 songs of Veska(solo&subgroup)", "Answer 5 songs of Veska(solo&subgroup)",
      "Answer 5 songs of Veska(solo&subgroup)", ""}},
    {"achievement 3", kTextAchievements[3], 5,
     {"答對5首Quor歌曲(成員有參與)", "答對5首Quor歌曲(成員有參與)", "答对5首Quor歌曲(成员有参与)",
      "Answer 5 songs of Quor(solo&subgroup)", "Answer 5 songs of Quor(solo&subgroup)",
      "Answer 5 songs of Quor(solo&subgroup)", ""}},
    {"achievement 4", kTextAchievements[4], 5,
     {"答對5首Drin歌曲(成員有參與)", "答對5首Drin歌曲(成員有參與)", "答对5首Drin歌曲(成員有參與)",
      "Answer 5 songs of Drin(solo&subgroup)", "Answer 5 songs of Drin(solo&subgroup)",
      "Answer 5 songs of Drin(solo&subgroup)", ""}},
    {"achievement 5", kTextAchievements[5], 9,
     {"答對9名Veska成員", "答對9名Veska成員", "答对9名Veska成员", "Answer 9 members of Veska",
      "Answer 9 members of Veska", "Answer 9 members of Veska", ""}},
    {"achievement 6", kTextAchievements[6], 4,
     {"答對4名Pell成員", "答對4名Pell成員", "答对4名Pell成员", "Answer 4 members of Pell", "Answer 4 members of Pell",
      "Answer 4 members of Pell", ""}},
    {"achievement 7", kTextAchievements[7], 5,
     {"答對5名Quor成員", "答對5名Quor成員", "答对5名Quor成员", "Answer 5 members of Quor", "Answer 5 members of Quor",
      "Answer 5 members of Quor", ""}},
    {"achievement 8", kTextAchievements[8], 7,
     {"答對7名MirelZuno的成員", "答對7名MirelZuno的成員", "答对7名MirelZuno的成员",
      "Answer 7 members of Zuno(Mirel 1)", "Answer 7 members of Zuno(Mirel 1)", "Answer 7 members of Zuno(Mirel 1)",
      ""}},
    {"achievement 9", kTextAchievements[9], 30,
     {"完成關卡1共30題", "完成關卡1共30題", "完成关卡1共30题", "Answer 30 questions to complete Level 1",
      "Answer 30 questions to complete Level 1", "Answer 30 questions to complete Level 1", ""}},
    {"achievement 16", kTextAchievements[16], 30,
     {"完成關卡8共30題", "完成關卡8共30題", "完成关卡8共30题", "Answer 30 questions to complete Level 8",
      "Answer 30 questions to complete Level 8", "Answer 30 questions to complete Level 8", ""}},
};
// clang-format on

// Every table of our own texts.
std::vector<const MessageTable*> ownTables() {
    // The tables named here are listed by hand. A new one that is left out is simply not checked
    // by the test that walks this list.
    std::vector<const MessageTable*> out = {
        &kTextSaveWarning,
        &kTextMessageBoxOk,
        &kMsgSaveRepairedNoneKept,
        &kMsgSaveRepairedOneKept,
        &kMsgSaveRepairedSomeKept,
        &kMsgSaveRepairedSomeKeptSomeLost,
        &kMsgOpenInAnotherTab,
        &kMsgNoBrowserStorage,
        &kMsgBrowserSaveDamaged,
        &kTextAdBadge,
        &kTextAdBanner,
        &kTextAdFullScreen,
        &kTextAdVideo,
        &kPageLoading,
        &kPageNeedsJavaScript,
        &kPageNoWebAssembly,
        &kPageStopped,
        &kPageWaitingForNetwork,
    };
    // Host texts are taken from their own array, so a row added there is covered without a change
    // here.
    for (const HostTextRow& row : kHostTexts) out.push_back(row.table);
    return out;
}

// Pins the wording character by character, odd spacing and punctuation included. A language
// without a row must come back empty and not borrow another language's text, which is why the
// English sentences that do appear under JP, KO or DE are spelled out in their columns.
TEST(FixedTexts, EachLanguageReadsExactlyItsRowAndALanguageWithoutOneReadsNothing) {
    for (const Fixed& f : kFixed) {
        for (size_t i = 0; i < kLanguageCodes.size(); ++i) {
            SCOPED_TRACE(std::string(f.name) + " in " + std::string(kLanguageCodes[i]));
            // Only the number is filled in at this step. The purchase table with 945 and KO gives
            // "금화 945 지급", while the download rewards keep their {name} mark as it stands.
            EXPECT_EQ(messageText(f.table, kLanguageCodes[i], f.n), f.texts[i]);
        }
        // A code outside the seven must read nothing as well, with no default language to fall
        // back on.
        EXPECT_EQ(messageText(f.table, "NONE", f.n), "") << f.name;
    }
}

// Covers achievementDescription, which shares its fixed wording with kTextAchievements but adds
// German, where that table reads nothing.
TEST(FixedTexts, AchievementRowsReadTheFixedTextsAndGermanReadsOurs) {
    // Korean has no wording of its own here and shows the English sentence. Of its two numbers
    // only the 7 is the argument; the 1 belongs to the text.
    EXPECT_EQ(achievementDescription(8, "KO", 7), "Answer 7 members of Zuno(Mirel 1)");
    // The expected text mixes simplified and traditional characters just as the kFixed row does,
    // so it must not be tidied. Passing 10 where that row passes 5 shows that the count comes from
    // the argument.
    EXPECT_EQ(achievementDescription(4, "CN", 10), "答对10首Drin歌曲(成員有參與)");
    // The same table read through messageText gives an empty string for DE, as the first row of
    // achievements in kFixed expects.
    EXPECT_EQ(achievementDescription(0, "DE", 50), "Errate 50 Songs");
    // Walks every achievement, which also reaches indexes 10 to 15 that have no row in kFixed. The
    // exact German wording is left open; it must exist and carry the number.
    for (size_t i = 0; i < kAchievementCount; ++i) {
        SCOPED_TRACE(i);
        const std::string german = achievementDescription(i, "DE", 30);
        EXPECT_FALSE(german.empty());
        EXPECT_NE(german.find("30"), std::string::npos) << german;
        EXPECT_EQ(achievementDescription(i, "JP", 30), achievementDescription(i, "EN", 30));
    }
    // The count itself is the first index past the end and must give an empty text.
    EXPECT_EQ(achievementDescription(kAchievementCount, "EN", 30), "");
}

TEST(OwnTexts, EveryTableSpeaksAllSevenLanguagesAndNoneRepeatsAFixedText) {
    // Collects the raw rows, before any number is filled in, so that they compare directly with
    // the raw rows of our own tables below. A fixed table is guarded against repetition once it
    // has a row in kFixed.
    std::vector<std::string> fixed;
    for (const Fixed& f : kFixed)
        for (const MessageRow& row : f.table) fixed.emplace_back(row.text);
    for (const MessageTable* table : ownTables()) {
        // The tables carry no name, so a failure is labelled with the table's English text.
        SCOPED_TRACE(std::string(messageText(*table, "EN")));
        size_t rows = 0;
        for (const MessageRow& row : *table) {
            ++rows;
            EXPECT_TRUE(isLanguageCode(row.code)) << row.code;
            EXPECT_FALSE(row.text.empty()) << row.code;
            EXPECT_EQ(std::find(fixed.begin(), fixed.end(), row.text), fixed.end()) << row.text;
        }
        // Works together with the next check: exactly as many rows as codes, and a text found for
        // each code, leaves no room for a language listed twice or left out.
        EXPECT_EQ(rows, kLanguageCodes.size());
        for (std::string_view code : kLanguageCodes) EXPECT_FALSE(messageText(*table, code).empty()) << code;
    }
    EXPECT_EQ(hostText("notice.storePage", "Alder"), "Would open the store page of Alder");
    // An unknown key gives an empty text, even with a name to fill in.
    EXPECT_EQ(hostText("notice.unknown", "Alder"), "");
}

// English is compared word for word. The other languages are held to the rules that any
// translation must keep: the counts are told, no mark is left unfilled and no path shows.
TEST(OwnTexts, ADamagedSaveSaysHowMuchWasKeptAndThatTheRestIsLost) {
    struct Case {
        int kept;
        int lost;  // as far as the store can tell; 0 when it cannot
        const char* english;
    };
    // One case for each shape of the message: nothing kept, a single item in the singular, several
    // kept with an unknown loss, and several kept with a counted loss.
    const Case cases[] = {
        {0, 0,
         "Your saved progress was damaged and none of it could be read. All of it is lost, and the game "
         "starts from the beginning."},
        {1, 0,
         "Your saved progress was damaged. Only 1 saved item (a cleared quest, your coins or a setting) "
         "could still be read and is kept. Anything else it held could not be read and is lost."},
        {14, 0,
         "Your saved progress was damaged. 14 saved items (cleared quests, coins, settings) could still be "
         "read and are kept. Anything else it held could not be read and is lost."},
        {249, 2,
         "Your saved progress was damaged. 249 saved items (cleared quests, coins, settings) could still "
         "be read and are kept; 2 could not be read and are lost."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        EXPECT_EQ(saveRepairedText("EN", c.kept, c.lost), c.english);
        for (std::string_view code : kLanguageCodes) {
            const std::string text = saveRepairedText(code, c.kept, c.lost);
            // Stops the test here, because an empty text would pass the searches for '{' and '/'
            // below without proving anything.
            ASSERT_FALSE(text.empty()) << code;
            // The numbers are told where there are some; "0 kept" is never said as if it were a repair.
            EXPECT_EQ(text.find(std::to_string(c.kept)) != std::string::npos, c.kept > 0)
                << code << ": " << text;
            if (c.lost > 0) {
                EXPECT_NE(text.find(std::to_string(c.lost)), std::string::npos) << code << ": " << text;
            }
            // A brace left in the text would mean a placeholder that was never filled.
            EXPECT_EQ(text.find('{'), std::string::npos) << code << ": " << text;
            // The slash stands for any path, so a translation may not use one as punctuation
            // either.
            EXPECT_EQ(text.find('/'), std::string::npos) << code << ": " << text;
        }
    }
}

// Runs the whole way from a broken file on disk to the message box: the store repairs it on
// opening, the repair is reported, and the box and the log are then compared.
TEST(OwnTexts, AStoreFoundDamagedAtStartIsToldInThePlayersLanguageWithoutItsPath) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lumo-damaged-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same id may have left, so the store meets only the file
    // written below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // One repeated byte has no SQLite header, so nothing can be recovered from it. The unnamed
    // stream closes at the end of this statement, which puts the bytes on disk before the harness
    // opens the folder.
    std::ofstream(folder / "progress.db", std::ios::binary) << std::string(8192, '\x5a');
    {
        test::HarnessOptions options;
        options.useAssetRoot = false;
        // The harness is given "ja" while the tables use "JP", so the expected title and text also
        // prove that the one is turned into the other.
        options.language = "ja";
        options.dataFolder = folder.string();
        test::HeadlessHarness harness(options);
        // GameData is a single shared instance, so state from tests that ran earlier in this
        // process has to be cleared.
        GameData::getInstance()->resetRunState();
        installEngineTexts();
        // The cast is to a reference, so a harness with another kind of store throws and fails the
        // test instead of yielding a null pointer.
        const auto& repair = dynamic_cast<engine::SqliteKeyValueStore&>(harness.store()).repair();
        // Must hold before the repair is dereferenced below.
        ASSERT_TRUE(repair.has_value());
        EXPECT_EQ(repair->rowsKept, 0);
        showSaveRepaired(repair->rowsKept);  // what the desktop app does after the launch
        harness.step();
        // Exactly one box: none would make the index below invalid, and a second would mean the
        // player is told twice.
        ASSERT_EQ(harness.messageBoxes().size(), 1u);
        EXPECT_EQ(harness.messageBoxes()[0].text, messageText(kMsgSaveRepairedNoneKept, "JP"));
        EXPECT_EQ(harness.messageBoxes()[0].title, "メッセージ");
        EXPECT_EQ(harness.messageBoxes()[0].text.find(".corrupt"), std::string::npos);
        EXPECT_TRUE(harness.logged(repair->movedTo)) << "the log keeps where the damaged file went";
    }
    // Comes after the inner block, whose end destroys the harness, so the folder is removed only
    // once the harness is gone.
    std::filesystem::remove_all(folder);
}

}  // namespace
