#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "tests/support/GameDriver.h"

namespace {

TEST(GameDriver, LaunchesTheGameOnTheRecordingHost) {
    test::GameDriver driver;
    ASSERT_NE(driver.runningScene(), nullptr);
    driver.step(5);
    EXPECT_TRUE(driver.errors().empty()) << driver.errors().front();
}

TEST(GameDriver, APurchaseThroughTheHostIsCreditedAfterItCompletes) {
    test::GameDriverOptions options;
    options.launch = false;
    test::GameDriver driver(options);
    driver.runScene(engine::Scene::create());
    GameData* data = GameData::getInstance();
    data->languageCode = "EN";
    int before = data->getUserCoin();
    driver.host().clearCalls();
    engine::JavaMethodInfo info;
    ASSERT_TRUE(
        driver.harness().bridge().getStaticMethodInfo(info, AppActivityClassName, "buy945Coins", "()V"));
    info.env->callStaticVoidMethod(info.classId, info.methodId);
    info.env->deleteLocalRef(info.classId);
    driver.step();
    EXPECT_EQ(data->getUserCoin(), before);
    driver.completeHost();
    EXPECT_EQ(data->getUserCoin(), before + 945);
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_EQ(driver.messageBoxes()[0].text, "Received 945 coins");
    EXPECT_EQ(driver.hostCalls(), std::vector<std::string>{"buy945Coins"});
}

}  // namespace
