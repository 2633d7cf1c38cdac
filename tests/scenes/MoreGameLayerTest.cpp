/*
 * Checks the panel of game and coin buttons that the start scene carries, from its layout to what
 * each tap leads to. The tests run the real start scene on a headless driver, tap at positions
 * taken from the layout, and read the results from the host's recorded calls, its notices and the
 * coin balance. Four of the buttons lead to the host, while the fifth opens the free-coins dialog
 * on top of the panel. The start scene needs time to settle before the panel can be tapped, so
 * each test goes through the same opening helper.
 */
#include <gtest/gtest.h>

#include "game/navigation/NavigationLayout.h"
#include "game/navigation/StartScene.h"
#include "game/rewards/FreeCoinLayer.h"
#include "game/rewards/MoreGameLayer.h"
#include "game/rewards/RewardsLayout.h"
#include "game/ui/TopBar.h"
#include "tests/scenes/RewardsFixture.h"

namespace {

// Gives the centre of button k, counted from 0, with the panel centred on the design screen. The
// tests use it both as the expected position and as the place to tap.
engine::Vec2 panelButton(int k) {
    return MoreGamesLayout::buttonAt(TopBar::kDesignCentre, k);
}

// The result is null when the scene holds no panel, so each caller checks it before going on.
MoreGameLayer* openStart(rewards::Game& game) {
    game.driver.runScene(StartScene::createScene());
    game.driver.advance(1.6f);  // logo gone, layout in place
    return game.find<MoreGameLayer>();
}

TEST(MoreGameLayer, TheStartScenePanelShowsFiveButtonsAndPassesTheTitleRequestsToTheHost) {
    rewards::Game game("EN");
    MoreGameLayer* panel = openStart(game);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(MoreGameLayer::getInstance(), panel);
    EXPECT_EQ(panel->localZOrder(), StartLayout::kMoreGamesZ);
    const char* pictures[5] = {
        "images/MoreGameLayer/ProjectAlder.png", "images/MoreGameLayer/ProjectBirch.png",
        "images/MoreGameLayer/ProjectMaple.png", "images/MoreGameLayer/moregames_BtnEN.png",
        "images/MoreGameLayer/share_BtnEN.png"};
    for (int k = 0; k < 5; ++k) {
        // The search is limited to the panel, so a button with the same picture elsewhere in the
        // scene cannot satisfy it.
        engine::ImageButton* b = game.button(pictures[k], panel);
        ASSERT_NE(b, nullptr) << pictures[k];
        EXPECT_EQ(rewards::Game::centre(b).x, panelButton(k).x);
        EXPECT_EQ(rewards::Game::centre(b).y, panelButton(k).y);
    }
    // The fifth button is left out because it opens a dialog inside the game and makes no request
    // of this kind.
    const char* methods[4] = {"DownloadProjectAlder", "DownloadProjectBirch", "DownloadProjectMaple",
                              "OpenMoreGame"};
    for (int k = 0; k < 4; ++k) {
        game.driver.tap(panelButton(k));
        EXPECT_EQ(game.calls(methods[k]), 1u) << methods[k];
    }
    EXPECT_EQ(game.coins(), 200) << "a title button pays nothing by itself";
    EXPECT_TRUE(game.driver.errors().empty());
}

// Three taps leave two notices, since the third asks for a text that is still waiting or showing.
// After 3 seconds the second replaces the first, and after 6 the overlay is empty.
TEST(MoreGameLayer, OnTheDesktopEachButtonSaysBrieflyWhatAPhoneWouldOpen) {
    rewards::Game game("EN");
    ASSERT_NE(openStart(game), nullptr);
    host::DesktopHost& host = game.driver.host();
    game.driver.tap(panelButton(0));
    game.driver.tap(panelButton(3));
    game.driver.tap(panelButton(0));  // already waiting: not shown twice
    // One at a time, in order, each for a few seconds; then nothing covers the screen.
    for (const char* shown :
         {"Would open the store page of Alder", "Would open the store's list of the maker's games", ""}) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(host.overlay().notice, shown);
        host.advance(3.0);
    }
}

TEST(MoreGameLayer, TheFreeCoinsButtonOpensTheDialogOverThePanelAndAnInstallIsPaidOnItsClose) {
    rewards::Game game("EN");
    MoreGameLayer* panel = openStart(game);
    ASSERT_NE(panel, nullptr);
    game.driver.tap(panelButton(0));  // leads to Alder; the player installs it
    // The install has to be in place before the dialog closes, because closing is what pays for
    // it: 200 + 150 = 350.
    game.driver.host().setInstalled({"Alder"});
    game.driver.tap(panelButton(4));
    auto* dialog = rewards::Game::findIn<FreeCoinLayer>(panel);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), panel);
    EXPECT_EQ(dialog->localZOrder(), MoreGamesLayout::kFreeCoinsDialogZ);

    game.driver.tap(FreeCoinLayout::kClose);
    // The frame lets the closed dialog leave the panel, while the panel itself has to stay.
    game.driver.step();
    EXPECT_EQ(rewards::Game::findIn<FreeCoinLayer>(panel), nullptr);
    EXPECT_EQ(game.find<MoreGameLayer>(), panel);
    EXPECT_EQ(game.coins(), 350);
    ASSERT_EQ(game.boxes().size(), 1u);
    EXPECT_EQ(game.boxes()[0].text, "You have received 150 coins for download Alder");
}

TEST(MoreGameLayer, ALanguageChangeSwapsTheTwoLanguagePicturesAtOnce) {
    rewards::Game game("EN");
    MoreGameLayer* panel = openStart(game);
    ASSERT_NE(panel, nullptr);
    // Buttons are looked up by picture path, so the pointers are taken while the English pictures
    // are still set. The checks below then prove that the same buttons changed, not that new ones
    // appeared.
    engine::ImageButton* more = game.button("images/MoreGameLayer/moregames_BtnEN.png", panel);
    engine::ImageButton* share = game.button("images/MoreGameLayer/share_BtnEN.png", panel);
    engine::ImageButton* alder = game.button("images/MoreGameLayer/ProjectAlder.png", panel);
    game.language("JP");
    panel->refreshLanguage();
    EXPECT_EQ(rewards::Game::picture(more->normalImage()), "images/MoreGameLayer/moregames_BtnJP.png");
    EXPECT_EQ(rewards::Game::picture(more->selectedImage()), "images/MoreGameLayer/moregames_BtnJP.png");
    EXPECT_EQ(rewards::Game::picture(share->normalImage()), "images/MoreGameLayer/share_BtnJP.png");
    EXPECT_EQ(rewards::Game::picture(share->selectedImage()), "images/MoreGameLayer/share_BtnJP.png");
    // The picture of a game is the same in each language and must survive the refresh.
    EXPECT_EQ(rewards::Game::picture(alder->normalImage()), "images/MoreGameLayer/ProjectAlder.png");
}

TEST(MoreGameLayer, TheInstanceIsClearedWhenItsPanelIsGone) {
    rewards::Game game("EN");
    ASSERT_NE(openStart(game), nullptr);
    // Running an empty scene destroys the start scene and its panel. The static instance must then
    // be null, or later callers would reach a deleted layer.
    game.driver.runScene(engine::Scene::create());
    game.driver.step();
    EXPECT_EQ(MoreGameLayer::getInstance(), nullptr);
}

}  // namespace
