// Every button of the rewards and settings dialogs, and the buttons that open them, tapped in every
// language: each does what it should and nothing logs an error (a missing picture, layout or node).

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/ScrollView.h"
#include "game/data/ContentFiles.h"
#include "game/data/Language.h"
#include "game/navigation/NavigationLayout.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/quiz/GameScene.h"
#include "game/quiz/QuizLayout.h"
#include "game/rewards/AchievementLayer.h"
#include "game/rewards/FreeCoinLayer.h"
#include "game/rewards/MoreGameLayer.h"
#include "game/rewards/ShopLayer.h"
#include "game/settings/SettingLayer.h"
#include "game/ui/TopBar.h"
#include "tests/scenes/RewardsFixture.h"

namespace {

// A button by the picture it shows ("@" stands for the language code) and the host method a tap on
// it calls. The dialogs' own tests pin where their buttons stand; this one only presses them.
struct Press {
    // Unique enough to find the button by, since tapPicture is given nothing else; an "@" in it
    // has to go through inLanguage before the tap.
    const char* picture;
    const char* call;
};

// The order matters: everyShopButton taps from top to bottom and compares the host's calls with
// this column as a sequence. A pack added here also needs its amount in the sum at the end of that
// function.
const Press kShopPacks[] = {
    {"images/ShopPage/Coin300Btn.png", "buy300Coins"},
    {"images/ShopPage/Coin945Btn.png", "buy945Coins"},
    {"images/ShopPage/Coin1725Btn.png", "buy1725Coins"},
    {"images/ShopPage/Coin3750Btn.png", "buy3750Coins"},
    {"images/ShopPage/Coin13500Btn.png", "buy13500Coins"},
    {"images/ShopPage/Coin60000Btn.png", "buy60000Coins"},
};
// Just the last picture carries a language code, but the whole list goes through inLanguage, which
// leaves the others as they are.
const Press kPanel[] = {
    {"images/MoreGameLayer/ProjectAlder.png", "DownloadProjectAlder"},
    {"images/MoreGameLayer/ProjectBirch.png", "DownloadProjectBirch"},
    {"images/MoreGameLayer/ProjectMaple.png", "DownloadProjectMaple"},
    {"images/MoreGameLayer/moregames_Btn@.png", "OpenMoreGame"},
};
// No picture here has an "@", so the test taps them without inLanguage. Three of the host methods
// also stand in kPanel, which affects how their calls can be counted.
const Press kFreeCoins[] = {
    {"images/FreeCoinLayer/Share/LikeBtn.png", "LikeOnFB"},
    {"images/FreeCoinLayer/Share/ShareBtn.png", "ShareOnAndroid"},
    {"images/FreeCoinLayer/Share/ProjectAlderBtn.png", "DownloadProjectAlder"},
    {"images/FreeCoinLayer/Share/ProjectBirchBtn.png", "DownloadProjectBirch"},
    {"images/FreeCoinLayer/Share/ProjectCedarBtn.png", "DownloadProjectCedar"},
    {"images/FreeCoinLayer/Share/ProjectHazelBtn.png", "DownloadProjectHazel"},
    {"images/FreeCoinLayer/Share/ProjectMapleBtn.png", "DownloadProjectMaple"},
};
constexpr const char* kShopClose = "images/ShopPage/CloseBtn@.png";
constexpr const char* kFreeCoinsOpen = "images/MoreGameLayer/share_Btn@.png";
constexpr const char* kFreeCoinsClose = "images/FreeCoinLayer/MsgCloceBtn.png";
constexpr const char* kAchievementsClose = "images/AchievementLayer/Btn_esc2.png";

// Replaces the first "@" alone: "CloseBtn@.png" with code "EN" becomes "CloseBtnEN.png". A picture
// without one comes back unchanged. The picture is taken by value, so the constant tables are
// never altered.
std::string inLanguage(std::string picture, const std::string& code) {
    if (const size_t at = picture.find('@'); at != std::string::npos) picture.replace(at, 1, code);
    return picture;
}

// Reports the logged errors as non-fatal failures, then clears the log, so that an error is blamed
// on the part of the test that ran since the last check and not again on the next one.
void expectNoErrors(rewards::Game& game, const std::string& where) {
    for (const std::string& e : game.driver.errors()) ADD_FAILURE() << where << ": " << e;
    game.driver.harness().clearLog();
}

// Opens the shop from the coin box of the running scene, buys every pack, closes it.
void everyShopButton(rewards::Game& game, const std::string& code, int z, const std::string& where) {
    // Read before any purchase, because the same game may come here several times with a balance
    // that has already grown.
    const int coins = game.coins();
    game.driver.tap(TopBar::kCoinBox);
    ShopLayer* shop = game.find<ShopLayer>();
    ASSERT_NE(shop, nullptr) << where;
    EXPECT_EQ(shop->localZOrder(), z) << where;
    // Drops whatever the host was called for earlier, so the comparison below sees the pack taps
    // alone.
    game.driver.host().clearCalls();
    std::vector<std::string> calls;
    for (const Press& pack : kShopPacks) {
        game.driver.tapPicture(pack.picture);
        calls.push_back(pack.call);
    }
    // Compares whole lists, so a missing, repeated, extra or swapped call fails as well as a wrong
    // one.
    EXPECT_EQ(game.driver.hostCalls(), calls) << where;
    game.driver.tapPicture(inLanguage(kShopClose, code));
    EXPECT_EQ(game.find<ShopLayer>(), nullptr) << where;
    game.driver.completeHost();
    game.driver.step();
    // The six packs add up to 80220 coins. The balance is read after completeHost and one more
    // step, when the shop is already closed, so the credit must not need the dialog to be open.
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

    for (const Press& button : kPanel) {
        game.driver.tapPicture(inLanguage(button.picture, code));
        // Exactly one call: a tap that reached the host twice would fail here.
        EXPECT_EQ(game.calls(button.call), 1u) << button.call;
    }
    game.driver.tapPicture(inLanguage(kFreeCoinsOpen, code));
    ASSERT_NE(game.find<FreeCoinLayer>(), nullptr);
    for (const Press& button : kFreeCoins) game.driver.tapPicture(button.picture);
    // At least one, not exactly one: Alder, Birch and Maple were already called from the panel,
    // and the host's calls are not cleared in between.
    for (const Press& button : kFreeCoins) EXPECT_GE(game.calls(button.call), 1u) << button.call;
    game.driver.tapPicture(kFreeCoinsClose);
    game.driver.step();
    EXPECT_EQ(game.find<FreeCoinLayer>(), nullptr);
    // The whole balance, 700, not a gain over an earlier reading, so it depends on this test
    // starting with a new game.
    EXPECT_EQ(game.coins(), 200 + 150 + 50 + 150 + 150);
    // Every language has its reward texts.
    EXPECT_EQ(game.boxes().size(), 4u);
    expectNoErrors(game, "free coins");

    game.tapNamed("setting_btn");
    game.driver.advance(1.1f);
    SettingLayer* settings = game.find<SettingLayer>();
    ASSERT_NE(settings, nullptr);
    // Each button is tapped twice, off and on again, so both volumes must end at full. The name
    // stays the same in either state.
    for (const char* name : {"MusicOnBtn", "MusicOnBtn", "SoundOnBtn", "SoundOnBtn"})
        game.tap(settings->findByName(name));
    EXPECT_EQ(game.audio().musicVolume(), 1.0f);
    EXPECT_EQ(game.audio().effectsVolume(), 1.0f);
    // JP must stay last: the start scene is expected in that language after the dialog closes,
    // whichever language the test began with.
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

// One game passes through the three scenes, so purchases add up from one to the next. What differs
// is the layer order the shop must open at, taken from each scene's own layout.
TEST_P(EveryButton, ShopOnTheStageQuestAndGameScenes) {
    const std::string code(GetParam());
    rewards::Game game{code};
    game.driver.runScene(StageScene::createScene());
    everyShopButton(game, code, StageListLayout::kDialogZ, "stage scene");
    game.driver.runScene(QuestScene::createScene());
    everyShopButton(game, code, QuestGridLayout::kDialogZ, "quest scene");
    game.driver.runScene(GameScene::createScene());
    everyShopButton(game, code, BoardLayout::kDialogZ, "game scene");
}

TEST_P(EveryButton, AchievementsEveryRowThenClose) {
    rewards::Game game{std::string(GetParam())};
    // Enough clears that some rows can be claimed.
    for (int s = 1; s <= 2; ++s)
        for (int q = 1; q <= 30; ++q) game.data().setStageQuestClear(ContentFiles::kMode, s, q);
    // The scene is created after the clears are set, so the dialog opened from it finds them in
    // place.
    game.driver.runScene(StageScene::createScene());
    game.tapNamed("achievement_icon");
    ASSERT_NE(game.find<AchievementLayer>(), nullptr);
    const int before = game.coins();
    // The rows in view: a tap on a claimable one pays and rebuilds, the others do nothing.
    for (int row = 0; row < 6; ++row) {
        // The layer is looked up again for every row, because a tap that pays rebuilds it and a
        // pointer kept from the row before could be stale.
        game.tap(game.find<AchievementLayer>()->rewardButton(row));
    }
    EXPECT_GT(game.coins(), before);
    // Gathers every achievement layer in the scene: a rebuild has to replace the old dialog, not
    // stack a second one over it.
    std::vector<AchievementLayer*> open;
    test::collect(game.driver.runningScene(), open);
    EXPECT_EQ(open.size(), 1u);
    game.driver.tapPicture(kAchievementsClose);
    game.driver.step();
    EXPECT_EQ(game.find<AchievementLayer>(), nullptr);
    EXPECT_NE(game.find<StageScene>(), nullptr);
    expectNoErrors(game, "achievements");
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryButton, testing::ValuesIn(kLanguageCodes),
                         [](const testing::TestParamInfo<std::string_view>& language) {
                             // The language code ends the test's name, so a failure shows its
                             // language. GoogleTest needs these endings to be unique and made of
                             // letters, digits or underscores.
                             return std::string(language.param);
                         });

}  // namespace
