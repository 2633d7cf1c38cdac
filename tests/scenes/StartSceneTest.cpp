/*
 * Opens the start screen through the real navigation code and checks what a player would see, hear
 * and trigger there. Each test builds its own game, sets the stored values, device language or
 * host options first, and then opens the scene, because the expected results depend on what was in
 * place at opening. Taps follow once the layout has settled. Results are read back from the node
 * tree, the recorded audio, the message boxes and the counts of host calls.
 */
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "game/navigation/LoadingLayer.h"
#include "game/navigation/NavigationLayout.h"
#include "game/navigation/StartScene.h"
#include "game/navigation/UpdateLayer.h"
#include "game/rewards/MoreGameLayer.h"
#include "game/settings/SettingLayer.h"
#include "game/ui/TopBar.h"
#include "tests/scenes/NavigationFixture.h"

namespace {

constexpr const char* kStartSound = "sound/StartBtn.wav";

// Uses EXPECT because the fatal ASSERT macros need a function returning void. A failure here
// therefore lets the caller go on with the returned pointer, which may be null.
StartScene* openStart(nav::Game& game) {
    game.open(StartScene::createScene());
    auto* start = game.find<StartScene>();
    EXPECT_NE(start, nullptr);
    EXPECT_EQ(StartScene::getInstance(), start);
    return start;
}

// Lets the layout slide in, so that its buttons take taps.
void settle(nav::Game& game) {
    game.harness.advance(1.0f);
}

// Depth-first search with an explicit stack, so the last child is looked at before its earlier
// siblings. A scene must be running, since the root is used unchecked. Null means that no sprite
// in the tree shows the logo picture.
engine::Sprite* logo(nav::Game& game) {
    std::vector<engine::Node*> todo{game.harness.runningScene()};
    while (!todo.empty()) {
        engine::Node* n = todo.back();
        todo.pop_back();
        auto* s = dynamic_cast<engine::Sprite*>(n);
        if (s && s->texture() && s->texture()->path() == "images/StartScene/LogoPic.png") return s;
        for (engine::Node* c : n->children()) todo.push_back(c);
    }
    return nullptr;
}

TEST(StartScene, ChoosesTheLanguageOncePerRunAndAStoredChoiceWins) {
    struct Case {
        const char* device;
        const char* stored;
        const char* code;
    };
    // Device "ja" gives JP, and "de_DE" ends up as EN. In the third case the stored CN beats what
    // "zh_TW" would suggest.
    const Case cases[] = {{"ja", nullptr, "JP"}, {"de_DE", nullptr, "EN"}, {"zh_TW", "CN", "CN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        nav::Game game(nav::options({}, c.device));
        // Written before the scene opens, because the language is settled during that first visit.
        if (c.stored) game.harness.store().setString("Language", c.stored);
        openStart(game);
        EXPECT_EQ(GameData::getInstance()->languageCode, c.code);
        EXPECT_NE(game.harness.findByName("Btn_play"), nullptr);
        // A later visit of the same run keeps the choice, whatever the device says now.
        game.harness.locale() = engine::FixedLocale("ko");
        game.open(StartScene::createScene());
        EXPECT_EQ(GameData::getInstance()->languageCode, c.code);
    }
}

TEST(StartScene, ProgressCountsClearsOverWholeStagesOfTheCategoryFile) {
    struct Case {
        int rows;
        const char* label;
    };
    // Both cases clear 5 quests in stage 1 and 2 in stage 2. With 60 rows both stages are whole,
    // so 5 + 2 = 7 of 60. With 45 rows stage 2 is incomplete and its 2 clears drop out, leaving 5
    // of 45.
    for (const Case& c : {Case{60, "7/60"}, Case{45, "5/45"}}) {
        SCOPED_TRACE(c.rows);
        // Declared before the game so that it is destroyed after it: the game is given just the
        // folder's path.
        nav::Fixture content;
        content.table("data/EN/GuessWhatData.csv", c.rows, 2,
                      [](int r, int col) { return col == 0 ? std::to_string(r + 1) : std::string("song"); });
        nav::Game game(nav::options(content.path()));
        game.clearQuests(1, 1, 5);
        game.clearQuests(2, 1, 2);  // counted only when stage 2 is whole in the file
        openStart(game);
        const auto* label = game.find<engine::Label>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), c.label);
        EXPECT_EQ(label->style().font, "fonts/ARLRDBD_0.TTF");
        EXPECT_FLOAT_EQ(label->style().size, StartLayout::kProgressFontSize);
        EXPECT_EQ(label->color(), StartLayout::kProgressColour);
        EXPECT_EQ(label->position(), TopBar::kDesignCentre + StartLayout::kProgressOffset);
    }
}

