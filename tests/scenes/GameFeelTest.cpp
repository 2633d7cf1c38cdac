// The feedback layer over the screens, seen as a player sees it: held buttons drawn pressed, a wrong
// answer shaking, coins flying to a counter that reads the stored balance all along, a stage's last
// clear marked, and reduced motion making all of it instant. Nothing here may change what a tap does,
// what is stored, or what a screen shows when.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/scene/ScrollView.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/navigation/UnlockLayer.h"
#include "game/rewards/AchievementLayer.h"
#include "game/rewards/FreeCoinLayer.h"
#include "game/shell/HostCallbacks.h"
#include "tests/scenes/NavigationFixture.h"
#include "tests/scenes/QuizBoard.h"
#include "tests/scenes/RewardsFixture.h"

using quiz::Fixture;
using quiz::Quiz;

namespace {

using Draw = engine::HeadlessRenderer::Draw;

// The last draw of `picture` in the frame just shown, or null.
const Draw* drawOf(test::HeadlessHarness& h, const std::string& picture) {
    // The loop runs on after a match so that the topmost draw wins. The pointer leads into the
    // renderer's own frame, so use or copy it before the next frame is shown.
    const Draw* found = nullptr;
    for (const Draw& d : h.platform().headlessRenderer().lastFrame())
        if (d.what == picture) found = &d;
    return found;
}

// Pressed means tinted and shrunk at once; the red channel stands for the whole tint. A picture
// that was not drawn counts as not pressed.
bool drawnPressed(const Draw* d) {
    return d && d->tint.r == engine::Node::kPressedTint.r && d->transform.a < 0.99f;
}

bool drawnAtRest(const Draw* d) {
    return d && d->tint.r == 255 && d->transform.a > 0.99f && d->transform.a < 1.01f;
}

// Null is a normal answer when no scene runs or the scene has no such layer, and callers treat it
// as an empty layer.
engine::Node* feelLayerOf(test::HeadlessHarness& h) {
    engine::Scene* scene = h.runningScene();
    return scene ? scene->childByName("feelLayer") : nullptr;
}

// The texts drawn in the frame just shown whose origin lies within `reach` of `at`.
std::vector<Draw> textsNear(test::HeadlessHarness& h, engine::Vec2 at, engine::Vec2 reach) {
    // The reach is a half extent on each axis: {150, 60} accepts origins in a box 300 wide and 120
    // high around the point. The rfind from position 0 is a test for the "text:" prefix.
    std::vector<Draw> out;
    for (const Draw& d : h.platform().headlessRenderer().lastFrame())
        if (d.what.rfind("text:", 0) == 0 && std::fabs(d.transform.tx - at.x) <= reach.x &&
            std::fabs(d.transform.ty - at.y) <= reach.y)
            out.push_back(d);
    return out;
}

// Where in the frame just shown `picture` was drawn after `skip` earlier draws of it, or -1.
int drawIndex(test::HeadlessHarness& h, const std::string& picture, int skip = 0) {
    // The index is also the drawing order, so a higher one lies on top. The skip count drops only
    // on a match, because && stops early otherwise: skip = 1 gives the second draw of the picture.
    const auto& frame = h.platform().headlessRenderer().lastFrame();
    for (size_t i = 0; i < frame.size(); ++i)
        if (frame[i].what == picture && skip-- == 0) return int(i);
    return -1;
}

// The coin counter as the player reads it on the frame just shown: every text drawn over the coin
// box must be the stored balance, fully opaque.
void expectCounterReadsTheBalance(test::HeadlessHarness& h, int frame) {
    // The expected text comes from the stored balance at the time of the call, so callers need no
    // sums of their own.
    const std::string balance = "text:" + std::to_string(GameData::getInstance()->getUserCoin());
    const auto texts = textsNear(h, TopBar::kCoinBox, {150, 60});
    // Guards texts[0] and also fails on a second figure drawn over the box. A failed ASSERT leaves
    // this helper only; the calling test goes on.
    ASSERT_EQ(texts.size(), 1u) << "frame " << frame << ": one number on the coin box";
    EXPECT_EQ(texts[0].what, balance) << "frame " << frame;
    EXPECT_EQ(texts[0].tint.a, 255) << "frame " << frame;
}

size_t feelNodes(test::HeadlessHarness& h) {
    engine::Node* layer = feelLayerOf(h);
    return layer ? layer->children().size() : 0;
}

// The fixture owns the quest files and outlives the test body, so a Quiz created in a test never
// outlives the folder it reads.
struct Feel : ::testing::Test {
    // Thirty quests, each answered AB.
    Feel() {
        fx.writeQuests(
            "EN", std::vector<std::pair<std::string, std::string>>(30, {",,,A,B,,,,,", ",,,,,,,,,"}), "C");
    }
    // Each call builds a new Quiz on the same quest folder, which lets one test run several
    // separate boards.
    Quiz make() { return Quiz({.code = "EN", .fixtureFolder = fx.root()}); }
    Fixture fx;
};

// ---- pressed look

TEST_F(Feel, AHeldButtonIsDrawnPressedAndReturnsOnReleaseAndOnCancel) {
    Quiz quiz = make();
    quiz.open();
    test::HeadlessHarness& h = *quiz.harness;
    const engine::Vec2 hint = Quiz::kHint;

    // The frame is read straight after the touch, with no step between, so the pressed look has to
    // be there at once. This button swaps to a picture of its own in addition to the tint and the
    // shrinking.
    h.touchDown(hint.x, hint.y);
    EXPECT_TRUE(drawnPressed(drawOf(h, "images/GameScene/HintBtnPressed.png")));
    h.touchUp(hint.x, hint.y);
    h.step();
    EXPECT_TRUE(drawnAtRest(drawOf(h, "images/GameScene/HintBtn.png")));
    ASSERT_NE(quiz.dialog<MsgLayer>(), nullptr) << "the tap still does what it did";
    // Clears the dialog away so that the next touches meet the bare board, and so that a dialog
    // found at the end can only come from the slide or the cancelled touch.
    quiz.dialog<MsgLayer>()->removeFromParent();
    h.step();

    // Slid off the button: no longer pressed while the finger is still down.
    h.touchDown(hint.x, hint.y);
    // 200 units to the left is off the button, and the finger is still down when the look is
    // checked.
    h.touchMove(hint.x - 200, hint.y);
    EXPECT_TRUE(drawnAtRest(drawOf(h, "images/GameScene/HintBtn.png")));
    h.touchUp(hint.x - 200, hint.y);

    // Cancelled (a scene change does this to every touch in flight).
    h.touchDown(hint.x, hint.y);
    EXPECT_TRUE(drawnPressed(drawOf(h, "images/GameScene/HintBtnPressed.png")));
    h.director().eventDispatcher().cancelAllTouches();
    h.step();
    EXPECT_TRUE(drawnAtRest(drawOf(h, "images/GameScene/HintBtn.png")));
    // Neither the slide off the button nor the cancelled touch may count as a tap, and a tap would
    // have opened this dialog.
    EXPECT_EQ(quiz.dialog<MsgLayer>(), nullptr);
}

TEST(FeelSprites, ATappableSpriteIsPressedWhileHeldAndLetsGoWhenTheListScrolls) {
    nav::Game game;
    game.language("EN");
    game.open(StageScene::createScene());
    auto* stages = game.find<StageScene>();
    ASSERT_NE(stages, nullptr);
    engine::Node* stage1 = stages->stageButton(0);
    const engine::Vec2 at = nav::Game::centre(stage1);
    // Kept to show that pressing changes how the node is drawn and not its position, which hit
    // tests and layout depend on.
    const engine::Vec2 before = stage1->position();

    game.harness.touchDown(at.x, at.y);
    EXPECT_TRUE(drawnPressed(drawOf(game.harness, "images/StageScene/StageBtn1.png")));
    EXPECT_EQ(stage1->position(), before) << "the look is drawn, the node stays where it is";
    // Six moves of 12 units add up to 72, the same point at which the finger is lifted below.
    // Small steps make it a drag and not a jump.
    for (int i = 1; i <= 6; ++i) game.harness.touchMove(at.x, at.y - 12.0f * float(i));
    EXPECT_TRUE(drawnAtRest(drawOf(game.harness, "images/StageScene/StageBtn1.png")))
        << "a drag that scrolls the list is no press";
    game.harness.touchUp(at.x, at.y - 72);
    // Lets the list come to rest before the button is measured again.
    game.harness.advance(2);

    // The list has scrolled, so the centre taken at the start no longer lies on the button.
    const engine::Vec2 now = nav::Game::centre(stage1);
    game.harness.touchDown(now.x, now.y);
    EXPECT_TRUE(drawnPressed(drawOf(game.harness, "images/StageScene/StageBtn1.png")));
    game.harness.touchUp(now.x, now.y);
    EXPECT_TRUE(drawnAtRest(drawOf(game.harness, "images/StageScene/StageBtn1.png")));
}

// ---- a wrong answer and a right one

TEST_F(Feel, AWrongAnswerShakesTheRowWithoutMovingIt) {
    Quiz quiz = make();
    quiz.open();
    const engine::Vec2 slot0 = quiz.slotPos(0);
    // The answer is AB, so entering B and then A fills the row wrongly.
    quiz.tapLetter("B");
    quiz.tapLetter("A");
    ASSERT_EQ(quiz.slotImage(0), "images/GameScene/AnsBgWrong.png");
    // The offset swings and can be near zero on any single frame, so the largest value over ten
    // frames is what counts.
    float widest = 0;
    for (int f = 0; f < 10; ++f) {
        widest = std::max(widest, std::fabs(quiz.board()->ansBtn[0]->drawOffset().x));
        // Letter and slot are separate nodes; unequal offsets would make the letter slide about on
        // its background.
        EXPECT_EQ(quiz.board()->ansLabel[0]->drawOffset(), quiz.board()->ansBtn[0]->drawOffset());
        quiz.harness->step();
    }
    EXPECT_GT(widest, 4.0f);
    // The shake lives in the draw offset alone, so the position used for taps has not changed even
    // in mid-shake.
    EXPECT_EQ(quiz.slotPos(0), slot0) << "taps still land where the slot stands";
    // After another half second the offset must be exactly zero again, so that no shift is left
    // behind.
    quiz.harness->advance(0.5f);
    EXPECT_EQ(quiz.board()->ansBtn[0]->drawOffset(), engine::Vec2(0, 0));
    quiz.tapSlot(0);
    EXPECT_EQ(quiz.slot(0), "") << "the shaken slot still takes its tap";
}

TEST_F(Feel, ARightAnswerShowsTheResultAtOnceOverAStillBoard) {
    Quiz quiz = make();
    quiz.open();
    quiz.solve();
    ResultLayer* result = quiz.dialog<ResultLayer>();
    ASSERT_NE(result, nullptr) << "the result is there on the frame of the win";
    engine::Node* next = quiz.harness->findByName("Btn_next");
    ASSERT_NE(next, nullptr);
    // Saved so that the end of the test can show that the buttons did move. Without it, a dialog
    // frozen in place would pass as well.
    const engine::Vec2 nextStart = next->position();
    for (int f = 0; f < 70; ++f) {
        quiz.harness->step();
        SCOPED_TRACE(f);
        EXPECT_EQ(result->opacity(), 255) << "no fade: shown whole from the first frame";
        const Draw* page = drawOf(*quiz.harness, "images/BlackPage.png");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->tint.a, 255);
        // A scale of exactly 1 on every frame rules out a celebration effect on the answer row
        // beneath the result.
        EXPECT_EQ(quiz.board()->ansBtn[0]->drawScale(), 1.0f) << "the board below stays as it was";
    }
    EXPECT_NE(next->position(), nextStart) << "the layout's own timeline brought the buttons in";
}

