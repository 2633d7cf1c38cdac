/*
 * Tries out the test driver itself: starting the game, carrying a host call through to its result,
 * and finding and tapping nodes. Two tests turn the launch off and run a scene of their own, so
 * nothing else is on screen. Host work does not finish on a plain frame; it waits until the test
 * completes it. Lookups go through the running scene, so a scene must be running before they are
 * used.
 */
#include <gtest/gtest.h>

#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "tests/support/GameDriver.h"

namespace {

TEST(GameDriver, LaunchesTheGameOnTheRecordingHost) {
    test::GameDriver driver;
    ASSERT_NE(driver.runningScene(), nullptr);
    driver.step(5);
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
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
    // Drops calls recorded so far, so the final comparison sees this purchase alone.
    driver.host().clearCalls();
    engine::JavaMethodInfo info;
    // Goes through the bridge as game code would. The signature "()V" means no arguments and no
    // result, and a successful lookup hands over a class reference that the caller must delete.
    ASSERT_TRUE(
        driver.harness().bridge().getStaticMethodInfo(info, AppActivityClassName, "buy945Coins", "()V"));
    info.env->callStaticVoidMethod(info.classId, info.methodId);
    info.env->deleteLocalRef(info.classId);
    // A frame alone must not credit anything; the 945 coins and the message arrive with
    // completeHost().
    driver.step();
    EXPECT_EQ(data->getUserCoin(), before);
    driver.completeHost();
    EXPECT_EQ(data->getUserCoin(), before + 945);
    ASSERT_EQ(driver.messageBoxes().size(), 1u);
    EXPECT_EQ(driver.messageBoxes()[0].text, "Received 945 coins");
    EXPECT_EQ(driver.hostCalls(), std::vector<std::string>{"buy945Coins"});
}

// A screen of two buttons, a shown label, and a hidden panel holding a sprite and a label.
TEST(GameDriver, FindsAndTapsWhatThePlayerSeesByTypeNameAndPicture) {
    test::GameDriverOptions options;
    options.launch = false;
    test::GameDriver driver(options);
    constexpr const char* kBack = "images/GameScene/BackBtn.png";
    constexpr const char* kCoins = "images/StageScene/MoneyBg.png";
    std::vector<std::string> pressed;
    auto* back = engine::ImageButton::create(kBack, kBack, [&](engine::Ref*) { pressed.push_back("back"); });
    back->setName("back");
    back->setPosition(100, 1000);
    auto* coins =
        engine::ImageButton::create(kCoins, kCoins, [&](engine::Ref*) { pressed.push_back("coins"); });
    coins->setPosition(500, 1000);
    auto* scene = engine::Scene::create();
    scene->addChild(engine::Menu::create({back, coins}));
    scene->addChild(engine::Label::createWithSystemFont("shown", "", 30));
    auto* panel = engine::Node::create();
    panel->setVisible(false);
    auto* picture = engine::Sprite::create(kCoins);
    panel->addChild(picture);
    panel->addChild(engine::Label::createWithSystemFont("hidden", "", 30));
    scene->addChild(panel);
    driver.runScene(scene);

    // With two buttons in the scene, the lookup by type returns the first in tree order.
    EXPECT_EQ(driver.find<engine::ImageButton>(), back);
    EXPECT_EQ(driver.find("back"), back);
    EXPECT_EQ(driver.button(kCoins), coins);
    // The sprite is found although its panel is hidden, and the button with the same picture is
    // not listed as a sprite.
    EXPECT_EQ(driver.sprites(kCoins), std::vector<engine::Sprite*>{picture});
    EXPECT_EQ(driver.withPicture(kCoins), coins) << "a button before a sprite";
    EXPECT_EQ(test::centre(coins), engine::Vec2(500, 1000));
    EXPECT_TRUE(driver.showsLabel("shown"));
    EXPECT_FALSE(driver.showsLabel("hidden"));
    std::vector<engine::Sprite*> shown, all;
    test::collect(scene, shown, test::Hidden::Skipped);
    // Without the third argument hidden nodes are collected too, which is why the picture is in
    // this list and missing from the other.
    test::collect(scene, all);
    EXPECT_EQ(std::find(shown.begin(), shown.end(), picture), shown.end());
    EXPECT_NE(std::find(all.begin(), all.end(), picture), all.end());

    driver.tapNamed("back");
    driver.tapPicture(kCoins);
    EXPECT_EQ(pressed, (std::vector<std::string>{"back", "coins"}));
}

}  // namespace
