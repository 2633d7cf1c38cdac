#include <gtest/gtest.h>

#include "engine/input/CaseFold.h"

TEST(CaseFold, MapsUpperCaseToLowerInEveryCasedScriptAndKeepsTheRest) {
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case kCases[] = {
        {"ABCxyz", "abcxyz"},
        {"ÜÖÄß ẞ", "üöäß ß"},  // the capital sharp s folds to the small one
        {"ŐŸŹĲ", "őÿźĳ"},      // Latin Extended-A: pairs, and Ÿ far from ÿ
        {"ΆΈΩΣ", "άέωσ"},      // Greek
        {"ЁЖЯѢӀ", "ёжяѣӏ"},    // Cyrillic
        {"ԱՖ", "աֆ"},          // Armenian
        {"ＡＺ", "ａｚ"},      // full-width Latin
        {"關卡ひらがなカタカナ한글", "關卡ひらがなカタカナ한글"},  // no case
        {"\xC3", "\xC3"},                                          // a cut sequence stays as it is
        {"a\xFF"
         "B",
         "a\xFF"
         "b"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::foldCase(std::string_view(c.text)), c.folded);
    }
}