// ---- coins

TEST_F(Feel, TheCounterReadsTheStoredBalanceFromTheNextFrameWhileCoinsFly) {
    Quiz quiz = make();
    quiz.open();
    quiz.harness->step();
    // Checks the counter at rest first, so that a failure inside the loop can be put down to the
    // payment.
    expectCounterReadsTheBalance(*quiz.harness, 0);
    quiz.solve();  // a first clear pays 5
    // Coins are in the air during part of the loop only, so one frame with a coin is enough to set
    // this.
    bool flew = false;
    for (int f = 1; f <= 60; ++f) {
        quiz.harness->step();
        expectCounterReadsTheBalance(*quiz.harness, f);
        flew = flew || drawOf(*quiz.harness, "images/Feel/Coin.png") != nullptr;
    }
    // 200 at the start plus 5 for the first clear.
    EXPECT_EQ(quiz.board()->coinLabel->string(), "205");
    EXPECT_TRUE(flew) << "coins still fly from the reward to the counter";
    // Two more seconds let the last flights end; the effect nodes must remove themselves.
    quiz.harness->advance(2.0f);
    EXPECT_EQ(feelNodes(*quiz.harness), 0u) << "nothing left on screen";
}

TEST(FeelCoins, OverlappingChangesShowEachBalanceAtOnceAndLeavingMidFlightLeavesNothing) {
    nav::Game game;
    game.language("EN");
    game.open(StageScene::createScene());
    auto* stages = game.find<StageScene>();
    ASSERT_NE(stages, nullptr);

    // Gains and a charge, each a few frames after the last, so flights overlap.
    for (const int diff : {300, 945, -30, 300}) {
        // From 200 the balance goes to 500, 1445, 1415 and 1715. Five frames per change is shorter
        // than a flight, so new coins start while old ones are still under way.
        SCOPED_TRACE(diff);
        GameData::getInstance()->setUserCoinDiff(diff);
        for (int f = 1; f <= 5; ++f) {
            game.harness.step();
            // Checked from the first frame after the change: the label jumps to the new balance
            // and does not count up to it.
            EXPECT_EQ(stages->coins()->string(), std::to_string(GameData::getInstance()->getUserCoin()))
                << "frame " << f;
            EXPECT_EQ(stages->coins()->opacity(), 255);
            if (engine::Node* layer = feelLayerOf(game.harness)) {
                // Looks through the effect nodes for labels, since a floating "+300" would put a
                // second number near the counter.
                for (engine::Node* n : layer->children())
                    EXPECT_EQ(nav::Game::findIn<engine::Label>(n), nullptr)
                        << "no other figure over the counter";
            }
        }
    }
    EXPECT_EQ(stages->coins()->string(), "1715");
    // A precondition for what follows: without coins in the air, leaving the scene would prove
    // nothing about flights cut short.
    ASSERT_GT(feelNodes(game.harness), 0u) << "coins in flight";

    // Left in the middle of a flight: the scene goes with everything on it.
    game.harness.tap(720 / 2 - 324, 1136 / 2 + 527);  // back to the start scene
    game.harness.step(3);
    EXPECT_NE(game.find<StartScene>(), nullptr);
    EXPECT_EQ(feelNodes(game.harness), 0u);
    // Gives anything left over from the old scene a second in which it would run, before the error
    // list is read.
    game.harness.advance(1.0f);
    EXPECT_TRUE(game.harness.errors().empty());
}

