#include "game/data/GameData.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/AchievementKinds.h"
#include "game/data/Base64.h"
#include "game/data/ContentFiles.h"
#include "game/data/ContentTables.h"
#include "game/data/HCSVFile.h"

namespace {

engine::KeyValueStore& store() {
    return engine::Director::getInstance().store();
}

// Appends the decimal text of v without allocating.
void appendDecimal(std::string& out, long long v) {
    // The longest 64-bit value takes 20 characters with its sign. to_chars writes no terminator,
    // so the length comes from result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string Convert2String(int value) {
    std::string text;
    appendDecimal(text, value);
    return text;
}

bool convertFromString(int& value, const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
        // The output is overwritten on failure too, so a caller cannot keep a default in it.
        value = 0;
        return false;
    }
    long long magnitude = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Clamping after each digit keeps the next multiplication far from overflow, however long
        // the text. The limit is one above INT_MAX so that "-2147483648" still comes out exact,
        // while "99999999999" ends at 2147483648 and is cut to INT_MAX below.
        if (magnitude > static_cast<long long>(INT_MAX) + 1) magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    // As a stream does on overflow: the nearest limit.
    if (signedValue > INT_MAX)
        value = INT_MAX;
    else if (signedValue < INT_MIN)
        value = INT_MIN;
    else
        value = static_cast<int>(signedValue);
    return true;
}

GameData* GameData::getInstance() {
    // Never destroyed: a host thread may end the process (System.exit) while the main thread still
    // credits a purchase, and the static destructors would run under it on the exiting thread.
    static GameData* const instance = new GameData();
    return instance;
}

GameData::GameData() = default;
GameData::~GameData() = default;

void GameData::resetRunState() {
    isLogoShown = 0;
    isUpdateChecked = 0;
    isCoinChanged = false;
    languageCode = "NONE";
    isMusicOn = 1;
    isSoundOn = 1;
    currentStage = 1;
    currentQuest = 1;
    achievementCount = kAchievementCount;
    questDataFile.reset();
    stageDataFile.reset();
    heldReports_.clear();
    // The next achievement request recounts from the store, which may hold other progress by then.
    countersValid_ = false;
    ContentTables::reset();
}

std::string GameData::questClearKey(std::string_view mode, int stage, int quest) {
    std::string key;
    key.reserve(mode.size() + 16);
    key += mode;
    // The two numbers are joined as text, not added: stage 2, quest 5 gives "200" then "5", so
    // 2005 rather than 205. getAchievementData builds the same key by hand, so a change here must
    // be made there as well.
    appendDecimal(key, static_cast<long long>(stage) * 100);
    appendDecimal(key, quest);
    return key;
}

std::string GameData::stageUnlockKey(std::string_view mode, int stage) {
    std::string key = "isStage";
    key += mode;
    appendDecimal(key, stage);
    key += "Unlock";
    return key;
}

int GameData::getUserCoin() const {
    // The value is encoded twice when written, so it is decoded twice here. An absent value, or
    // one that decodes to nothing, gives the starting coins; text that decodes but holds no number
    // gives 0.
    std::string text = parseData(parseData(store().getString(kCoinKey, "")));
    if (text.empty()) return kStartingCoins;
    int coins = 0;
    convertFromString(coins, text);
    // A balance is never below 0; a stored negative one (a tampered file) reads as none.
    return coins < 0 ? 0 : coins;
}

void GameData::setUserCoinDiff(int diff) {
    // In 64 bits so that a large credit saturates instead of wrapping into a wrong balance.
    long long balance = static_cast<long long>(getUserCoin()) + diff;
    // Spending more than the balance is not refused: 50 coins with a diff of -80 store 0. A caller
    // that must refuse has to compare with getUserCoin first.
    if (balance <= 0) balance = 0;
    if (balance > INT_MAX) balance = INT_MAX;
    const std::string once = saveData(Convert2String(static_cast<int>(balance)));
    store().setString(kCoinKey, saveData(once));
    flushAndReport("progress: coins " + std::to_string(balance) + " stored");
    isCoinChanged = true;
}

