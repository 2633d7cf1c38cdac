/*
 * Drives the coin shop the way a player would: a tap on the coin box opens it over the stage list,
 * the quest grid or the board, a pack tap asks the host to buy, and the host's answer credits the
 * coins and brings up a message box. The two halves are run apart, because the host call is
 * recorded at the tap while the credit waits for completeHost(). One more step() follows before
 * message boxes and coin labels are read. The expected balances all start from 200 coins.
 */
#include <gtest/gtest.h>

#include "game/bridge/SDKInterfaceJNI.h"
#include "game/navigation/NavigationLayout.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/quiz/GameScene.h"
#include "game/quiz/MsgLayer.h"
#include "game/quiz/QuizLayout.h"
#include "game/rewards/RewardsLayout.h"
#include "game/rewards/ShopLayer.h"
#include "game/ui/TopBar.h"
#include "tests/scenes/RewardsFixture.h"

namespace {

constexpr float W = 720, H = 1136;

// Pack buttons top to bottom.
engine::Vec2 pack(int i) {
    // Index 0 is the 300 coin pack and index 5 the 60000 coin one, the same order as the methods
    // table further down. The point comes from ShopLayout, so the tests keep no pack coordinates
    // of their own.
    return ShopLayout::packAt(TopBar::kDesignCentre, i);
}
constexpr engine::Vec2 kClose = ShopLayout::kClose;

// Goes in through the stage list's coin box instead of creating the layer directly, so the opening
// path is tested too. Callers assert the result, since a tap that opens nothing leaves no shop to
// find.
ShopLayer* openFromStages(rewards::Game& game) {
    game.driver.runScene(StageScene::createScene());
    game.driver.tap(TopBar::kCoinBox);
    return game.find<ShopLayer>();
}

TEST(ShopLayer, BuyingThe945PackCreditsShowsTheMessageAndTheCoinLabelFollows) {
    rewards::Game game("EN");
    ShopLayer* shop = openFromStages(game);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->localZOrder(), StageListLayout::kDialogZ);
    EXPECT_EQ(game.sprites("images/ShopPage/ShopPageTitle_EN.png").size(), 1u);
    ASSERT_NE(game.button("images/ShopPage/CloseBtnEN.png"), nullptr);

    game.driver.tap(pack(1));
    EXPECT_EQ(game.calls("buy945Coins"), 1u);
    EXPECT_EQ(game.coins(), 200);  // nothing until the host answers

    game.driver.completeHost();  // the host's callback lands; the credit runs on this frame
    // 200 at the start plus 945 from the pack.
    EXPECT_EQ(game.coins(), 1145);
    game.driver.step();
    ASSERT_EQ(game.boxes().size(), 1u);
    EXPECT_EQ(game.boxes()[0], (rewards::Box{"Received 945 coins", "Message"}));
    // The stage list is still the scene underneath, and its own label has to show the new balance
    // without being reopened.
    auto* stages = game.find<StageScene>();
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(stages->coins()->string(), "1145");
    EXPECT_NE(game.find<ShopLayer>(), nullptr) << "the shop stays open";
}

TEST(ShopLayer, NothingBelowTheShopReactsToTaps) {
    rewards::Game game("EN");
    game.driver.runScene(GameScene::createScene());
    GameScene* board = game.find<GameScene>();
    ASSERT_NE(board, nullptr);
    game.driver.tap(TopBar::kCoinBox);
    ASSERT_NE(game.find<ShopLayer>(), nullptr);
    // Lets the shop stand for 70 frames first, so the taps below meet a settled dialog and not one
    // that has just come in.
    game.driver.step(70);
    // Around the panel: the coin box again, back, hint, pass, ask, video; on the tiles' rows.
    const engine::Vec2 taps[] = {TopBar::kCoinBox,
                                 TopBar::kBack,
                                 BoardLayout::kHint,
                                 BoardLayout::kPass,
                                 BoardLayout::kAsk,
                                 BoardLayout::kVideoAds,
                                 BoardLayout::tileAt(TopBar::kDesignCentre, 0),
                                 BoardLayout::tileAt(TopBar::kDesignCentre, GameScene::kTiles - 1)};
    for (const engine::Vec2 p : taps) game.driver.tap(p);
    game.driver.step();
    std::vector<ShopLayer*> shops;
    rewards::Game::collect(game.driver.runningScene(), shops);
    // The first of the taps hits the coin box again; had it reached the board, a second shop would
    // be counted here.
    EXPECT_EQ(shops.size(), 1u);
    EXPECT_EQ(game.find<GameScene>(), board) << "still on the board";
    EXPECT_EQ(game.find<MsgLayer>(), nullptr);
    // Empty slots show that neither the two tile taps nor the hint put a letter into the answer.
    for (int m = 0; m < board->answerLength; ++m) EXPECT_EQ(board->ansLabel[m]->string(), "") << m;
    // The list covers the whole life of this game, so besides the video and ask taps it also rules
    // out a purchase call from a tap that landed on a pack.
    EXPECT_EQ(game.driver.host().callNames(), std::vector<std::string>{});
    // The panel's own button takes them: the shop is its title and one menu of the panel, the close
    // button and the six packs, nothing more.
    ShopLayer* shop = game.find<ShopLayer>();
    ASSERT_EQ(shop->children().size(), 2u);
    std::vector<engine::Menu*> menus;
    rewards::Game::collect(shop, menus);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->localZOrder(), ShopLayout::kMenuZ);
    // One panel, one close button and six packs make eight. A new button in the shop has to be
    // added to this count.
    ASSERT_EQ(menus[0]->children().size(), 8u);
    EXPECT_EQ(rewards::Game::picture(dynamic_cast<engine::ImageButton*>(menus[0]->children().front())),
              "images/ShopPage/ShopPage.png");
}

