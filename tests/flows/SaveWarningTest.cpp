// The disk fills during play: what the player gains stays in memory, a warning over the scene says
// that progress is not being saved, and once there is room again a retry writes it and the warning goes.
// A purchase is not credited meanwhile: the host keeps it and delivers it again once it can be stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/Base64.h"
#include "game/data/GameData.h"
#include "game/data/OwnTexts.h"
#include "tests/support/GameDriver.h"

namespace fs = std::filesystem;

namespace {

// The coin value on disk, read past the game.
std::string coinsOnDisk(const std::string& folder) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2((folder + "/progress.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT v FROM kv WHERE k = 'iUserCoin'", -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return parseData(parseData(value));
}

// The warning in the words of `code`, shown over the scene.
bool warningShown(const test::GameDriver& driver, const char* code = "EN") {
    const auto texts = driver.labelTexts();
    return std::find(texts.begin(), texts.end(), messageText(kTextSaveWarning, code)) != texts.end();
}

TEST(SaveWarningTest, AFullDiskIsShownUntilTheProgressIsSavedAgain) {
    test::GameDriverOptions options;
    options.launch = false;
    test::GameDriver driver(options);
    driver.runScene(engine::Scene::create());
    GameData* data = GameData::getInstance();
    data->languageCode = "EN";
    const std::string folder = driver.harness().dataFolder();
    driver.step(2);
    EXPECT_FALSE(warningShown(driver));

    // No file of this process may grow any more: the write-ahead log cannot take another frame.
    signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto walSize = static_cast<rlim_t>(fs::file_size(folder + "/progress.db-wal"));
    const rlimit full{walSize, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);

    engine::JavaMethodInfo info;
    ASSERT_TRUE(
        driver.harness().bridge().getStaticMethodInfo(info, AppActivityClassName, "buy300Coins", "()V"));
    info.env->callStaticVoidMethod(info.classId, info.methodId);
    info.env->deleteLocalRef(info.classId);
    driver.completeHost();
    EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins);
    EXPECT_TRUE(driver.harness().logged("host: the game could not store the credit of 300 coins"));
    EXPECT_EQ(driver.host().undeliveredCoins(), 300);

    // A first clear and its reward, as the result dialog pays it, cannot reach the disk.
    data->markPaidAndAddCoins(GameData::questClearKey("Normal", 1, 1), 5);
    driver.step();
    EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins + 5);
    EXPECT_TRUE(warningShown(driver));
    EXPECT_EQ(coinsOnDisk(folder), "");
    // Retries while the disk stays full keep the warning, which follows a change of language.
    driver.advance(engine::Director::kSaveRetrySeconds * 2);
    EXPECT_TRUE(warningShown(driver));
    data->languageCode = "KO";
    driver.step();
    EXPECT_TRUE(warningShown(driver, "KO"));
    EXPECT_FALSE(warningShown(driver, "EN"));

    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    driver.advance(engine::Director::kSaveRetrySeconds + 0.1f);
    EXPECT_FALSE(warningShown(driver));
    EXPECT_EQ(coinsOnDisk(folder), std::to_string(GameData::kStartingCoins + 5));
    EXPECT_TRUE(driver.harness().logged("progress: saving works again"));
    // The host's next delivery is stored, then credited.
    driver.host().advance(60);
    driver.step();
    EXPECT_EQ(driver.host().undeliveredCoins(), 0);
    EXPECT_EQ(data->getUserCoin(), GameData::kStartingCoins + 305);
    EXPECT_EQ(coinsOnDisk(folder), std::to_string(GameData::kStartingCoins + 305));
}

}  // namespace
