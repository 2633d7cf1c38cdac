/*
 * Plays the settings dialog like a player: openSettings enters the start scene and taps its
 * settings button, taps by node name then change language, music or sound, and Btn_esc closes.
 * What a tap did is read from the button's picture, the key-value store, the audio recorder and
 * the start scene. The language lives in the GameData singleton, which the Game constructor sets
 * before a scene is made. A dialog pointer is good until the frame after Btn_esc, so a test that
 * goes on calls openSettings again.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Label.h"
#include "game/data/ContentFiles.h"
#include "game/navigation/NavigationLayout.h"
#include "game/navigation/StartScene.h"
#include "game/rewards/MoreGameLayer.h"
#include "game/settings/SettingLayer.h"
#include "tests/scenes/RewardsFixture.h"

namespace {

using Call = engine::RecordingAudio::Call;
// Each code is both the name of a button in the dialog and part of its picture paths. HK is not
// among them, so a game in HK shows no mark.
constexpr const char* kCodes[5] = {"TW", "CN", "EN", "KO", "JP"};

// The start scene, then its settings button; the dialog once its panel has slid in.
SettingLayer* openSettings(rewards::Game& game) {
    game.driver.runScene(StartScene::createScene());
    // The start scene's layout slides in first, and a tap on a button that is still moving is
    // ignored, so this time has to pass before the tap.
    game.driver.advance(1.6f);
    game.tapNamed("setting_btn");
    game.driver.advance(1.1f);
    return game.find<SettingLayer>();
}

std::string picture(SettingLayer* dialog, const char* name) {
    return rewards::Game::picture(dynamic_cast<engine::Sprite*>(dialog->findByName(name)));
}
void tapIn(rewards::Game& game, SettingLayer* dialog, const char* name) {
    game.tap(dialog->findByName(name));
}

// Returns all marked codes, not the first one found, so that a comparison with a single code also
// fails when the old mark stays on: TW chosen with EN still marked gives {"TW", "EN"}.
std::vector<std::string> selected(SettingLayer* dialog) {
    std::vector<std::string> out;
    for (const char* code : kCodes)
        if (picture(dialog, code) == std::string("images/animate/images/setting/") + code + "_Selected.png")
            out.push_back(code);
    return out;
}

TEST(SettingLayer, OpeningMarksAndStoresTheLanguageAndClosingStoresNothingElse) {
    rewards::Game game("JP");
    SettingLayer* dialog = openSettings(game);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->localZOrder(), StartLayout::kSettingsZ);
    EXPECT_EQ(game.store().getString("Language", ""), "JP");
    EXPECT_EQ(selected(dialog), std::vector<std::string>{"JP"});
    EXPECT_EQ(picture(dialog, "EN"), "images/animate/images/setting/EN.png");
    tapIn(game, dialog, "Btn_esc");
    game.driver.step();
    EXPECT_EQ(game.find<SettingLayer>(), nullptr);
    EXPECT_NE(game.find<StartScene>(), nullptr);
    EXPECT_EQ(game.store().getString("Language", ""), "JP");
    EXPECT_TRUE(game.driver.errors().empty());
}

TEST(SettingLayer, HongKongMarksNothingAndStoresNothingUntilTaiwanIsChosen) {
    rewards::Game game("HK");
    SettingLayer* dialog = openSettings(game);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(selected(dialog).empty());
    EXPECT_FALSE(game.store().contains("Language"));
    tapIn(game, dialog, "TW");
    EXPECT_EQ(selected(dialog), std::vector<std::string>{"TW"});
    EXPECT_EQ(game.store().getString("Language", ""), "TW");
    EXPECT_EQ(game.data().languageCode, "TW");
}

TEST(SettingLayer, EachLanguageButtonMarksItselfAndRefreshesThePanel) {
    rewards::Game game("EN");
    SettingLayer* dialog = openSettings(game);
    ASSERT_NE(dialog, nullptr);
    MoreGameLayer* panel = MoreGameLayer::getInstance();
    ASSERT_NE(panel, nullptr);
    // The game starts in EN and the loop starts at TW, so each of the five taps moves the mark,
    // the one on EN included.
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        tapIn(game, dialog, code);
        EXPECT_EQ(selected(dialog), std::vector<std::string>{code});
        EXPECT_EQ(game.store().getString("Language", ""), code);
        EXPECT_NE(game.button(std::string("images/MoreGameLayer/moregames_Btn") + code + ".png", panel),
                  nullptr);
        EXPECT_NE(game.button(std::string("images/MoreGameLayer/share_Btn") + code + ".png", panel), nullptr);
    }
    EXPECT_TRUE(game.audio().effects().size() == 1u) << "only the start scene's settings button plays";
}

TEST(SettingLayer, MusicAndSoundSwitchOnlyTheVolumes) {
    rewards::Game game("EN");
    game.audio().playMusic("music/StartBg.mp3", true);
    SettingLayer* dialog = openSettings(game);
    ASSERT_NE(dialog, nullptr);
    // Starting the music and opening the scene have already left records; counting from here keeps
    // them out of the list compared below.
    const size_t before = game.audio().records().size();

    tapIn(game, dialog, "MusicOnBtn");
    EXPECT_EQ(game.audio().musicVolume(), 0.0f);
    // The default is the opposite of the expected value, so a missing key fails the check instead
    // of passing it.
    EXPECT_EQ(game.store().getInt("isMusicOn", 1), 0);
    EXPECT_EQ(picture(dialog, "MusicOnBtn"), "images/animate/images/setting/MusicOffBtn.png");
    // The node keeps the name MusicOnBtn while the music is off; the state is in its picture.
    tapIn(game, dialog, "MusicOnBtn");
    EXPECT_EQ(game.audio().musicVolume(), 1.0f);
    EXPECT_EQ(game.store().getInt("isMusicOn", 0), 1);
    EXPECT_EQ(picture(dialog, "MusicOnBtn"), "images/animate/images/setting/MusicOnBtn.png");

    tapIn(game, dialog, "SoundOnBtn");
    EXPECT_EQ(game.audio().effectsVolume(), 0.0f);
    EXPECT_EQ(game.store().getInt("isSoundOn", 1), 0);
    EXPECT_EQ(picture(dialog, "SoundOnBtn"), "images/animate/images/setting/SoundOffBtn.png");

    std::vector<Call> calls;
    for (size_t i = before; i < game.audio().records().size(); ++i)
        calls.push_back(game.audio().records()[i].call);
    // Three taps give three volume calls and no stop or pause, which is why the music still counts
    // as playing at volume 0.
    EXPECT_EQ(calls, (std::vector<Call>{Call::SetMusicVolume, Call::SetMusicVolume, Call::SetEffectsVolume}));
    EXPECT_TRUE(game.audio().isMusicPlaying());
    EXPECT_EQ(game.audio().currentMusic(), "music/StartBg.mp3");

    // A new dialog shows the stored switches.
    tapIn(game, dialog, "Btn_esc");
    game.driver.step();
    dialog = openSettings(game);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(picture(dialog, "MusicOnBtn"), "images/animate/images/setting/MusicOnBtn.png");
    EXPECT_EQ(picture(dialog, "SoundOnBtn"), "images/animate/images/setting/SoundOffBtn.png");
}

TEST(SettingLayer, ChoosingKoreanAndClosingRebuildsTheStartSceneInKorean) {
    // Declared before the game so that it is destroyed after it: the content folder must outlast
    // the game that reads from it.
    rewards::Fixture fixture;
    std::string sixty;
    // Sixty Korean rows against the 240 of the English content make the two languages tell apart
    // by the total in the progress label.
    for (int i = 1; i <= 60; ++i) sixty += std::to_string(i) + ",x\n";
    fixture.write("data/KO/GuessWhatData.csv", sixty);
    rewards::Game game("EN");
    game.useFixture(fixture.path());
    for (int q = 1; q <= 5; ++q) game.data().setStageQuestClear(ContentFiles::kMode, 1, q);

    SettingLayer* dialog = openSettings(game);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(game.showsLabel("5/240"));
    tapIn(game, dialog, "KO");
    EXPECT_TRUE(game.showsLabel("5/240")) << "the start scene keeps its language while the dialog is open";
    tapIn(game, dialog, "Btn_esc");
    game.driver.step();
    EXPECT_EQ(game.find<SettingLayer>(), nullptr);
    EXPECT_EQ(game.store().getString("Language", ""), "KO");
    // The five clears are kept across the language change; the total now comes from the Korean
    // file.
    EXPECT_TRUE(game.showsLabel("5/60"));
    EXPECT_EQ(game.sprites("images/animate/images/title_KO.png").size(), 1u);
    EXPECT_NE(game.button("images/MoreGameLayer/share_BtnKO.png"), nullptr);
}

}  // namespace