TEST_F(Feel, LeavingTheBoardMidShakeAndMidFlightIsSafe) {
    Quiz quiz = make();
    quiz.open();
    quiz.tapLetter("B");
    quiz.tapLetter("A");
    // The coin flight starts while the wrong row is still shaking, so both effects are running
    // when the board is left three frames later.
    quiz.data().setUserCoinDiff(50);
    quiz.harness->step(3);
    quiz.tap(Quiz::kBack);
    quiz.harness->step(2);
    EXPECT_EQ(GameScene::getInstance(), nullptr) << "the board is gone";
    // Lets time pass beyond the end of both effects, so that one still holding on to the vanished
    // board would come to light.
    quiz.harness->advance(1.0f);
    EXPECT_EQ(feelNodes(*quiz.harness), 0u);
}

// ---- a refusal changes nothing

TEST_F(Feel, ARefusalForLackOfCoinsLeavesTheBoardAsItWas) {
    struct Case {
        const char* help;
        engine::Vec2 button;
        int coins;
    };
    // 29 coins do not pay for a hint and 199 do not pay for a pass, so both cases end in the
    // refusal.
    for (const Case c : {Case{"hint", Quiz::kHint, 29}, Case{"pass", Quiz::kPass, 199}}) {
        SCOPED_TRACE(c.help);
        Quiz quiz = make();
        quiz.setCoins(c.coins);
        quiz.open();
        // One letter in the row makes the check stricter, because a refusal that cleared or
        // completed the row would change the frame.
        quiz.tapLetter("B");
        quiz.harness->step(5);
        // A copy, not a reference, since the renderer moves on with each step. Comparing complete
        // draw lists catches a change in position, tint, order or number of draws alike.
        const std::vector<Draw> before = quiz.harness->platform().headlessRenderer().lastFrame();
        quiz.tap(c.button);
        quiz.confirmYes();
        EXPECT_EQ(quiz.messages(), std::vector<std::string>{"Not enough coins | Message"});
        quiz.harness->step(5);
        EXPECT_EQ(quiz.dialog<MsgLayer>(), nullptr);
        EXPECT_EQ(quiz.harness->platform().headlessRenderer().lastFrame(), before);
        // Six more seconds catch an effect or a message that would start late or leave something
        // behind.
        quiz.harness->advance(6.0f);
        EXPECT_EQ(quiz.harness->platform().headlessRenderer().lastFrame(), before) << "nor later";
        EXPECT_EQ(quiz.data().getUserCoin(), c.coins);
    }
}