TEST(StartScene, LogoAndUpdateQuestionOnlyOnTheFirstVisit) {
    auto o = nav::options();
    // Set on the options before the game is built, as the host is configured from them at
    // construction.
    o.host.newVersion = 1;
    nav::Game game(o);
    openStart(game);
    ASSERT_NE(logo(game), nullptr);
    EXPECT_EQ(logo(game)->position(), TopBar::kDesignCentre);
    EXPECT_EQ(logo(game)->localZOrder(), 2);
    auto* notice = game.find<UpdateLayer>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->localZOrder(), StartLayout::kUpdateZ);
    // Shown whole from the first frame until it is hidden at 1.5 s.
    for (float step : {0.0f, 0.7f, 0.7f}) {
        game.harness.advance(step);
        EXPECT_TRUE(logo(game)->isVisible());
        EXPECT_EQ(logo(game)->opacity(), 255);
    }
    game.harness.advance(0.2f);
    EXPECT_FALSE(logo(game)->isVisible());

    // Second visit in the same run: neither the logo nor the question comes back, and the host
    // call count staying at 1 shows that the version is not even asked for again.
    game.open(StartScene::createScene());
    EXPECT_EQ(logo(game), nullptr);
    EXPECT_EQ(game.find<UpdateLayer>(), nullptr);
    EXPECT_EQ(game.host.count("IsNewVersionAvailable"), 1u);
}

TEST(StartScene, NoNewerVersionNoQuestion) {
    nav::Game game;
    openStart(game);
    EXPECT_EQ(game.host.count("IsNewVersionAvailable"), 1u);
    EXPECT_EQ(game.find<UpdateLayer>(), nullptr);
}

TEST(StartScene, AudioVolumesFollowTheSwitches) {
    nav::Game game;
    // Just the music switch is stored as off. The effects switch stays unset, and its volume is
    // expected to be full, so a missing value counts as on.
    game.harness.store().setInt("isMusicOn", 0);
    openStart(game);
    EXPECT_FLOAT_EQ(game.harness.audio().musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(game.harness.audio().effectsVolume(), 1.0f);
    EXPECT_FALSE(game.harness.audio().isMusicPlaying());
}

TEST(StartScene, PlayIsIgnoredWhileTheLayoutSlidesInAndOpensTheStagesAfter) {
    nav::Game game;
    openStart(game);
    engine::Node* play = game.harness.findByName("Btn_play");
    // Measured once and used for both touch phases, so the finger stays still while the button
    // slides away beneath it. Measuring again before the release would follow the button and miss
    // the case.
    const engine::Vec2 at = nav::Game::centre(play);
    game.harness.touchDown(at.x, at.y);
    game.harness.step(4);  // the button's parent moves on meanwhile
    game.harness.touchUp(at.x, at.y);
    game.harness.step();
    // Both the missing loading layer and the silent effect matter: a refused tap must not even
    // play the start sound.
    EXPECT_EQ(game.find<LoadingLayer>(), nullptr);
    EXPECT_EQ(game.effectsPlayed(kStartSound), 0u);

    settle(game);
    game.tapNamed("Btn_play");
    EXPECT_EQ(game.effectsPlayed(kStartSound), 1u);
    auto* loading = game.find<LoadingLayer>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->targetScene(), 1);
    EXPECT_EQ(loading->localZOrder(), StartLayout::kLoadingZ);
}