TEST(ShopLayer, EachPackCallsItsHostMethodAndTwoTapsCallTwice) {
    rewards::Game game("EN");
    ASSERT_NE(openFromStages(game), nullptr);
    const char* methods[] = {"buy300Coins",  "buy945Coins",   "buy1725Coins",
                             "buy3750Coins", "buy13500Coins", "buy60000Coins"};
    // Both taps come before any host answer, so a purchase still waiting must not block or swallow
    // the next one.
    for (int i = 0; i < 6; ++i) {
        game.driver.tap(pack(i));
        game.driver.tap(pack(i));
        EXPECT_EQ(game.calls(methods[i]), 2u) << methods[i];
    }
    game.driver.completeHost();
    game.driver.step();
    // One of each pack adds up to 80220 coins; bought twice that is 160440, and with the first 200
    // the balance is 160640.
    EXPECT_EQ(game.coins(), 200 + 2 * (300 + 945 + 1725 + 3750 + 13500 + 60000));
    // Six packs bought twice give twelve boxes: each purchase keeps its own message even when all
    // the answers land together.
    EXPECT_EQ(game.boxes().size(), 12u);
}

TEST(ShopLayer, MessagesAndPicturesFollowTheLanguage) {
    struct Case {
        const char* code;
        const char* text;
        const char* title;
    };
    // The code selects the title picture, the close button and both message strings. Text and
    // title are compared whole, so a change to either string in the content shows up here.
    for (const Case& c : {Case{"JP", "300 ゴールドゲット", "メッセージ"},
                          Case{"DE", "Grhalte 300 Gold-Münzen gratis", "Message"},
                          Case{"KO", "금화 300 지급", "데이터"}, Case{"CN", "恭喜获得300金币", "讯息"}}) {
        SCOPED_TRACE(c.code);
        // Each language gets its own game, so every case starts again from an empty list of
        // message boxes.
        rewards::Game game(c.code);
        ASSERT_NE(openFromStages(game), nullptr);
        EXPECT_EQ(game.sprites(std::string("images/ShopPage/ShopPageTitle_") + c.code + ".png").size(), 1u);
        EXPECT_NE(game.button(std::string("images/ShopPage/CloseBtn") + c.code + ".png"), nullptr);
        game.driver.tap(pack(0));
        game.driver.completeHost();
        game.driver.step();
        ASSERT_EQ(game.boxes().size(), 1u);
        EXPECT_EQ(game.boxes()[0], (rewards::Box{c.text, c.title}));
        EXPECT_TRUE(game.driver.errors().empty());
    }
}

TEST(ShopLayer, ClosingBeforeTheHostAnswersStillCredits) {
    rewards::Game game("EN");
    ASSERT_NE(openFromStages(game), nullptr);
    // The order matters: buy, close, and only then let the host answer. The credit must not depend
    // on a ShopLayer that no longer exists.
    game.driver.tap(pack(2));
    game.driver.tap(kClose);
    game.driver.step();
    EXPECT_EQ(game.find<ShopLayer>(), nullptr);
    game.driver.completeHost();
    game.driver.step();
    // 200 + 1725, the third pack.
    EXPECT_EQ(game.coins(), 1925);
    ASSERT_EQ(game.boxes().size(), 1u);
    EXPECT_EQ(game.boxes()[0].text, "Received 1725 coins");
    EXPECT_EQ(game.find<StageScene>()->coins()->string(), "1925");
}

TEST(ShopLayer, TheQuestSceneOpensItAtZFiveAndThePanelTakesStrayTaps) {
    rewards::Game game("EN");
    game.driver.runScene(QuestScene::createScene());
    game.driver.tap(TopBar::kCoinBox);
    ShopLayer* shop = game.find<ShopLayer>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->localZOrder(), QuestGridLayout::kDialogZ);
    // With W and H halved this is the point (110, 148), near the panel's lower left corner.
    game.driver.tap(W / 2 - 250, H / 2 - 420);  // on the panel, outside every button
    EXPECT_NE(game.find<ShopLayer>(), nullptr);
    // rfind with position 0 returns 0 only when the name begins with "buy", so other host calls
    // may be in the list but no purchase.
    for (const std::string& call : game.driver.hostCalls()) EXPECT_NE(call.rfind("buy", 0), 0u) << call;
}

TEST(ShopLayer, AHostWithoutThePurchaseMethodMakesTheTapDoNothing) {
    rewards::Game game("EN");
    // Bridge methods are looked up by class, name and signature, and "()V" means no arguments and
    // no result. Taking this one away leaves the other packs registered.
    game.driver.harness().bridge().unregister(AppActivityClassName, "buy300Coins", "()V");
    ASSERT_NE(openFromStages(game), nullptr);
    game.driver.tap(pack(0));
    // Gives the host its chance to answer anyway, so the unchanged balance below is not just a
    // credit still on its way.
    game.driver.completeHost();
    EXPECT_EQ(game.calls("buy300Coins"), 0u);
    EXPECT_EQ(game.coins(), 200);
    EXPECT_NE(game.find<ShopLayer>(), nullptr);
}

}  // namespace
