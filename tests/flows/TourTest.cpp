// A tour of every scene and dialog, by taps, in each of the seven languages. It fails on any missing
// asset (the texture cache and the file access log them as errors), any layout node the tour needs
// and does not find, and any other line logged as an error.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/scene/Application.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/data/ContentFiles.h"
#include "game/data/GameData.h"
#include "game/navigation/LoadingLayer.h"
#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/quiz/GameScene.h"
#include "game/shell/Startup.h"
#include "tests/support/GameDriver.h"

namespace {

// Frames for a dialog's entry timeline (frames 0 to 60) to come to rest.
constexpr int kSettleFrames = 70;

class Tour {
public:
    explicit Tour(std::string code) : code_(std::move(code)), driver_(options()) {}

    test::GameDriver& driver() { return driver_; }
    const std::string& code() const { return code_; }
    GameData& data() { return *GameData::getInstance(); }

    // The player's earlier progress, then the launch as the engine runs it.
    void launch(int clearedInStageOne) {
        driver_.harness().store().setString("Language", code_);
        driver_.harness().store().flush();
        for (int q = 1; q <= clearedInStageOne; ++q) data().setStageQuestClear(ContentFiles::kMode, 1, q);
        lumoStartup();
        engine::Application& app = *engine::Application::getInstance();
        app.initGLContextAttrs();
        app.applicationDidFinishLaunching();
        driver_.step();
    }

    void settle() { driver_.step(kSettleFrames); }

    // Taps a node the tour must find by layout name.
    void tapNamed(std::string_view name) {
        ASSERT_NE(driver_.find(name), nullptr) << "layout node " << name << " missing in " << code_;
        driver_.tapNamed(name);
    }
    // Taps the image button (or touchable sprite) showing `path`.
    void tapPicture(const std::string& path) { driver_.tapPicture(path); }
    [[nodiscard]] engine::Node* withPicture(const std::string& path) const {
        return driver_.withPicture(path);
    }
    // Thumbnail k (0-based) of the quest grid, in quest order.
    [[nodiscard]] engine::Node* thumbnail(size_t k) const {
        std::vector<engine::Sprite*> sprites, thumbs;
        test::collect(driver_.runningScene(), sprites);
        for (engine::Sprite* s : sprites)
            if (test::picture(s).starts_with("images/QuestThumb/")) thumbs.push_back(s);
        return k < thumbs.size() ? thumbs[k] : nullptr;
    }
    void expectNodes(std::initializer_list<const char*> names) {
        for (const char* name : names)
            EXPECT_NE(driver_.find(name), nullptr) << "layout node " << name << " missing in " << code_;
    }

