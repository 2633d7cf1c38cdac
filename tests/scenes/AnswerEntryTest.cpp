// Spelling the answer by taps (and by typing on the desktop): placing and taking back letters, the
// wrong-answer signal, the win check and the stored clear.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "game/data/ContentFiles.h"
#include "game/quiz/QuizLayout.h"
#include "tests/scenes/QuizBoard.h"

using quiz::Fixture;
using quiz::Quiz;

namespace {

constexpr const char* kOff = "images/GameScene/AnsBgOff.png";
constexpr const char* kOn = "images/GameScene/AnsBgOn.png";
constexpr const char* kWrong = "images/GameScene/AnsBgWrong.png";

// The count runs from the start of this Quiz and is not reset by reading it, so a test that
// signals twice expects 1 and later 2.
long wrongSounds(Quiz& quiz) {
    const auto effects = quiz.harness->audio().effects();
    return std::count(effects.begin(), effects.end(), "sound/Wrong.wav");
}

// "CAB" on line 1 and fillers of one letter, so every tile is known.
struct Board : ::testing::Test {
    // Each pair is one quest of two rows with ten cells, and the filled cells of the first row
    // spell the answer. With A as the filler, B and C each stand on one tile of quest 1, so a
    // lookup by those letters is unambiguous, while A can be tapped several times.
    Board() {
        fx.writeQuests("EN",
                       {{",,,C,A,B,,,,", ",,,,,,,,,"},
                        {",,,,A,B,,,,", ",,,,,,,,,"},
                        {",,Ü,Ö,Ä,Ж,Ω,Ő,Ａ,", ",,,,,,,,,"},
                        {"A,B,C,D,E,F,G,H,I,J", ",,,,,,,,,"}},
                       "A");
    }
    // It owns the folder the Quiz reads from. As a member it outlives the Quiz local to each test
    // body.
    Fixture fx;
};

}  // namespace

TEST_F(Board, LettersGoToTheFirstFreeSlotAndBackToTheFirstEmptyTile) {
    Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
    quiz.open();
    // Both indices are taken before the first tap, because a used tile shows an empty string and
    // can no longer be found by its letter.
    const int b = quiz.tileWith("B");
    const int c = quiz.tileWith("C");
    quiz.tapTile(b);
    quiz.tapTile(c);
    EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"B", "C", ""}));
    EXPECT_EQ(quiz.tile(b), "");
    EXPECT_EQ(quiz.slotImage(0), kOn);
    EXPECT_EQ(quiz.slotImage(2), kOff);

    quiz.tapTile(b);  // a used tile does nothing
    EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"B", "C", ""}));

    quiz.tapSlot(0);
    EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"", "C", ""}));
    // With C on tile 4 and B on tile 9, both are empty after the two taps and B comes back on tile
    // 4.
    EXPECT_EQ(quiz.tile(std::min(b, c)), "B");  // the lowest empty tile, not necessarily its own
    EXPECT_EQ(quiz.slotImage(0), kOff);
    quiz.tapSlot(0);  // a free slot does nothing
    EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"", "C", ""}));
    EXPECT_EQ(wrongSounds(quiz), 0);
}

TEST_F(Board, AFullWrongRowSignalsOnEveryFurtherTileTapAndNotOnTakingBack) {
    Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
    quiz.open();
    // AAA against CAB: the check waits for the third letter, so three taps give one signal.
    quiz.tapLetter("A");
    quiz.tapLetter("A");
    quiz.tapLetter("A");
    EXPECT_EQ(wrongSounds(quiz), 1);
    // The middle A is right for its place, yet it is marked too: the row is judged as a whole.
    for (int m = 0; m < 3; ++m) EXPECT_EQ(quiz.slotImage(m), kWrong);

    quiz.tapLetter("B");  // no free slot: the letter stays, the check runs again
    EXPECT_EQ(wrongSounds(quiz), 2);
    EXPECT_NE(quiz.tileWith("B"), -1);

    // Taking back a letter frees its slot and returns the others from the wrong picture to the
    // normal one, without running the check.
    quiz.tapSlot(1);
    EXPECT_EQ(wrongSounds(quiz), 2);
    EXPECT_EQ(quiz.slotImage(0), kOn);
    EXPECT_EQ(quiz.slotImage(1), kOff);
    EXPECT_EQ(quiz.slotImage(2), kOn);
    EXPECT_EQ(quiz.dialog<ResultLayer>(), nullptr);
}

