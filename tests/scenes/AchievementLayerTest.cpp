/*
 * Plays the achievement list through a whole headless game and checks what a player would see and
 * get. Each test writes content files, marks quests as cleared, opens the dialog by tapping the
 * stage scene's icon, and then reads row texts, button pictures, bar scales, coins and the stored
 * flags of paid tiers. Content and clears must be in place before the dialog opens. A paid claim
 * replaces the dialog with a new one, so the helpers find the current dialog again on each call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"
#include "game/data/AchievementKinds.h"
#include "game/data/ContentFiles.h"
#include "game/navigation/NavigationLayout.h"
#include "game/navigation/StageScene.h"
#include "game/rewards/AchievementLayer.h"
#include "game/rewards/RewardsLayout.h"
#include "tests/scenes/RewardsFixture.h"

namespace {

constexpr float W = 720, H = 1136;
// Height of the whole scrolled content. The test of the scroll position needs it to work out where
// the container lies when row 0 is at the top.
constexpr float kListHeight = AchievementsLayout::listHeight(kAchievementCount);
constexpr const char* kSound = "sound/AchievementBtn.wav";

// Five stages; quests 1 to 120 carry songs and groups, the quests of stage 3 also level3, quests 1 to
// 7 also drin_s. A game that clears quests 1 to `cleared` counts songs = groups = cleared.
void writeContent(rewards::Fixture& fixture, const std::string& code) {
    std::string stages, quests;
    for (int s = 1; s <= 5; ++s) stages += std::to_string(s) + ",Normal\n";
    // 150 quests are 5 stages of 30. Quests 121 to 150 carry no tags, so they would add nothing to
    // any count.
    for (int m = 1; m <= 150; ++m) {
        std::string row = std::to_string(m);
        if (m <= 120) row += ",songs,groups";
        // Quests 61 to 90 are 30 in number, so a game with 120 cleared meets the level3 target of
        // 30 exactly.
        if (m > 60 && m <= 90) row += ",level3";
        if (m <= 7) row += ",drin_s";
        // A quest takes three lines: its number with the tags, then two lines of empty fields.
        quests += row + "\n,,,,\n,,,,\n";
    }
    fixture.write(ContentFiles::path(code, ContentFiles::kStageFile), stages);
    fixture.write(ContentFiles::path(code, ContentFiles::kQuestFile), quests);
}

class Achievements {
public:
    explicit Achievements(const std::string& code = "EN", int cleared = 120) : game(code) {
        writeContent(fixture, code);
        game.useFixture(fixture.path());
        // Turns the running number into a stage and a quest within it, both from 1: m = 61 gives
        // stage 3, quest 1, and m = 120 gives stage 4, quest 30. With `cleared` at 0 nothing is
        // marked.
        for (int m = 1; m <= cleared; ++m)
            game.data().setStageQuestClear(ContentFiles::kMode, (m - 1) / 30 + 1, (m - 1) % 30 + 1);
    }
    // From the stage scene's achievement icon, as the player opens it.
    AchievementLayer* open() {
        game.driver.runScene(StageScene::createScene());
        game.tapNamed("achievement_icon");
        return dialog();
    }
    // Null when no dialog is open. Don't keep the result across a claim, because the rebuilt
    // dialog is another object.
    AchievementLayer* dialog() { return game.find<AchievementLayer>(); }
    engine::Node* list() {
        // The container is the node that moves when the list scrolls, so its y position tells how
        // far the list has gone.
        auto* scroll = rewards::Game::findIn<engine::ScrollView>(dialog());
        return scroll ? scroll->container() : nullptr;
    }
    engine::Sprite* button(int row) { return dialog()->rewardButton(row); }
    std::string picture(int row) { return rewards::Game::picture(button(row)); }
    // The labels and bar of a row.
    std::vector<std::string> texts(int row) {
        // Labels come in child order, the description first and then the progress, such as
        // "120/50". Children that are not labels are skipped.
        std::vector<std::string> out;
        for (engine::Node* n : dialog()->row(row)->children())
            if (auto* l = dynamic_cast<engine::Label*>(n)) out.push_back(l->string());
        return out;
    }
    engine::Sprite* bar(int row, const char* picture = "images/AchievementLayer/ClearBar.png") {
        const std::vector<engine::Sprite*> found = game.sprites(picture, dialog()->row(row));
        return found.empty() ? nullptr : found.front();
    }
    void tapRow(int row) { game.tap(button(row)); }
    // What a frame draws over the reward button of `row` after the button itself, once the coins
    // of a claim have flown.
    std::vector<std::string> drawnOver(int row) {
        game.driver.advance(2.0f);
        const engine::Sprite* b = button(row);
        const engine::Rect shown = worldRect(b->nodeToWorldTransform(), b->contentSize());
        std::vector<std::string> over;
        // Draws are listed from back to front, so whatever comes before the button lies beneath it
        // and is passed over while this is false.
        bool drawn = false;
        for (const auto& d : game.driver.harness().platform().headlessRenderer().lastFrame()) {
            const engine::Rect r = worldRect(d.transform, d.size);
            // Stands before the line that sets `drawn`, otherwise the button would overlap itself
            // and be reported.
            if (drawn && r.intersects(shown)) over.push_back(d.what);
            // An exact comparison works because both rectangles come out of worldRect with the
            // same arithmetic. The place is compared as well as the picture, since several rows
            // can share one picture.
            if (d.what == picture(row) && r == shown) drawn = true;
        }
        EXPECT_TRUE(drawn) << "the button is drawn";
        return over;
    }
    // The rectangle `size` covers under `t`, less a hair so that neighbours that only touch stay apart.
    static engine::Rect worldRect(const engine::Affine& t, engine::Size size) {
        // Two opposite corners are enough as long as nothing is rotated. Taking the minimum and
        // maximum below also copes with a mirrored node.
        const engine::Vec2 p = t.apply({0, 0});
        const engine::Vec2 q = t.apply({size.width, size.height});
        const float x = std::min(p.x, q.x), y = std::min(p.y, q.y);
        // A node from x = 10 to 110 becomes 10.5 to 109.5, and its neighbour starting at 110
        // becomes 110.5 onwards, so the two do not intersect.
        return {x + 0.5f, y + 0.5f, std::max(p.x, q.x) - x - 1, std::max(p.y, q.y) - y - 1};
    }
    // Drags the list until `row` is in view, and lets it come to rest.
    void scrollTo(int row) {
        // y grows upwards, so a row further down the list has a smaller y, and dragging the finger
        // up raises it. A row already at 200 or higher is left alone. The limit of 10 drags ends
        // the loop if the list can go no further.
        for (int i = 0; i < 10 && rewards::Game::centre(button(row)).y < 200; ++i) {
            game.driver.drag({W / 2, 150}, {W / 2, 650}, 20);
            game.driver.advance(2.0f);
        }
    }
    size_t countSound() {
        size_t n = 0;
        // The effects add up over the whole test, so the count is 1 after the first claim and 2
        // after the second.
        for (const std::string& e : game.driver.audio().effects()) n += e == kSound;
        return n;
    }

    // Declared before `game` so that it is destroyed after it: the content folder outlasts the
    // game that uses it.
    rewards::Fixture fixture;
    rewards::Game game;
};

// Follows row 0 through three targets with 120 songs: 50 and 100 are reached and pay 100 coins
// each, from 200 to 300 to 400, while 150 is out of reach and pays nothing.
TEST(AchievementLayer, SongsAt120PaysFiftyThenHundredAndThenShowsOneFiftyNotClaimable) {
    Achievements a("EN", 120);
    AchievementLayer* first = a.open();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->localZOrder(), StageListLayout::kDialogZ);
    EXPECT_EQ(a.texts(0), (std::vector<std::string>{"Answer 50 songs", "120/50"}));
    EXPECT_EQ(a.picture(0), "images/AchievementLayer/Btn_Reward_EN.png");
    EXPECT_FLOAT_EQ(a.bar(0)->scaleX(), 1.0f);

    // Pressed while the finger is down, paid when it lifts.
    const engine::Vec2 at = rewards::Game::centre(a.button(0));
    // The touch is split into down and up, instead of using tapRow, so that the pressed picture
    // can be read in between.
    a.game.driver.harness().touchDown(at.x, at.y);
    EXPECT_EQ(a.picture(0), "images/AchievementLayer/Btn_Reward_click_EN.png");
    a.game.driver.harness().touchUp(at.x, at.y);
    a.game.driver.step();
    EXPECT_EQ(a.game.coins(), 300);
    EXPECT_EQ(a.game.store().getInt("isAchievementsongs50Get", 0), 1);
    EXPECT_EQ(a.countSound(), 1u);
    AchievementLayer* second = a.dialog();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->localZOrder(), StageListLayout::kDialogZ);
    // The new dialog hangs on the stage scene itself, not on the dialog it replaces.
    EXPECT_EQ(second->parent(), a.game.find<StageScene>());
    EXPECT_EQ(a.texts(0), (std::vector<std::string>{"Answer 100 songs", "120/100"}));
    EXPECT_EQ(a.picture(0), "images/AchievementLayer/Btn_Reward_EN.png");

    a.tapRow(0);
    EXPECT_EQ(a.game.coins(), 400);
    EXPECT_EQ(a.texts(0), (std::vector<std::string>{"Answer 150 songs", "120/150"}));
    EXPECT_EQ(a.picture(0), "images/AchievementLayer/Btn_Reward2_EN.png");
    // 120 of 150 is a bar at 0.8 of its full width.
    EXPECT_FLOAT_EQ(a.bar(0)->scaleX(), 120.0f / 150.0f);

    const engine::Vec2 again = rewards::Game::centre(a.button(0));
    a.game.driver.harness().touchDown(again.x, again.y);
    EXPECT_EQ(a.picture(0), "images/AchievementLayer/Btn_Reward2_EN.png")
        << "no pressed picture when not claimable";
    a.game.driver.harness().touchUp(again.x, again.y);
    EXPECT_EQ(a.game.coins(), 400);
    EXPECT_EQ(a.countSound(), 2u);
    // Counts the dialogs in the whole scene, which shows that two claims left no old one behind.
    std::vector<AchievementLayer*> open;
    rewards::Game::collect(a.game.driver.runningScene(), open);
    EXPECT_EQ(open.size(), 1u);
    EXPECT_TRUE(a.game.driver.errors().empty());
}

TEST(AchievementLayer, EveryGroupsTierPaidShowsTheLastTargetNotClaimable) {
    Achievements a("EN", 120);
    // Marks the 20 tiers 5, 10, ... 100 as paid before the dialog is built, so the row has no next
    // target to move on to.
    for (int t = 5; t <= 100; t += 5)
        a.game.store().setInt("isAchievementgroups" + std::to_string(t) + "Get", 1);
    ASSERT_NE(a.open(), nullptr);
    EXPECT_EQ(a.texts(1), (std::vector<std::string>{"Answer 100 groups", "120/100"}));
    EXPECT_EQ(a.picture(1), "images/AchievementLayer/Btn_Reward302_EN.png");
    EXPECT_EQ(a.drawnOver(1), std::vector<std::string>{}) << "nothing covers the greyed button";
    EXPECT_FLOAT_EQ(a.bar(1)->scaleX(), 1.0f);
    a.tapRow(1);
    // 200 is the balance a new game starts with, so the tap paid nothing.
    EXPECT_EQ(a.game.coins(), 200);
    EXPECT_EQ(a.countSound(), 0u);
}

TEST(AchievementLayer, ASingleTierIsPaidOnceAndTheRebuiltListStartsAtTheTop) {
    Achievements a("EN", 120);
    ASSERT_NE(a.open(), nullptr);
    // The container's origin is its lower edge, so with row 0 at the top of the view it lies one
    // list height below the view's upper edge.
    const float top = (H - AchievementsLayout::kViewTop) - kListHeight;
    EXPECT_FLOAT_EQ(a.list()->positionY(), top) << "opened with row 0 at the top";
    a.scrollTo(11);
    // Without this check the later comparison with `top` would also hold for a list that had never
    // moved.
    ASSERT_GT(a.list()->positionY(), top) << "the list was scrolled down";
    EXPECT_EQ(a.texts(11), (std::vector<std::string>{"Answer 30 questions to complete Level 3", "30/30"}));
    EXPECT_EQ(a.picture(11), "images/AchievementLayer/Btn_Reward60_EN.png");
    a.tapRow(11);
    EXPECT_EQ(a.game.coins(), 260);
    EXPECT_EQ(a.game.store().getInt("isAchievementlevel330Get", 0), 1);
    EXPECT_EQ(a.texts(11), (std::vector<std::string>{"Answer 30 questions to complete Level 3", "30/30"}));
    EXPECT_EQ(a.picture(11), "images/AchievementLayer/Btn_Reward602_EN.png");
    EXPECT_FLOAT_EQ(a.list()->positionY(), top) << "the rebuilt dialog starts at the top again";
    // The rebuilt list is back at the top, and drawnOver needs the row to be drawn.
    a.scrollTo(11);
    EXPECT_EQ(a.drawnOver(11), std::vector<std::string>{}) << "nothing covers the paid tier's button";
}

TEST(AchievementLayer, BarsNeverOutgrowTheirBackground) {
    Achievements a("EN", 120);
    ASSERT_NE(a.open(), nullptr);
    for (int row = 0; row < 17; ++row) {
        SCOPED_TRACE(row);
        engine::Sprite* bar = a.bar(row);
        engine::Sprite* bg = a.bar(row, "images/AchievementLayer/ClearBarBg.png");
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bg, nullptr);
        // The bounding box includes the scale, so this compares the widths as shown. The 0.01
        // leaves room for float rounding.
        EXPECT_LE(bar->boundingBox().size.width, bg->boundingBox().size.width + 0.01f);
        EXPECT_GE(bar->scaleX(), 0.0f);
    }
    EXPECT_FLOAT_EQ(a.bar(4)->scaleX(), 1.0f) << "drin_s 7 over a target of 5 is capped";
    // Only the bar is capped (7/5 would be 1.4); the text keeps the real count.
    EXPECT_EQ(a.texts(4)[1], "7/5");
}

TEST(AchievementLayer, ADragThatScrollsTheListPaysNothing) {
    Achievements a("EN", 120);
    ASSERT_NE(a.open(), nullptr);
    const engine::Vec2 at = rewards::Game::centre(a.button(0));
    // The finger goes down on the button, but 25 units of travel already make it a scroll and not
    // a tap.
    a.game.driver.drag(at, {at.x, at.y - 25}, 5);
    a.game.driver.advance(1.0f);
    EXPECT_EQ(a.game.coins(), 200);
    EXPECT_EQ(a.countSound(), 0u);
    EXPECT_EQ(a.game.store().getInt("isAchievementsongs50Get", 0), 0);
    EXPECT_EQ(a.picture(0), "images/AchievementLayer/Btn_Reward_EN.png");
    a.tapRow(0);  // a tap after the drag still pays
    EXPECT_EQ(a.game.coins(), 300);
}

TEST(AchievementLayer, NothingClearedShowsFirstTargetsAndPaysNothing) {
    Achievements a("EN", 0);
    ASSERT_NE(a.open(), nullptr);
    EXPECT_EQ(a.texts(0), (std::vector<std::string>{"Answer 50 songs", "0/50"}));
    EXPECT_EQ(a.texts(5), (std::vector<std::string>{"Answer 9 members of Veska", "0/9"}));
    // The greyed pictures differ from row to row, but each has a 2 before the language code.
    EXPECT_EQ(a.picture(0), "images/AchievementLayer/Btn_Reward2_EN.png");
    EXPECT_EQ(a.picture(1), "images/AchievementLayer/Btn_Reward302_EN.png");
    EXPECT_EQ(a.picture(6), "images/AchievementLayer/Btn_Reward602_EN.png");
    EXPECT_FLOAT_EQ(a.bar(0)->scaleX(), 0.0f);
    a.tapRow(0);
    a.tapRow(1);
    EXPECT_EQ(a.game.coins(), 200);
    EXPECT_EQ(a.countSound(), 0u);
}

TEST(AchievementLayer, DescriptionsFollowTheLanguage) {
    struct Case {
        const char* code;
        int row;
        const char* text;
    };
    // JP and KO expect the English sentences, yet each code still needs its own title picture.
    for (const Case& c :
         {Case{"CN", 4, "答对10首Drin歌曲(成員有參與)"}, Case{"CN", 1, "答对5个团体"},
          Case{"TW", 9, "完成關卡1共30題"}, Case{"HK", 0, "答對50首歌曲"}, Case{"JP", 0, "Answer 50 songs"},
          Case{"KO", 8, "Answer 7 members of Zuno(Mirel 1)"},
          Case{"JP", 2, "Answer 5 songs of Veska(solo&subgroup)"},
          Case{"EN", 8, "Answer 7 members of Zuno(Mirel 1)"}, Case{"DE", 0, "Errate 50 Songs"}}) {
        SCOPED_TRACE(std::string(c.code) + " row " + std::to_string(c.row));
        // Row 4 expects the target of 10, which comes up only after the tier of 5 is paid. Seven
        // clears give drin_s 7, and the flag set below marks that tier as paid.
        Achievements a(c.code, c.row == 4 ? 7 : 0);
        if (c.row == 4) a.game.store().setInt("isAchievementdrin_s5Get", 1);
        ASSERT_NE(a.open(), nullptr);
        ASSERT_FALSE(a.texts(c.row).empty());
        EXPECT_EQ(a.texts(c.row)[0], c.text);
        EXPECT_EQ(a.game.sprites(std::string("images/AchievementLayer/Achievement_title_") + c.code + ".png")
                      .size(),
                  1u);
        EXPECT_TRUE(a.game.driver.errors().empty());
    }
}

TEST(AchievementLayer, ClosingAlwaysLeadsToAFreshStageScene) {
    Achievements a("EN", 0);
    ASSERT_NE(a.open(), nullptr);
    engine::Scene* before = a.game.driver.runningScene();
    a.game.driver.tap(AchievementsLayout::kClose);
    // The scene change is complete only after another frame.
    a.game.driver.step();
    EXPECT_NE(a.game.driver.runningScene(), before);
    EXPECT_NE(a.game.find<StageScene>(), nullptr);
    EXPECT_EQ(a.dialog(), nullptr);
}

}  // namespace