    // The board of the running scene, if it is one.
    template <class T>
    [[nodiscard]] T* scene() const {
        return driver_.find<T>();
    }
    // Frames until the running scene holds a T, at most ~5 s: a loading overlay preloads its images
    // on the texture cache's worker first.
    template <class T>
    [[nodiscard]] T* waitFor() {
        for (int i = 0; i < 2500; ++i) {
            if (T* t = scene<T>()) return t;
            driver_.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return nullptr;
    }

private:
    static test::GameDriverOptions options() {
        test::GameDriverOptions o;
        o.launch = false;  // the stored language and clears come first
        o.host.newVersion = 1;
        return o;
    }

    std::string code_;
    test::GameDriver driver_;
};

class TourTest : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { GameData::getInstance()->resetRunState(); }
};

TEST_P(TourTest, EveryScreenAndDialogByTaps) {
    Tour tour(GetParam());
    test::GameDriver& d = tour.driver();
    const std::string& code = tour.code();
    // 14 clears: the tour's first clear is the 15th, which announces stage 2.
    tour.launch(14);
    ASSERT_NE(tour.scene<StartScene>(), nullptr);
    EXPECT_EQ(tour.data().languageCode, code);

    // Start scene: the update notice first (the host knows a newer version).
    tour.settle();
    tour.expectNodes({"Btn_play", "setting_btn", "invite_btn", "YesBtn", "NoBtn", "info_panel"});
    tour.tapNamed("NoBtn");
    d.step();
    EXPECT_EQ(d.find("info_panel"), nullptr) << "the update notice stays open";
    d.advance(1.6f);  // the logo goes

    // Settings, then close: the start scene is built again.
    tour.tapNamed("setting_btn");
    tour.settle();
    tour.expectNodes({"Btn_esc", "MusicOnBtn", "SoundOnBtn", "TW", "CN", "EN", "KO", "JP"});
    tour.tapNamed("Btn_esc");
    tour.settle();
    ASSERT_NE(tour.scene<StartScene>(), nullptr);
    EXPECT_EQ(d.find("Btn_esc"), nullptr) << "settings still open";

    // More games panel: free coins, then close.
    tour.tapPicture("images/MoreGameLayer/share_Btn" + code + ".png");
    d.step();
    ASSERT_NE(tour.withPicture("images/FreeCoinLayer/Title" + code + ".png"), nullptr);
    tour.tapPicture("images/FreeCoinLayer/MsgCloceBtn.png");
    d.step();
    EXPECT_EQ(tour.withPicture("images/FreeCoinLayer/Title" + code + ".png"), nullptr)
        << "free coins still open";

    // Play: the loading overlay leads to the stage list.
    tour.tapNamed("Btn_play");
    EXPECT_NE(tour.scene<LoadingLayer>(), nullptr) << "play opened no loading overlay";
    ASSERT_NE(tour.waitFor<StageScene>(), nullptr) << "play did not reach the stage list";
    tour.settle();

    const std::string shopTitle = "images/ShopPage/ShopPageTitle_" + code + ".png";
    const std::string shopClose = "images/ShopPage/CloseBtn" + code + ".png";
    auto shopAndClose = [&](const std::string& coinBox) {
        tour.tapPicture(coinBox);
        d.step();
        ASSERT_NE(tour.withPicture(shopTitle), nullptr) << "the coin box opened no shop";
        tour.tapPicture(shopClose);
        d.step();
        EXPECT_EQ(tour.withPicture(shopTitle), nullptr) << "the shop stays open";
    };
    shopAndClose("images/StageScene/MoneyBg.png");

    // Achievements, then close: a fresh stage list.
    tour.tapNamed("achievement_icon");
    d.step();
    ASSERT_NE(tour.withPicture("images/AchievementLayer/Achievement_title_" + code + ".png"), nullptr);
    tour.tapPicture("images/AchievementLayer/Btn_esc2.png");
    d.step();
    ASSERT_NE(tour.scene<StageScene>(), nullptr);
    EXPECT_EQ(tour.withPicture("images/AchievementLayer/Achievement_title_" + code + ".png"), nullptr);
    tour.settle();

    // Stage 1: the quest grid.
    tour.tapPicture("images/StageScene/StageBtn1.png");
    QuestScene* quests = tour.waitFor<QuestScene>();
    ASSERT_NE(quests, nullptr) << "stage 1 did not open its quests";
    tour.settle();
    shopAndClose("images/QuestScene/MoneyBg.png");

    // The first quest not yet cleared: 15.
    ASSERT_NE(tour.thumbnail(14), nullptr);
    d.tap(tour.thumbnail(14));
    ASSERT_NE(tour.waitFor<GameScene>(), nullptr) << "the thumbnail opened no board";
    EXPECT_EQ(tour.data().currentQuest, 15);
    tour.settle();

    // The board's shop: buy the 300 pack; the host completes it.
    const int start = tour.data().getUserCoin();
    tour.tapPicture("images/GameScene/MoneyBg.png");
    d.step();
    tour.tapPicture("images/ShopPage/Coin300Btn.png");
    d.completeHost();
    EXPECT_EQ(tour.data().getUserCoin(), start + 300);
    EXPECT_FALSE(d.messageBoxes().empty()) << "no purchase message";
    tour.tapPicture(shopClose);
    d.step();

    // Hint: no, then yes.
    tour.tapPicture("images/GameScene/HintBtn.png");
    tour.settle();
    tour.expectNodes({"YesBtn", "NoBtn", "info_panel"});
    tour.tapNamed("NoBtn");
    d.step();
    EXPECT_EQ(tour.data().getUserCoin(), start + 300);
    tour.tapPicture("images/GameScene/HintBtn.png");
    tour.settle();
    tour.tapNamed("YesBtn");
    d.step();
    EXPECT_EQ(tour.data().getUserCoin(), start + 300 - 30);

    // Pass: the result dialog, a first clear, the 15th: the unlock notice of stage 2 on top.
    tour.tapPicture("images/GameScene/PassBtn.png");
    tour.settle();
    tour.tapNamed("YesBtn");
    d.step();
    EXPECT_EQ(tour.data().getUserCoin(), start + 300 - 30 - 200 + 5);
    EXPECT_EQ(tour.data().getIsStageQuestClear(ContentFiles::kMode, 1, 15), 1);
    tour.settle();
    tour.expectNodes({"Btn_back", "Btn_next", "coin_add5", "infoUnlock_panel"});
    tour.tapNamed("YesBtn");  // the unlock notice's
    d.step();
    EXPECT_EQ(d.find("infoUnlock_panel"), nullptr) << "the unlock notice stays open";

    // Next: quest 16.
    tour.tapNamed("Btn_next");
    d.step();
    ASSERT_NE(tour.waitFor<GameScene>(), nullptr);
    EXPECT_EQ(tour.data().currentQuest, 16);
    EXPECT_EQ(d.find("Btn_next"), nullptr);
    tour.settle();

    // Quest 16 passed too, then back to the quest grid from the result dialog.
    tour.tapPicture("images/GameScene/PassBtn.png");
    tour.settle();
    tour.tapNamed("YesBtn");
    d.step();
    tour.settle();
    tour.tapNamed("Btn_back");
    ASSERT_NE(tour.waitFor<QuestScene>(), nullptr) << "back from the result dialog";

    // And home by the back buttons: quest grid, board, grid, stage list, title.
    tour.settle();
    ASSERT_NE(tour.thumbnail(0), nullptr);
    d.tap(tour.thumbnail(0));
    ASSERT_NE(tour.waitFor<GameScene>(), nullptr);
    tour.settle();
    tour.tapPicture("images/GameScene/BackBtn.png");
    ASSERT_NE(tour.waitFor<QuestScene>(), nullptr);
    tour.settle();
    tour.tapPicture("images/QuestScene/BackBtn.png");
    ASSERT_NE(tour.waitFor<StageScene>(), nullptr);
    tour.settle();
    tour.tapPicture("images/StageScene/BackBtn.png");
    ASSERT_NE(tour.waitFor<StartScene>(), nullptr);
    d.step(5);

    const std::vector<std::string> errors = d.errors();
    EXPECT_TRUE(errors.empty()) << errors.size() << " errors, the first: " << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Languages, TourTest, ::testing::Values("TW", "HK", "CN", "EN", "JP", "KO", "DE"),
                         [](const ::testing::TestParamInfo<const char*>& language) {
                             return std::string(language.param);
                         });

}  // namespace