void GameData::setStageQuestClear(const std::string& mode, int stage, int quest) {
    const std::string key = questClearKey(mode, stage, quest);
    const bool first = store().getInt(key, 0) != 1;
    store().setInt(key, 1);
    flushAndReport("progress: " + key + " cleared, stored");
    // The counters follow the clear instead of a recount over every quest.
    if (first && mode == ContentFiles::kMode && countersFollowStore() && quest >= 1 &&
        quest <= ContentFiles::kQuestsPerStage && stage >= 1 &&
        stage <= ContentTables::of(languageCode).stageCount()) {
        for (const int8_t k :
             ContentTables::of(languageCode).tagKinds(ContentFiles::globalQuest(stage, quest)))
            ++counters_[static_cast<size_t>(k)];
        if (static_cast<size_t>(stage) <= clearsByStage_.size())
            ++clearsByStage_[static_cast<size_t>(stage - 1)];
    }
}

bool GameData::countersFollowStore() const {
    // After a change of language or store the old counts stay in place but no longer match, and
    // the next achievement request replaces them.
    return countersValid_ && countersCode_ == languageCode && countersStore_ == &store();
}

// Only after the flush returned: the line tells a crash test what it may expect to find on disk.
void GameData::flushAndReport(std::string line) {
    // A flush that fails without being held logs nothing, so no line claims progress that was not
    // written.
    if (store().flush()) {
        engine::log("%s", line.c_str());
    } else if (store().isFlushHeld()) {
        heldReports_.push_back(std::move(line));
    }
}

GameData::ProgressBatch::ProgressBatch() : group_(store()) {}

GameData::ProgressBatch::~ProgressBatch() {
    // Closed by hand rather than left to the member's destructor, because the result decides what
    // happens to the queued lines.
    const bool written = group_.close();
    if (store().isFlushHeld()) return;  // an outer batch writes, and reports, later
    GameData& data = *getInstance();
    if (written)
        for (const std::string& line : data.heldReports_) engine::log("%s", line.c_str());
    // Emptied after a failed write too, or the lines would come out with a later batch that did
    // not write them.
    data.heldReports_.clear();
}

int GameData::getIsStageQuestClear(const std::string& mode, int stage, int quest) const {
    // Anything but 1 (a tampered file) is not cleared, so sums of clears stay counts.
    return store().getInt(questClearKey(mode, stage, quest), 0) == 1 ? 1 : 0;
}

int GameData::isStageUnlock(const std::string& mode, int stage) {
    const std::string key = stageUnlockKey(mode, stage);
    const int announced = store().getInt(key, 0);
    // A stored value other than 0 is returned as it is and not rewritten.
    if (announced == 0) {
        store().setInt(key, 1);
        store().flush();
    }
    return announced;
}

namespace {

// getIsStageQuestClear over the stage's 30 quests, its keys made in one buffer: a pack of 1,000
// stages reads 30,000 of them for the stage list and the result dialog.
int clearedWith(const engine::KeyValueStore& kv, std::string& key, int stage) {
    key.assign(ContentFiles::kMode);
    appendDecimal(key, static_cast<long long>(stage) * 100);
    const size_t stem = key.size();
    int cleared = 0;
    for (int q = 1; q <= ContentFiles::kQuestsPerStage; ++q) {
        key.resize(stem);
        appendDecimal(key, q);
        cleared += kv.getInt(key, 0) == 1;
    }
    return cleared;
}

}  // namespace

int GameData::clearedInStage(int stage) const {
    std::string key;
    return clearedWith(store(), key, stage);
}

int GameData::clearedInStages(int stages) const {
    // A stage file of up to 100 stages is read afresh; a longer one (30,000 lookups at 1,000
    // stages) is summed from the kept counts while they follow the store.
    if (stages > 100 && countersFollowStore() && clearsByStage_.size() >= static_cast<size_t>(stages)) {
        int cleared = 0;
        for (int s = 0; s < stages; ++s) cleared += clearsByStage_[static_cast<size_t>(s)];
        return cleared;
    }
    const engine::KeyValueStore& kv = store();
    std::string key;
    key.reserve(32);
    int cleared = 0;
    for (int s = 1; s <= stages; ++s) cleared += clearedWith(kv, key, s);
    return cleared;
}

