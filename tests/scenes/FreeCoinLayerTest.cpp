/*
 * Plays the free coin dialog in a simulated game and checks what it pays, what it stores and which
 * messages follow. A press on a button goes to the host, and a share press also writes to the
 * store, but coins and message boxes come with closing the dialog. That is why the tests open it,
 * tap, close it, and then read the balance and the boxes. Store, balance and recorded boxes live
 * in one rewards::Game and outlast a reopening, so later expectations within a test build on
 * earlier ones.
 */
#include <gtest/gtest.h>

#include "game/rewards/FreeCoinLayer.h"
#include "game/rewards/RewardsLayout.h"
#include "game/ui/TopBar.h"
#include "tests/scenes/RewardsFixture.h"

namespace {

constexpr engine::Vec2 kClose = FreeCoinLayout::kClose;
constexpr engine::Vec2 kLike = FreeCoinLayout::kLike;
constexpr engine::Vec2 kShare = FreeCoinLayout::kShare;
// Runs k from 0 to 4 in the order of kButtonTitles. The download test pairs a tap at k with the
// title at k, so the layout and the array must keep the same order.
engine::Vec2 download(int k) {
    return FreeCoinLayout::downloadAt(TopBar::kDesignCentre, k);
}
// These ids build both the button pictures and the names of the host calls, such as "Download"
// plus the id. Titles that pay without having a button, such as ProjectRowan, do not belong here.
constexpr const char* kButtonTitles[5] = {"ProjectAlder", "ProjectBirch", "ProjectCedar", "ProjectHazel",
                                          "ProjectMaple"};
constexpr int64_t kDay = 24 * 3600;

// The pointer is good for a null check right after opening. Closing takes the layer out of the
// scene, so don't keep it past close().
FreeCoinLayer* openDialog(rewards::Game& game) {
    return game.open([] { return FreeCoinLayer::CreateLayer(); }, 2);
}
// The tap on the close button is what triggers payment, so balance and boxes are worth reading
// after this helper has run, not before.
void close(rewards::Game& game) {
    game.driver.tap(kClose);
    game.driver.step();  // message boxes are presented on the next frame
}
// The button is looked up by its normal picture even when it is disabled; the result is the
// picture it shows now, for example LikeBtn2.png for a like already paid.
std::string picture(rewards::Game& game, const char* normal) {
    return rewards::Game::picture(game.button(normal));
}
// Gives the texts in the order the boxes were presented, including those from earlier closings in
// the same game.
std::vector<std::string> texts(rewards::Game& game) {
    std::vector<std::string> out;
    for (const rewards::Box& b : game.boxes()) out.push_back(b.text);
    return out;
}

TEST(FreeCoinLayer, TheFirstOpeningOffersEverythingWithItsWords) {
    rewards::Game game("EN");
    ASSERT_NE(openDialog(game), nullptr);
    EXPECT_EQ(game.sprites("images/FreeCoinLayer/TitleEN.png").size(), 1u);
    EXPECT_TRUE(game.button("images/FreeCoinLayer/Share/LikeBtn.png")->isEnabled());
    EXPECT_TRUE(game.button("images/FreeCoinLayer/Share/ShareBtn.png")->isEnabled());
    for (const char* id : kButtonTitles)
        EXPECT_TRUE(game.button(std::string("images/FreeCoinLayer/Share/") + id + "Btn.png")->isEnabled())
            << id;
    // The exact list pins the order as well as the words: like, share, then five downloads at
    // indices 2 to 6.
    const std::vector<std::string> shown = game.driver.labelTexts();
    EXPECT_EQ(shown, (std::vector<std::string>{"Like", "Share", "Download", "Download", "Download",
                                               "Download", "Download"}));

    // Closing without a press pays nothing, so 200 is the balance that the sums in the other tests
    // start from.
    close(game);
    EXPECT_EQ(game.find<FreeCoinLayer>(), nullptr);
    EXPECT_EQ(game.coins(), 200);
    EXPECT_TRUE(game.boxes().empty());
    EXPECT_TRUE(game.driver.errors().empty());
}

TEST(FreeCoinLayer, LabelsFollowTheLanguage) {
    struct Case {
        const char* code;
        std::vector<std::string> words;
    };
    for (const Case& c :
         {Case{"JP", {"いいね！する", "共有", "ダウンロード"}},
          Case{"DE", {"Gefällt mir!", "teilen", "Herunterladen"}}, Case{"HK", {"按讚", "每日分享", "下載"}},
          Case{"CN", {"按赞", "每日分享", "下载"}}, Case{"KO", {"좋아요", "공유", "다운로드"}}}) {
        SCOPED_TRACE(c.code);
        rewards::Game game(c.code);
        ASSERT_NE(openDialog(game), nullptr);
        const std::vector<std::string> shown = game.driver.labelTexts();
        // Stops the test on a wrong count, because the checks below index up to 6 and would read
        // past the end of a shorter list.
        ASSERT_EQ(shown.size(), 7u);
        EXPECT_EQ(shown[0], c.words[0]);
        EXPECT_EQ(shown[1], c.words[1]);
        // Index 6 is the last of the five download labels.
        EXPECT_EQ(shown[6], c.words[2]);
        EXPECT_EQ(game.sprites(std::string("images/FreeCoinLayer/Title") + c.code + ".png").size(), 1u);
    }
}

TEST(FreeCoinLayer, LikeTwiceThenClosePaysOnceAndClosesTheLikeForGood) {
    rewards::Game game("EN");
    openDialog(game);
    game.driver.tap(kLike);
    // The button stays enabled until the dialog is opened again, so the second tap also reaches
    // the host. It must not double the payment: 200 + 150 = 350.
    game.driver.tap(kLike);
    EXPECT_EQ(game.calls("LikeOnFB"), 2u);
    EXPECT_EQ(game.coins(), 200) << "paid on closing";
    close(game);
    EXPECT_EQ(game.coins(), 350);
    EXPECT_EQ(texts(game), std::vector<std::string>{"Like our Fan Page and receive 150 gold."});
    EXPECT_EQ(game.boxes()[0].title, "Message");
    EXPECT_EQ(game.store().getInt("IsGetLikeCoinAlready", 0), 1);

    // The new dialog takes the paid state from the store, which shows as the second picture, a
    // missing label and a button that ignores taps.
    openDialog(game);
    EXPECT_EQ(picture(game, "images/FreeCoinLayer/Share/LikeBtn.png"),
              "images/FreeCoinLayer/Share/LikeBtn2.png");
    EXPECT_FALSE(game.showsLabel("Like"));
    game.driver.tap(kLike);
    EXPECT_EQ(game.calls("LikeOnFB"), 2u) << "a disabled button takes no tap";
    close(game);
    EXPECT_EQ(game.coins(), 350);
    // This one box is still the one from the first closing; the second closing adds none.
    EXPECT_EQ(game.boxes().size(), 1u);
}

TEST(FreeCoinLayer, ShareIsPaidOnceADayByTheDayOfTheMonth) {
    rewards::Game game("EN");
    const int64_t start = game.driver.harness().clock().now();  // the 14th of a month, UTC
    openDialog(game);
    game.driver.tap(kShare);
    EXPECT_EQ(game.calls("ShareOnAndroid"), 1u);
    // Stored at the press, before any coin.
    EXPECT_EQ(game.store().getInt("ShareTime", 0), static_cast<int32_t>(start));
    EXPECT_EQ(game.store().getInt("ShareDay", 0), 14);
    EXPECT_EQ(game.coins(), 200);
    // A second press a minute later overwrites the stored time but adds no second payment: 200 +
    // 50 = 250.
    game.driver.harness().clock().advance(60);
    game.driver.tap(kShare);
    EXPECT_EQ(game.store().getInt("ShareTime", 0), static_cast<int32_t>(start + 60)) << "each press";
    close(game);
    EXPECT_EQ(game.coins(), 250);
    EXPECT_EQ(texts(game), std::vector<std::string>{"You have received 50 coins for share on Facebook."});

    struct Case {
        const char* when;
        int64_t offset;
        bool enabled;
    };
    // The row opens again when the day of the month differs from the stored 14 and the clock has
    // not gone backwards. Thirty days on is 14 December, so it stays closed, while 365 days on is
    // 13 November because 2024 has a leap day, so it opens. One day back is the 13th, a different
    // day, yet it stays closed.
    for (const Case& c :
         {Case{"later the same day", 3600, false}, Case{"the next day", kDay, true},
          Case{"the same day of the next month", 30 * kDay, false},
          Case{"another day of the next year", 365 * kDay, true}, Case{"a clock set back", -kDay, false}}) {
        SCOPED_TRACE(c.when);
        // Each case counts from start, not from the case before, and nothing is pressed in this
        // loop, so the stored day stays 14 throughout.
        game.driver.harness().clock().set(start + c.offset);
        openDialog(game);
        EXPECT_EQ(game.button("images/FreeCoinLayer/Share/ShareBtn.png")->isEnabled(), c.enabled);
        EXPECT_EQ(game.showsLabel("Share"), c.enabled);
        close(game);
    }
    EXPECT_EQ(game.coins(), 250);
}

TEST(FreeCoinLayer, AShareLeftWithoutClosingPaysNothingAndStaysClosedForTheDay) {
    rewards::Game game("EN");
    const int64_t start = game.driver.harness().clock().now();
    openDialog(game);
    game.driver.tap(kShare);
    // The game stops with the dialog open: a new scene takes its place, nothing closes it.
    game.driver.runScene(engine::Scene::create());
    EXPECT_EQ(game.find<FreeCoinLayer>(), nullptr);
    EXPECT_EQ(game.coins(), 200);

    game.driver.harness().clock().set(start + 1800);  // still the 14th (22:43)
    openDialog(game);
    EXPECT_FALSE(game.button("images/FreeCoinLayer/Share/ShareBtn.png")->isEnabled());
    close(game);
    // The next day opens the button again, but the press left unpaid yesterday is not made good by
    // this closing, so the balance remains 200.
    game.driver.harness().clock().set(start + kDay);
    openDialog(game);
    EXPECT_TRUE(game.button("images/FreeCoinLayer/Share/ShareBtn.png")->isEnabled());
    close(game);
    EXPECT_EQ(game.coins(), 200);
    EXPECT_TRUE(game.boxes().empty());
}

TEST(FreeCoinLayer, TitlesInstalledFromOutsideArePaidAtTheNextCloseAlsoWithoutAButton) {
    host::DesktopHostOptions host;
    // The host takes bare names here, while its calls and the stored flags use the id with
    // "Project" in front.
    host.installed = {"Rowan", "Willow", "Larch"};
    rewards::Game game("EN", rewards::options(host));
    openDialog(game);
    close(game);
    // Three titles at 150 each on top of 200 give 650, though none of the three has a button in
    // the dialog.
    EXPECT_EQ(game.coins(), 650);
    EXPECT_EQ(texts(game), (std::vector<std::string>{"You have received 150 coins for download Rowan.",
                                                     "You have received 150 coins for download Willow.",
                                                     "You have received 150 coins for download Larch."}));
    for (const char* id : {"ProjectRowan", "ProjectWillow", "ProjectLarch"})
        EXPECT_EQ(game.store().getInt(std::string("IsDownload") + id, 0), 1) << id;

    // A paid title is not asked again; one the host does not report is asked at every close.
    openDialog(game);
    close(game);
    EXPECT_EQ(game.coins(), 650);
    // Rowan was asked at the first closing and then marked as paid, so its count stays at 1. Hazel
    // was never found installed and is asked once per closing, which makes 2.
    EXPECT_EQ(game.calls("IsDownloadProjectRowan"), 1u);
    EXPECT_EQ(game.calls("IsDownloadProjectHazel"), 2u);
}

TEST(FreeCoinLayer, ADownloadButtonLeadsToTheTitleAndItsInstallPaysOnCloseThenDisablesIt) {
    rewards::Game game("EN");
    openDialog(game);
    for (int k = 0; k < 5; ++k) {
        game.driver.tap(download(k));
        EXPECT_EQ(game.calls(std::string("Download") + kButtonTitles[k]), 1u) << kButtonTitles[k];
    }
    // Five is the count of all host calls so far, one per press, so a query for an installed title
    // on opening or pressing would show up here.
    EXPECT_EQ(game.driver.host().callNames().size(), 5u) << "a press asks nothing of the host";
    close(game);
    EXPECT_EQ(game.coins(), 200) << "pressing a download button pays nothing by itself";

    // Installing after the first closing means that the next one is the first to find these
    // titles: 200 + 2 * 150 = 500.
    game.driver.host().setInstalled({"Alder", "Maple"});
    openDialog(game);
    close(game);
    EXPECT_EQ(game.coins(), 500);
    // Maple and Alder end their English texts without a full stop; Maple is asked before Alder.
    EXPECT_EQ(texts(game), (std::vector<std::string>{"You have received 150 coins for download Maple",
                                                     "You have received 150 coins for download Alder"}));
    openDialog(game);
    EXPECT_EQ(picture(game, "images/FreeCoinLayer/Share/ProjectAlderBtn.png"),
              "images/FreeCoinLayer/Share/ProjectAlderBtn2.png");
    EXPECT_EQ(picture(game, "images/FreeCoinLayer/Share/ProjectMapleBtn.png"),
              "images/FreeCoinLayer/Share/ProjectMapleBtn2.png");
    EXPECT_TRUE(game.button("images/FreeCoinLayer/Share/ProjectBirchBtn.png")->isEnabled());
    // Two of the seven labels went with the two paid downloads.
    EXPECT_EQ(game.driver.labelTexts().size(), 5u);  // like, share and three downloads
}

TEST(FreeCoinLayer, SeveralPaymentsShowTheirMessagesInOrder) {
    struct Case {
        const char* code;
        std::vector<rewards::Box> boxes;
    };
    // These are exact strings, final full stops included. The JP and DE share messages use the
    // same sentence as the like, with 50 in place of 150.
    const std::vector<Case> cases = {
        {"EN",
         {{"Like our Fan Page and receive 150 gold.", "Message"},
          {"You have received 50 coins for share on Facebook.", "Message"},
          {"You have received 150 coins for download Hazel.", "Message"},
          {"You have received 150 coins for download Birch", "Message"}}},
        {"TW",
         {{"粉絲團按讚, 恭喜獲得150金幣", "訊息"},
          {"分享遊戲給朋友, 恭喜獲得50金幣", "訊息"},
          {"下載Hazel, 恭喜獲得150金幣", "訊息"},
          {"下載Birch, 恭喜獲得150金幣", "訊息"}}},
        {"JP",
         {{"フェイスブックページをいいね！して、150ゴールドゲット", "メッセージ"},
          {"フェイスブックページをいいね！して、50ゴールドゲット", "メッセージ"},
          {"[Hazel]をダウンロードして、150ゴールドゲット", "メッセージ"},
          {"[Birch]をダウンロードして、150ゴールドゲット", "メッセージ"}}},
        {"KO",
         {{"팔로잉 후 좋아요를 누르면 금화 150 지급", "데이터"},
          {"공유 금화 50 지급", "데이터"},
          {"[Hazel]다운로드 시 금화 150 지급", "데이터"},
          {"[Birch]다운로드 시 금화 150 지급", "데이터"}}},
        {"DE",
         {{"Für eine Gefällt Mir gibt es gratis 150 Gold-Münzen", "Message"},
          {"Für eine Gefällt Mir gibt es gratis 50 Gold-Münzen", "Message"},
          {"Lade Dir [Hazel] herunter und erhalte 150 Gold-Münzen gratis", "Message"},
          {"Lade Dir [Birch] herunter und erhalte 150 Gold-Münzen gratis", "Message"}}},
        {"CN",
         {{"粉丝团按赞, 恭喜获得150金币", "讯息"},
          {"分享游戏给朋友, 恭喜获得50金币", "讯息"},
          {"下载Hazel, 恭喜获得150金币", "讯息"},
          {"下载Birch, 恭喜获得150金币", "讯息"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        host::DesktopHostOptions host;
        host.installed = {"Birch", "Hazel"};
        rewards::Game game(c.code, rewards::options(host));
        openDialog(game);
        // Share is pressed before like, and Birch is listed before Hazel above, yet the boxes must
        // come as like, share, Hazel, Birch. The order is the dialog's own, not that of the
        // presses or of the host's list.
        game.driver.tap(kShare);
        game.driver.tap(kLike);
        close(game);
        EXPECT_EQ(game.coins(), 200 + 150 + 50 + 150 + 150);
        EXPECT_EQ(game.boxes(), c.boxes);
    }
}

TEST(FreeCoinLayer, GetTimeReadsTheLocalTime) {
    rewards::Game game("EN");
    // The expected hour 22 is the UTC hour of this moment, so the check relies on the local time
    // of the test run being UTC.
    game.driver.harness().clock().set(1'700'000'000);  // 2023-11-14 22:13:20
    struct Case {
        const char* part;
        int value;
    };
    // Months count from 1, so November is 11. A part that is not recognised, here "week" or an
    // empty one, gives 0 instead of failing.
    for (const Case& c : {Case{"year", 2023}, Case{"mon", 11}, Case{"day", 14}, Case{"hour", 22},
                          Case{"min", 13}, Case{"sec", 20}, Case{"week", 0}, Case{"", 0}})
        EXPECT_EQ(FreeCoinLayer::GetTime(c.part), c.value) << c.part;
}

}  // namespace