// ---- rows that cannot be taken say why

TEST(FeelNotes, GreyedFreeCoinRowsSayWhyAndNoNoteCoversAWord) {
    rewards::Game game("EN");
    // The store is filled before the dialog opens, because the dialog decides which rows are
    // greyed from these values.
    game.store().setInt(FreeCoinLayer::kLikeKey, 1);
    // One minute before 1,700,000,000, so the share lies in the past. A stored time later than the
    // clock would be the case of a clock set back, not that of a share made today.
    game.store().setInt(FreeCoinLayer::kShareTimeKey, 1'700'000'000 - 60);
    game.store().setInt(FreeCoinLayer::kShareDayKey, FreeCoinLayer::GetTime("day"));
    ASSERT_NE(game.open([] { return FreeCoinLayer::CreateLayer(); }), nullptr);
    auto shown = [&](const char* note) {
        return game.sprites(std::string("images/Feel/") + note + "_EN.png").size();
    };
    EXPECT_EQ(shown("NoteClaimed"), 1u) << "the like was paid";
    EXPECT_EQ(shown("NoteTomorrow"), 1u) << "shared today";
    // A row that can still be taken keeps its word, before and after its button is pressed.
    game.driver.host().setInstalled({"Birch"});
    game.tap("images/FreeCoinLayer/Share/ProjectAlderBtn.png");
    game.tap("images/FreeCoinLayer/Share/ProjectBirchBtn.png");
    game.driver.step();
    EXPECT_EQ(game.calls("DownloadProjectAlder"), 1u) << "the tap still does what it did";
    EXPECT_EQ(game.calls("IsDownloadProjectBirch"), 0u) << "asked on closing only";
    // Gathers all four kinds of note. With the claimed and tomorrow notes counted above, a total
    // of 2 also shows that neither of the other two kinds appeared.
    std::vector<engine::Sprite*> notes;
    for (const char* note : {"NoteClaimed", "NoteTomorrow", "NoteNotInstalled", "NoteDone"})
        for (engine::Sprite* s : game.sprites(std::string("images/Feel/") + note + "_EN.png"))
            notes.push_back(s);
    EXPECT_EQ(notes.size(), 2u) << "pressing adds no note";
    std::vector<engine::Label*> labels;
    rewards::Game::collect(game.find<FreeCoinLayer>(), labels);
    for (const engine::Label* label : labels) {
        // Hidden labels are passed over, since a note may take the place of a word that is no
        // longer shown.
        if (!label->isVisible()) continue;
        for (const engine::Sprite* note : notes)
            EXPECT_FALSE(note->boundingBox().intersects(label->boundingBox())) << label->string();
    }
    // Like and Share have lost their words to the notes, while the five download rows keep theirs,
    // including the two just pressed.
    EXPECT_EQ(game.driver.labelTexts(),
              (std::vector<std::string>{"Download", "Download", "Download", "Download", "Download"}));
}

// ---- a stage's last first clear

TEST(FeelStageComplete, EveryStagesLastFirstClearIsMarkedTheSameWayUnderWhatComesWithIt) {
    struct Case {
        const char* name;
        int stage;
        std::vector<std::pair<int, int>> clearsElsewhere;  // (stage, count from quest 1)
        bool againAfter;                                   // quest 30 was cleared before
        int unlockStage;                                   // the notice that comes with it, 0 for none
    };
    // The notice depends on the total over all stages. In the first case 29 + 1 = 30 clears open
    // stage 3, and in the third 15 + 29 + 1 = 45 open stage 4. The totals 31 and 32 open nothing,
    // so there the banner comes alone.
    const Case cases[] = {
        {"stage 1 at the 30th clear (ad, stage 3 opens)", 1, {}, false, 3},
        {"stage 1 at the 31st clear", 1, {{2, 1}}, false, 0},
        {"stage 2 at the 45th clear (ad, stage 4 opens)", 2, {{1, 15}}, false, 4},
        {"stage 3 at the 32nd clear", 3, {{1, 2}}, false, 0},
        {"stage 1 solved again", 1, {}, true, 0},
    };
    // Filled by the first case that shows a banner and compared with in the later ones, so one
    // placement is demanded whatever else appears.
    std::optional<Draw> first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quiz quiz;  // shipped content
        // Leaves quest 30 as the stage's last open one, so that solving it completes the stage.
        for (int q = 1; q <= 29; ++q) quiz.data().setStageQuestClear("Normal", c.stage, q);
        if (c.againAfter) quiz.data().setStageQuestClear("Normal", c.stage, 30);
        for (const auto& [stage, count] : c.clearsElsewhere)
            for (int q = 1; q <= count; ++q) quiz.data().setStageQuestClear("Normal", stage, q);
        // Announced before, so only the notice of this case can come.
        for (int n = 2; n <= 8; ++n)
            if (n != c.unlockStage) quiz.data().isStageUnlock("Normal", n);
        quiz.open(c.stage, 30);
        quiz.solve();
        ResultLayer* result = quiz.dialog<ResultLayer>();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(quiz.dialog<UnlockLayer>() != nullptr, c.unlockStage != 0);
        const auto effects = quiz.harness->audio().effects();
        // Counts the sound instead of only looking for it, so playing it twice would fail too.
        // Solving a finished stage again must stay silent.
        EXPECT_EQ(std::count(effects.begin(), effects.end(), "sound/StageComplete.wav"),
                  c.againAfter ? 0 : 1);
        engine::Node* banner = quiz.harness->findByName(ResultLayout::kBannerName);
        if (c.againAfter) {
            EXPECT_EQ(banner, nullptr);
            // There is no banner to measure in this case, so the placement checks are skipped.
            continue;
        }
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->parent(), quiz.harness->findByName(ResultLayout::kTitleName))
            << "it comes in with the result's title";

        // The title and its banner move in, so their place can be compared only after they have
        // come to rest.
        quiz.settle();
        const std::string picture = "images/Feel/StageComplete_EN.png";
        const Draw* drawn = drawOf(*quiz.harness, picture);
        ASSERT_NE(drawn, nullptr);
        // Copies the draw, because the pointer leads into a frame that the next step replaces.
        if (!first) first = *drawn;
        EXPECT_EQ(*drawn, *first) << "where and how large it shows, whatever else comes";
        if (c.unlockStage != 0) {
            const std::string notice = "text:Level " + std::to_string(c.unlockStage) + " unlocked";
            ASSERT_GE(drawIndex(*quiz.harness, notice), 0);
            // The result's own black page is the first draw of that picture and the notice's is
            // the second, hence the skip of 1. A missing second page gives -1 and fails the check
            // as well.
            EXPECT_LT(drawIndex(*quiz.harness, picture), drawIndex(*quiz.harness, "images/BlackPage.png", 1))
                << "the unlock notice, page and all, lies on top";
        }
        // Longer than any full-screen ad covers the result: still there until the result goes.
        quiz.harness->advance(5.0f);
        EXPECT_NE(drawOf(*quiz.harness, picture), nullptr);
        if (c.unlockStage != 0) {
            // Closing the notice must bring back the same banner draw, with no second entrance and
            // no shift.
            quiz.tapNode("YesBtn");
            quiz.harness->step();
            EXPECT_EQ(*drawOf(*quiz.harness, picture), *first) << "as it was once the notice is closed";
        }
    }
}

