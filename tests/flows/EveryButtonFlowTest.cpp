// Every button of the rewards and settings dialogs, and the buttons that open them, tapped in every
// language: each does what it should and nothing logs an error (a missing picture, layout or node).

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/ScrollView.h"
#include "game/data/Language.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/quiz/GameScene.h"
#include "game/rewards/AchievementLayer.h"
#include "game/rewards/FreeCoinLayer.h"
#include "game/rewards/MoreGameLayer.h"
#include "game/rewards/ShopLayer.h"
#include "game/settings/SettingLayer.h"
#include "game/ui/TopBar.h"
#include "tests/scenes/RewardsFixture.h"

namespace {

constexpr float W = 720, H = 1136;
engine::Vec2 shopPack(int i) {
    return {W / 2 + 2, H / 2 + 373 - 113.0f * i};
}
const engine::Vec2 kShopClose{W / 2 + 7, H / 2 - 295};
engine::Vec2 panelButton(int k) {
    return {W / 2 - 272 + 137.0f * k, H / 2 - 494};
}
const engine::Vec2 kFreeClose{W / 2 + 267, H / 2 + 481};
engine::Vec2 freeButton(int k) {
    return {W / 2, H / 2 + 369 - 114.0f * k};
}  // like, share, 5 downloads
const engine::Vec2 kAchievementClose{W / 2 + 319, H / 2 + 512};

void expectNoErrors(rewards::Game& game, const std::string& where) {
    for (const std::string& e : game.driver.errors()) ADD_FAILURE() << where << ": " << e;
    game.driver.harness().clearLog();
}

// Opens the shop from the coin box of the running scene, buys every pack, closes it.
void everyShopButton(rewards::Game& game, int z, const std::string& where) {
    const int coins = game.coins();
    game.driver.tap(TopBar::kCoinBox);
    ShopLayer* shop = game.find<ShopLayer>();
    ASSERT_NE(shop, nullptr) << where;
    EXPECT_EQ(shop->localZOrder(), z) << where;
    game.driver.host().clearCalls();
    for (int i = 0; i < 6; ++i) game.driver.tap(shopPack(i));
    EXPECT_EQ(game.driver.hostCalls(),
              (std::vector<std::string>{"buy300Coins", "buy945Coins", "buy1725Coins", "buy3750Coins",
                                        "buy13500Coins", "buy60000Coins"}))
        << where;
    game.driver.tap(kShopClose);
    EXPECT_EQ(game.find<ShopLayer>(), nullptr) << where;
    game.driver.completeHost();
    game.driver.step();
    EXPECT_EQ(game.coins(), coins + 300 + 945 + 1725 + 3750 + 13500 + 60000) << where;
    expectNoErrors(game, where);
}

class EveryButton : public testing::TestWithParam<std::string_view> {};

TEST_P(EveryButton, StartScenePanelFreeCoinsAndSettings) {
    const std::string code(GetParam());
    host::DesktopHostOptions host;
    host.installed = {"Rowan", "Alder"};
    rewards::Game game(code, rewards::options(host));
    game.driver.runScene(StartScene::createScene());
    game.driver.advance(1.6f);

    const char* panelCalls[4] = {"DownloadProjectAlder", "DownloadProjectBirch", "DownloadProjectMaple",
                                 "OpenMoreGame"};
    for (int k = 0; k < 4; ++k) {
        game.driver.tap(panelButton(k));
        EXPECT_EQ(game.calls(panelCalls[k]), 1u) << panelCalls[k];
    }
    game.driver.tap(panelButton(4));
    ASSERT_NE(game.find<FreeCoinLayer>(), nullptr);
    const char* freeCalls[7] = {"LikeOnFB",
                                "ShareOnAndroid",
                                "DownloadProjectAlder",
                                "DownloadProjectBirch",
                                "DownloadProjectCedar",
                                "DownloadProjectHazel",
                                "DownloadProjectMaple"};
    for (int k = 0; k < 7; ++k) game.driver.tap(freeButton(k));
    for (const char* call : freeCalls) EXPECT_GE(game.calls(call), 1u) << call;
    game.driver.tap(kFreeClose);
    game.driver.step();
    EXPECT_EQ(game.find<FreeCoinLayer>(), nullptr);
    EXPECT_EQ(game.coins(), 200 + 150 + 50 + 150 + 150);
    // Every language has its reward texts.
    EXPECT_EQ(game.boxes().size(), 4u);
    expectNoErrors(game, "free coins");

    game.tapNamed("setting_btn");
    game.driver.advance(1.1f);
    SettingLayer* settings = game.find<SettingLayer>();
    ASSERT_NE(settings, nullptr);
    for (const char* name : {"MusicOnBtn", "MusicOnBtn", "SoundOnBtn", "SoundOnBtn"})
        game.tap(settings->findByName(name));
    EXPECT_EQ(game.audio().musicVolume(), 1.0f);
    EXPECT_EQ(game.audio().effectsVolume(), 1.0f);
    for (const char* lang : {"TW", "CN", "EN", "KO", "JP"}) {
        game.tap(settings->findByName(lang));
        EXPECT_EQ(game.store().getString(kLanguageKey, ""), lang);
    }
    game.tap(settings->findByName("Btn_esc"));
    game.driver.step();
    EXPECT_EQ(game.find<SettingLayer>(), nullptr);
    EXPECT_NE(game.button("images/MoreGameLayer/share_BtnJP.png"), nullptr)
        << "the start scene rebuilt in JP";
    expectNoErrors(game, "settings");
}

TEST_P(EveryButton, ShopOnTheStageQuestAndGameScenes) {
    rewards::Game game{std::string(GetParam())};
    game.driver.runScene(StageScene::createScene());
    everyShopButton(game, 5, "stage scene");
    game.driver.runScene(QuestScene::createScene());
    everyShopButton(game, 5, "quest scene");
    game.driver.runScene(GameScene::createScene());
    everyShopButton(game, 3, "game scene");
}

TEST_P(EveryButton, AchievementsEveryRowThenClose) {
    rewards::Game game{std::string(GetParam())};
    // Enough clears that some rows can be claimed.
    for (int s = 1; s <= 2; ++s)
        for (int q = 1; q <= 30; ++q) game.data().setStageQuestClear("Normal", s, q);
    game.driver.runScene(StageScene::createScene());
    game.tapNamed("achievement_icon");
    ASSERT_NE(game.find<AchievementLayer>(), nullptr);
    const int before = game.coins();
    // The rows in view: a tap on a claimable one pays and rebuilds, the others do nothing.
    for (int row = 0; row < 6; ++row) {
        auto* list = rewards::Game::findIn<engine::ScrollView>(game.find<AchievementLayer>())->container();
        game.tap(list->childByTag(AchievementLayer::kButtonTagBase + row));
    }
    EXPECT_GT(game.coins(), before);
    std::vector<AchievementLayer*> open;
    rewards::Game::collect(game.driver.runningScene(), open);
    EXPECT_EQ(open.size(), 1u);
    game.driver.tap(kAchievementClose);
    game.driver.step();
    EXPECT_EQ(game.find<AchievementLayer>(), nullptr);
    EXPECT_NE(game.find<StageScene>(), nullptr);
    expectNoErrors(game, "achievements");
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryButton, testing::ValuesIn(kLanguageCodes),
                         [](const testing::TestParamInfo<std::string_view>& info) {
                             return std::string(info.param);
                         });

}  // namespace