void GameData::markPaidAndAddCoins(const std::string& key, int coins) {
    // A clear marked here rather than by setStageQuestClear is counted afresh next time; a claim or
    // an offer paid (keys that are no clears) leaves the counts as they are.
    const bool clearKey =
        key.compare(0, std::string_view(ContentFiles::kMode).size(), ContentFiles::kMode) == 0;
    if (clearKey && store().getInt(key, 0) != 1) countersValid_ = false;
    ProgressBatch batch;
    store().setInt(key, 1);
    flushAndReport("progress: " + key + " paid, stored");
    setUserCoinDiff(coins);
}

int GameData::getIsMusicOn() {
    isMusicOn = store().getInt(kMusicKey, 1);
    return isMusicOn;
}

void GameData::setIsMusicOn(int on) {
    isMusicOn = on;
    store().setInt(kMusicKey, on);
    store().flush();
}

int GameData::getIsSoundOn() {
    isSoundOn = store().getInt(kSoundKey, 1);
    return isSoundOn;
}

void GameData::setIsSoundOn(int on) {
    isSoundOn = on;
    store().setInt(kSoundKey, on);
    store().flush();
}

void GameData::getAchievementData(int& c1, int& c2, int& c3, int& c4, int& c5, int& c6, int& c7, int& c8,
                                  int& c9, int& c10, int& c11, int& c12, int& c13, int& c14, int& c15,
                                  int& c16, int& c17) {
    // Starts at zero because the overload below adds to what it is given; the caller's own values
    // are then raised by the result.
    std::array<int, kAchievementCount> counters{};
    getAchievementData(counters);
    // The order has to match the counter indices, since position k receives counter k.
    int* const out[kAchievementCount] = {&c1,  &c2,  &c3,  &c4,  &c5,  &c6,  &c7,  &c8, &c9,
                                         &c10, &c11, &c12, &c13, &c14, &c15, &c16, &c17};
    for (size_t k = 0; k < counters.size(); ++k) *out[k] += counters[k];
}

void GameData::getAchievementData(std::array<int, kAchievementCount>& counters) {
    ContentTables& content = ContentTables::of(languageCode);
    questDataFile = std::make_unique<HCSVFile>(content.table(ContentFiles::kQuestFile));
    stageDataFile = std::make_unique<HCSVFile>(content.table(ContentFiles::kStageFile));

    if (!countersFollowStore()) {
        counters_.fill(0);
        const engine::KeyValueStore& kv = store();
        const std::string_view mode = ContentFiles::kMode;
        std::string key;
        key.reserve(32);
        const int stages = ContentFiles::stageCount(*stageDataFile);
        clearsByStage_.assign(static_cast<size_t>(stages), 0);
        for (int s = 1; s <= stages; ++s) {
            // The stage part of the key is shared by the stage's 30 quests.
            key.assign(mode);
            appendDecimal(key, static_cast<long long>(s) * 100);
            const size_t stem = key.size();
            for (int q = 1; q <= ContentFiles::kQuestsPerStage; ++q) {
                key.resize(stem);
                appendDecimal(key, q);
                if (kv.getInt(key, 0) != 1) continue;
                ++clearsByStage_[static_cast<size_t>(s - 1)];
                for (const int8_t k : content.tagKinds(ContentFiles::globalQuest(s, q)))
                    ++counters_[static_cast<size_t>(k)];
            }
        }
        countersValid_ = true;
        countersCode_ = languageCode;
        countersStore_ = &kv;
    }
    for (size_t k = 0; k < counters.size(); ++k) counters[k] += counters_[k];
}

bool GameData::isNetWork() {
    return SDKInterfaceJNI::getInstance()->CallJavaVoidBool("isNetwork");
}