TEST(StartScene, InviteLogsInPollsOnceAndInvitesWhenLoggedIn) {
    nav::Game game;
    StartScene* start = openStart(game);
    settle(game);
    game.tapNamed("invite_btn");
    // The second tap asks for the login again, hence two FBLogin calls, but the poll runs under
    // one key and must not be doubled.
    game.tapNamed("invite_btn");
    EXPECT_EQ(game.host.count("FBLogin"), 2u);
    EXPECT_TRUE(start->isScheduled(StartScene::kInvitePollKey));
    // Time for the poll to run while the login is still pending, so that an invitation sent too
    // early would show up in the count.
    game.harness.advance(0.5f);
    EXPECT_EQ(game.host.count("FBInviteFriend"), 0u);

    // The login finishes first, then 0.3 s lets the poll notice it. The poll must send the
    // invitation and unschedule itself, otherwise it would invite again.
    game.host.completePending();
    game.harness.advance(0.3f);
    EXPECT_EQ(game.host.count("FBInviteFriend"), 1u);  // one poll, one invitation
    EXPECT_FALSE(start->isScheduled(StartScene::kInvitePollKey));
}

TEST(StartScene, LeavingStopsTheInvitePoll) {
    nav::Game game;
    StartScene* start = openStart(game);
    // Holds a reference so that the scene object outlives its replacement below and can still be
    // asked about its schedule.
    engine::RefPtr<StartScene> keep(start);
    settle(game);
    game.tapNamed("invite_btn");
    ASSERT_TRUE(start->isScheduled(StartScene::kInvitePollKey));
    game.open(engine::Scene::create());
    EXPECT_FALSE(start->isScheduled(StartScene::kInvitePollKey));
    // Completing the login after the scene has gone is what would set off an invitation if the
    // poll were still alive.
    game.host.completePending();
    game.harness.advance(0.5f);
    EXPECT_EQ(game.host.count("FBInviteFriend"), 0u);
}

TEST(StartScene, OfflineInviteShowsTheNetworkMessageOfTheLanguage) {
    struct Case {
        const char* stored;
        const char* text;  // null: nothing shown
        const char* title;
    };
    // KO keeps the English text under a Korean title, while HK shows no box at all. In each case
    // the login must not be attempted.
    const Case cases[] = {
        {"EN", "Make sure Wi-Fi or cellular data is turned on,then try again.", "Message"},
        {"KO", "Make sure Wi-Fi or cellular data is turned on,then try again.", "데이터"},
        {"HK", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto o = nav::options();
        o.host.network = false;
        nav::Game game(o);
        game.harness.store().setString("Language", c.stored);
        openStart(game);
        settle(game);
        game.tapNamed("invite_btn");
        game.harness.step();
        EXPECT_EQ(game.host.count("FBLogin"), 0u);
        if (c.text) {
            ASSERT_EQ(game.harness.messageBoxes().size(), 1u);
            EXPECT_EQ(game.harness.messageBoxes()[0].text, c.text);
            EXPECT_EQ(game.harness.messageBoxes()[0].title, c.title);
        } else {
            EXPECT_TRUE(game.harness.messageBoxes().empty());
        }
    }
}

TEST(StartScene, RefreshLanguageLeavesTheScreenAsItIs) {
    nav::Game game;
    StartScene* start = openStart(game);
    // Passing true includes hidden labels, so a change to text not currently visible would also be
    // caught.
    const auto before = game.harness.labelTexts(true);
    // Changed directly in the game data so that there is a different language to refresh to. With
    // the same code, unchanged labels would prove nothing.
    GameData::getInstance()->languageCode = "JP";
    start->refreshLanguage();
    game.harness.step();
    EXPECT_EQ(game.harness.labelTexts(true), before);
    EXPECT_NE(game.harness.findByName("Btn_play"), nullptr);
}

TEST(StartScene, HidesTheBannerShowsMoreGamesAndOpensSettings) {
    nav::Game game;
    openStart(game);
    // Opening the scene alone must hide the banner, exactly once, before the player touches
    // anything.
    EXPECT_EQ(game.host.count("hideAd"), 1u);
    EXPECT_FALSE(game.host.overlay().bannerVisible);
    auto* more = game.find<MoreGameLayer>();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->localZOrder(), StartLayout::kMoreGamesZ);

    settle(game);
    game.tapNamed("setting_btn");
    auto* setting = game.find<SettingLayer>();
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->localZOrder(), StartLayout::kSettingsZ);
    // The settings button shares its sound with the play button, so one tap gives a count of one.
    EXPECT_EQ(game.effectsPlayed(kStartSound), 1u);
}

}  // namespace
