// Where wrapped text breaks: the same rule for every platform's text.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/LineBreak.h"
#include "engine/core/Utf8.h"

namespace {

// Every character one unit wide, a space too: a box of N units holds N characters.
int characters(std::string_view run) {
    int n = 0;
    char32_t c = 0;
    for (size_t i = 0; i < run.size();) {
        // A length of 0 means nothing could be decoded; stepping one byte then keeps the loop
        // moving, and that byte counts as one character.
        const size_t length = engine::decodeUtf8(run, i, c);
        i += length ? length : 1;
        ++n;
    }
    return n;
}

TEST(LineBreak, BreaksWhereALineMayEndAndNowhereElse) {
    struct Case {
        const char* what;
        const char* text;
        int wrap;
        const char* lines;
    };
    // Two cases in numbers. "ab cd ef" in 5 units: "ab cd " is 6 with its space, so "ab" stands
    // alone and "cd ef", with no space after it, fits exactly. "Lumo" in 13 units: ending at the
    // space would fill 4, less than a third of 13, so the line runs on and breaks between two Han
    // characters instead.
    const Case cases[] = {
        {"Latin at the last space, the space dropped", "one two three four", 9, "one two\nthree\nfour"},
        {"spaces in a row all go", "one   two", 5, "one\ntwo"},
        {"a word counts with the space after it", "ab cd ef", 5, "ab\ncd ef"},
        {"a word wider than the box", "abcdefghij", 4, "abcd\nefgh\nij"},
        {"Han between any two characters", "一二三四五六七", 3, "一二三\n四五六\n七"},
        {"a full stop is never first: it hangs past the edge", "一二三。四五", 3, "一二三。\n四五"},
        {"nor a closing bracket, which takes its character with it", "一二三）四五", 3, "一二\n三）四\n五"},
        {"nor a comma after Han", "一二三, 四", 3, "一二\n三,\n四"},
        {"nor small kana or the long-vowel mark", "ゲームゲーム", 2, "ゲー\nム\nゲー\nム"},
        {"an opening bracket goes with what follows", "一二（三）", 3, "一二\n（三）"},
        {"a space ends a phrase: Han breaks there", "一二三四五, 六七八九", 8, "一二三四五,\n六七八九"},
        {"unless the line would stay under a third full", "Lumo 已在另一個分頁開啟", 13,
         "Lumo 已在另一個分頁開\n啟"},
        {"Korean at its spaces only", "가나다 라마바사 아자", 6, "가나다\n라마바사\n아자"},
        {"breaks already there stay", "one\ntwo three", 5, "one\ntwo\nthree"},
        {"a text that fits is left alone", "short", 20, "short"},
        {"no box, no breaks", "one two three", 0, "one two three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The width comes from the function passed in, so the rule is tested without a font; a
        // wrap of 0 means there is no box.
        EXPECT_EQ(engine::breakLines(c.text, c.wrap, characters), c.lines);
    }
}

TEST(LineBreak, ALineMayEndBetweenTwoCharactersOnlyNextToTextSetWithoutSpaces) {
    EXPECT_FALSE(engine::mayBreakBetween(U'a', U'b'));
    // Hangul counts with Latin here, since Korean is written with spaces.
    EXPECT_FALSE(engine::mayBreakBetween(U'가', U'나'));
    EXPECT_TRUE(engine::mayBreakBetween(U'a', U'一'));
    EXPECT_TRUE(engine::mayBreakBetween(U'一', U'a'));
    EXPECT_TRUE(engine::mayBreakBetween(U'ゲ', U'ム'));
    // Han alone would allow a break, but the comma may not begin a line, and in the next check the
    // opening bracket may not end one.
    EXPECT_FALSE(engine::mayBreakBetween(U'一', U'、'));
    EXPECT_FALSE(engine::mayBreakBetween(U'「', U'一'));
}

}  // namespace