TEST_F(Board, ARightRowWinsWithoutSignalStoresTheClearAndOpensTheResult) {
    for (const int clearedBefore : {0, 1}) {
        SCOPED_TRACE(clearedBefore);
        Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
        // The earlier clear has to be stored before the board opens and is solved, so that this
        // win counts as a repeat.
        if (clearedBefore) quiz.data().setStageQuestClear(ContentFiles::kMode, 1, 1);
        quiz.open();
        quiz.tapLetter("C");
        quiz.tapTile(quiz.tileWith("A", /*highest=*/true));  // any A: fillers count the same
        // Two of three slots are filled, so no check has run yet.
        ASSERT_EQ(quiz.dialog<ResultLayer>(), nullptr);
        quiz.tapLetter("B");
        EXPECT_EQ(wrongSounds(quiz), 0);
        for (int m = 0; m < 3; ++m) EXPECT_EQ(quiz.slotImage(m), kOn);
        ASSERT_NE(quiz.dialog<ResultLayer>(), nullptr);
        EXPECT_EQ(quiz.dialog<ResultLayer>()->localZOrder(), BoardLayout::kDialogZ);
        EXPECT_EQ(quiz.data().getIsStageQuestClear(ContentFiles::kMode, 1, 1), 1);
        // Reading the raw key pins the stored name. The getter and setter could still agree with
        // each other under a changed key, but clears already saved would be lost.
        EXPECT_EQ(quiz.harness->store().getInt("Normal1001", 0), 1);
        // The flag handed to the result shows in its reward.
        EXPECT_EQ(quiz.harness->findByName("coin_add5")->isVisible(), clearedBefore == 0);
    }
}

TEST_F(Board, TypingPlacesTheLowestMatchingTileAndBackspaceTakesBackTheLastLetter) {
    Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
    quiz.open();
    // Remembered before typing, since the tile shows nothing once its letter is placed.
    const int lowestA = quiz.tileWith("A");
    quiz.harness->key({engine::KeyCode::Character, "c"});
    quiz.harness->key({engine::KeyCode::Character, "a"});
    EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"C", "A", ""}));
    EXPECT_EQ(quiz.tile(lowestA), "");
    quiz.harness->key({engine::KeyCode::Character, "?"});  // no tile shows it
    // The unmatched key before this left the row alone, so Backspace removes the A from slot 1.
    quiz.harness->key({engine::KeyCode::Backspace, ""});
    EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"C", "", ""}));
    quiz.harness->key({engine::KeyCode::Character, "A"});
    quiz.harness->key({engine::KeyCode::Character, "b"});
    ASSERT_NE(quiz.dialog<ResultLayer>(), nullptr);

    // With the result over the board, typing no longer reaches it.
    quiz.harness->key({engine::KeyCode::Backspace, ""});
    // A Backspace that got through to the board would have emptied the last slot.
    EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"C", "A", "B"}));
}

TEST_F(Board, BackspacePutsTheLastLetterBackInItsOwnHole) {
    // Both orders of two letters: whichever hole is lower, a letter taken back must not fill it
    // unless it came from there.
    const std::vector<std::vector<const char*>> typings = {{"c", "a"}, {"a", "c"}, {"a", "a", "a"}};
    for (const auto& typed : typings) {
        SCOPED_TRACE(::testing::PrintToString(typed));
        Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
        quiz.open();
        for (size_t k = 0; k + 1 < typed.size(); ++k)
            quiz.harness->key({engine::KeyCode::Character, typed[k]});
        const auto tilesBefore = quiz.tiles();
        const auto slotsBefore = quiz.slots();
        quiz.harness->key({engine::KeyCode::Character, typed.back()});
        quiz.harness->key({engine::KeyCode::Backspace, ""});
        EXPECT_EQ(quiz.tiles(), tilesBefore);
        EXPECT_EQ(quiz.slots(), slotsBefore);
        const int last = int(typed.size()) - 1;
        EXPECT_EQ(quiz.slotImage(last), kOff);
        for (int m = 0; m < last; ++m) EXPECT_EQ(quiz.slotImage(m), kOn);
    }
}

