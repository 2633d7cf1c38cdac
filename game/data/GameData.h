#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/KeyValueStore.h"
#include "game/data/AchievementKinds.h"

class HCSVFile;

// Decimal text of an int: no padding, "-" for negatives.
std::string Convert2String(int value);
// Reads an int as a formatted stream extraction does: leading white space skipped, optional sign,
// digits up to the first non-digit. Text with no number gives 0; a number beyond the int range gives
// INT_MAX or INT_MIN. True when a number was read.
bool convertFromString(int& value, const std::string& text);

// The player's progress (coins, cleared quests, announced unlocks, music and sound switches, in the
// Director's key-value store) and the run's choices handed between scenes. Main thread only. Every
// write is flushed at once, unless a ProgressBatch is open: then its writes reach the disk together.
class GameData {
public:
    // Made on first use, kept until the process ends (never destroyed before it).
    static GameData* getInstance();

    // ---- run-only fields, read and written directly by the scenes
    int isLogoShown = 0;                // 1 once the start scene showed the logo in this run
    int isUpdateChecked = 0;            // 1 once the start scene asked the host for a newer version
    bool isCoinChanged = false;         // raised by every coin change; per-frame updates refresh and clear it
    std::string languageCode = "NONE";  // "TW" "HK" "CN" "EN" "JP" "KO" "DE"; "NONE" until chosen
    int isMusicOn = 1;                  // last value read or written for "isMusicOn"
    int isSoundOn = 1;                  // last value read or written for "isSoundOn"
    int currentStage = 1;               // 1-based stage being shown or played
    int currentQuest = 1;               // 1..30 within currentStage; 1 until a scene sets it
    int achievementCount = kAchievementCount;  // number of achievement kinds
    // The quest and stage tables of the last getAchievementData call (null before the first); copies
    // of the current language's tables (ContentTables), sharing their cells.
    std::unique_ptr<HCSVFile> questDataFile;
    std::unique_ptr<HCSVFile> stageDataFile;

    // Puts the run-only fields back to their initial values (a test driver runs several games in one
    // process). The store is not touched.
    void resetRunState();

    // ---- keys
    static constexpr const char* kCoinKey = "iUserCoin";   // Base64(Base64(decimal)); absent = 200
    static constexpr const char* kMusicKey = "isMusicOn";  // int, default 1
    static constexpr const char* kSoundKey = "isSoundOn";  // int, default 1
    static constexpr int kStartingCoins = 200;
    // mode + decimal(stage * 100) + decimal(quest): "Normal2005", "Normal10012"; int, 1 = cleared.
    static std::string questClearKey(std::string_view mode, int stage, int quest);
    // "isStage" + mode + decimal(stage) + "Unlock": int, 1 = the unlock was announced.
    static std::string stageUnlockKey(std::string_view mode, int stage);

    // ---- coins
    // The stored balance; a stored negative one reads as 0.
    [[nodiscard]] int getUserCoin() const;
    // Adds diff (signed); the balance stays within 0..INT_MAX. Writes, flushes, raises isCoinChanged.
    void setUserCoinDiff(int diff);

    // ---- quests and stages
    void setStageQuestClear(const std::string& mode, int stage, int quest);
    // 1 when the stored value is 1, else 0 (a tampered value counts as not cleared).
    [[nodiscard]] int getIsStageQuestClear(const std::string& mode, int stage, int quest) const;
    // 0 the first time it is asked for this stage (and marks it), 1 afterwards.
    int isStageUnlock(const std::string& mode, int stage);
    // Cleared quests of one stage (0..30), and of stages 1..stages.
    [[nodiscard]] int clearedInStage(int stage) const;
    [[nodiscard]] int clearedInStages(int stages) const;

    // Sets the int `key` to 1 (a tier claimed, an offer paid, a quest cleared) and adds `coins`, in
    // one transaction: the mark never reaches the disk without its coins, nor the coins without it.
    void markPaidAndAddCoins(const std::string& key, int coins);

    // ---- switches (the audio engine is not touched here)
    int getIsMusicOn();
    void setIsMusicOn(int on);
    int getIsSoundOn();
    void setIsSoundOn(int on);

    // Adds, for every cleared quest, one per tag cell of its first quest row to the counter of that
    // tag (songs, groups, veska_s, quor_s, drin_s, veska_m, pell_m, quor_m, zuno_m, level1..level8).
    // Only adds: callers zero the counters first. Counts every quest once for a language and store;
    // after that the counts follow setStageQuestClear (a clear key written into the store behind
    // GameData's back is not seen until resetRunState).
    void getAchievementData(int& c1, int& c2, int& c3, int& c4, int& c5, int& c6, int& c7, int& c8, int& c9,
                            int& c10, int& c11, int& c12, int& c13, int& c14, int& c15, int& c16, int& c17);
    void getAchievementData(std::array<int, kAchievementCount>& counters);

    // True when the host reports a network.
    bool isNetWork();

    // Keeps the progress writes made while it lives in one transaction, so a clear and its reward, or
    // a paid tier and its coins, reach the disk together or not at all. Nests.
    class ProgressBatch {
    public:
        ProgressBatch();
        ~ProgressBatch();
        ProgressBatch(const ProgressBatch&) = delete;
        ProgressBatch& operator=(const ProgressBatch&) = delete;

    private:
        engine::KeyValueStore::FlushGroup group_;
    };

    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;
    ~GameData();

private:
    GameData();
    // Flushes; the debug line saying what is now on disk follows the flush that wrote it.
    void flushAndReport(std::string line);
    [[nodiscard]] bool countersFollowStore() const;
    std::vector<std::string> heldReports_;
    // The achievement counters, counted in full once for a language and a store, then moved by
    // every clear that setStageQuestClear makes.
    std::array<int, kAchievementCount> counters_{};
    // Clears by stage (index s - 1), counted with the counters and kept as they are: past 100
    // stages the sums over every stage come from them instead of 30 lookups a stage.
    std::vector<int> clearsByStage_;
    bool countersValid_ = false;
    std::string countersCode_;
    const engine::KeyValueStore* countersStore_ = nullptr;  // only compared
};