// ---- music

TEST_F(Feel, TheSameTrackOnTheNextBoardContinuesInsteadOfRestarting) {
    Quiz quiz = make();
    auto& audio = quiz.harness->audio();
    std::vector<std::string> asked;
    for (int board = 0; board < 8; ++board) {
        // Goes through quests 1 to 8 of stage 1 on one harness, so the audio state carries over
        // from board to board.
        quiz.open(1, 1 + board);
        asked.push_back(audio.currentMusic());
    }
    // Starts at 1 for the first board, which has to start its track. The tracks A, A, B would give
    // 2 starts for three boards.
    int changes = 1;
    for (size_t i = 1; i < asked.size(); ++i) changes += asked[i] != asked[i - 1];
    // With eight different neighbours there would be no repeat to observe, so the test stops here
    // and does not pass without having checked anything.
    ASSERT_LT(changes, 8) << "the random draws never repeated a track; pick another run";
    EXPECT_EQ(audio.musicStarts(), changes) << "a repeated track goes on where it was";
    EXPECT_TRUE(audio.isMusicPlaying());
}

// ---- reduced motion

TEST_F(Feel, WithReducedMotionNothingMovesAfterTheFrameOfAChange) {
    Quiz quiz = make();
    // Set before the board opens, so that its entrance is also covered by the setting.
    quiz.harness->director().setReducedMotion(true);
    quiz.open();
    test::HeadlessHarness& h = *quiz.harness;
    // Allows one frame for the change itself, then demands that five more frames give the same
    // draw list and that no effect nodes exist.
    auto still = [&](const char* what) {
        SCOPED_TRACE(what);
        h.step();
        const std::vector<Draw> settled = h.platform().headlessRenderer().lastFrame();
        h.step(5);
        EXPECT_EQ(h.platform().headlessRenderer().lastFrame(), settled);
        EXPECT_EQ(feelNodes(h), 0u);
    };
    quiz.tapLetter("B");
    quiz.tapLetter("A");
    still("a wrong answer");
    // Taking both letters back empties the row, so that the solve further down starts from a clean
    // board.
    quiz.tapSlot(0);
    quiz.tapSlot(1);
    quiz.data().setUserCoinDiff(40);
    still("a coin gain");
    // 200 + 40, shown in full although no coins fly.
    EXPECT_EQ(quiz.board()->coinLabel->string(), "240");
    quiz.solve();
    still("a win and its dialog");
    ASSERT_NE(quiz.dialog<ResultLayer>(), nullptr);
    EXPECT_EQ(quiz.dialog<ResultLayer>()->opacity(), 255);
}

}  // namespace