TEST_F(Board, BackspaceWhoseHoleATapRefilledPutsTheLetterWhereATapOnItsSlotWould) {
    // The first letter, tapped back, lands in the lower of the two holes: in one of the two orders
    // that is the second letter's own.
    for (const auto& typed : {std::vector<const char*>{"a", "b"}, std::vector<const char*>{"b", "a"}}) {
        SCOPED_TRACE(::testing::PrintToString(typed));
        std::vector<std::string> tiles[2], slots[2];
        for (const bool byKey : {true, false}) {
            Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
            quiz.open();
            for (const char* letter : typed) quiz.harness->key({engine::KeyCode::Character, letter});
            quiz.tapSlot(0);
            if (byKey)
                quiz.harness->key({engine::KeyCode::Backspace, ""});
            else
                quiz.tapSlot(1);
            tiles[byKey] = quiz.tiles();
            slots[byKey] = quiz.slots();
        }
        EXPECT_EQ(tiles[1], tiles[0]);
        EXPECT_EQ(slots[1], slots[0]);
    }
    // With no letter placed, Backspace changes nothing.
    Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
    quiz.open();
    const auto before = quiz.tiles();
    quiz.harness->key({engine::KeyCode::Backspace, ""});
    EXPECT_EQ(quiz.tiles(), before);
    EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"", "", ""}));
}

TEST_F(Board, TypingALowerCaseLetterOfAnyScriptPlacesItsTile) {
    Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
    quiz.open(1, 3);
    // Each of these letters takes several bytes in UTF-8, and the distance to the capital varies:
    // ж is 32 code points above Ж, but ő is just 1 above Ő. Handling ASCII or one fixed offset
    // would not be enough.
    for (const char* typed : {"ü", "ö", "ä", "ж", "ω", "ő", "ａ"})
        quiz.harness->key({engine::KeyCode::Character, typed});
    EXPECT_EQ(quiz.slots(), (std::vector<std::string>{"Ü", "Ö", "Ä", "Ж", "Ω", "Ő", "Ａ"}));
    EXPECT_NE(quiz.dialog<ResultLayer>(), nullptr);
}

TEST_F(Board, AFullRowOfTenSlotsLiesInsideTheAnswerStrip) {
    Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
    quiz.open(1, 4);
    // Index 9 is used below as the right end of the row, which holds for exactly ten slots.
    ASSERT_EQ(quiz.board()->answerLength, 10);
    SDL_Surface* loaded = IMG_Load((std::string(LUMO_ASSET_ROOT) + "/images/GameScene/Bg.png").c_str());
    ASSERT_NE(loaded, nullptr);
    // A fixed 32-bit format lets the lambda read a pixel as one integer, whatever format the file
    // was loaded in.
    SDL_Surface* bg = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    // The strip's own fill just beyond the outer edge of each end slot: the row does not run over.
    auto stripAt = [&](float x, float y) {
        // Board y grows upwards and picture rows grow downwards: in a picture 1136 rows high, y =
        // 0 reads row 1135. The pitch is in bytes, so a quarter of it is the row length in pixels.
        const uint32_t p =
            static_cast<uint32_t*>(bg->pixels)[(bg->h - 1 - int(y)) * (bg->pitch / 4) + int(x)];
        const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
        // Each channel may differ by up to 11 from the strip's colour; red 0x1a is 26, so 15 to 37
        // pass.
        return std::abs(r - 0x1a) < 12 && std::abs(g - 0x12) < 12 && std::abs(b - 0x42) < 12;
    };
    // The end slots suffice, as the others lie between them.
    for (int m : {0, 9}) {
        SCOPED_TRACE(m);
        const engine::Vec2 at = quiz.slotPos(m);
        const float half = quiz.board()->ansBtn[m]->contentSize().width / 2;
        const float beyond = m == 0 ? at.x - half - 3 : at.x + half + 3;
        for (const float y : {at.y, at.y + 30, at.y - 30})
            EXPECT_TRUE(stripAt(beyond, y)) << beyond << ", " << y;
    }
    // The lambda reads these pixels, so the surface is freed after the last probe.
    SDL_FreeSurface(bg);
}

TEST_F(Board, EscapeAndTheBackButtonLeaveForTheQuestList) {
    for (const bool byKey : {false, true}) {
        Quiz quiz({.code = "EN", .fixtureFolder = fx.root()});
        quiz.open();
        quiz.tapLetter("C");
        if (byKey)
            quiz.harness->key({engine::KeyCode::Escape, ""});
        else
            quiz.tap(Quiz::kBack);
        // The scene change takes effect on a following frame, so the board is asked for after this
        // step.
        quiz.harness->step();
        EXPECT_EQ(GameScene::getInstance(), nullptr);  // the board is gone with its scene
        const auto effects = quiz.harness->audio().effects();
        // Each round has a new Quiz, so the count of 1 shows that the key and the button each
        // sound once.
        EXPECT_EQ(std::count(effects.begin(), effects.end(), "sound/StageBtn.wav"), 1);
        EXPECT_EQ(quiz.data().getIsStageQuestClear(ContentFiles::kMode, 1, 1), 0);
    }
}
