// The browser's text (stb_truetype) measures as the desktop's SDL_ttf does, from the same font files
// of the asset root: the width of a line agrees within 2 % and a box wraps into the same lines, exactly
// as tall, in Latin, Hangul, Han and kana, for the shipped label faces and a label's own TTF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/platform/sdl/SdlText.h"
#include "engine/platform/web/WebText.h"
#include "engine/scene/Label.h"
#include "engine/services/Files.h"

namespace {

struct Case {
    const char* what;
    int face;          // label face: 0 JP, 1 KR, 2 SC, 3 TC, 4 HK
    const char* font;  // a label's own TTF, or "" for the label face
    float size;
    const char* text;
    float box;  // the wrapping width, 0 for one line
};

// Texts the game shows, at the sizes its layouts use.
constexpr Case kCases[] = {
    {"Latin, label face", 1, "", 26, "Answer 5 songs of Veska (solo & subgroup)", 0},
    {"Latin, its own TTF", 0, "fonts/ARLRDBD_0.TTF", 40, "Received 150 coins", 0},
    {"Latin digits", 0, "fonts/ARLRDBD_0.TTF", 30, "210", 0},
    {"Hangul", 1, "", 28, "재미있으셨나요? 좋은 평가를 남겨 주세요~", 0},
    {"Traditional Han", 3, "", 30, "如果覺得遊戲有趣, 請給我們一個好評", 0},
    {"Simplified Han", 2, "", 24, "使用自动提示一个字, 将会花费30金币", 0},
    {"Japanese", 0, "", 32, "ゲームが面白いと思ったら、高評価をつけてください。", 0},
    {"Latin wrapped", 1, "", 26, "If you enjoy the game, please give us a good rating. Thank you!", 300},
    {"Hangul wrapped", 1, "", 28, "정답 글자를 하나 보여줍니다! 비용: 30 코인 재미있으셨나요?", 260},
    {"Han wrapped", 3, "", 30, "如果覺得遊戲有趣, 請給我們一個好評, 祝您遊戲愉快", 280},
    {"Japanese wrapped", 0, "", 28, "ネットワーク接続を確認してから、もう一度やり直してください。", 300},
};

class WebTextTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        files.addSearchPath(LUMO_ASSET_ROOT);
        sdl.setFiles(&files);
        web.setFiles(&files);
    }
    engine::Files files;
    engine::SdlText sdl;
    engine::WebText web;
};

TEST_P(WebTextTest, MeasuresAsTheDesktopDoes) {
    const Case& c = GetParam();
    sdl.setSystemFontFace(c.face);
    web.setSystemFontFace(c.face);
    engine::TextStyle style;
    style.font = c.font;
    style.size = c.size;
    style.dimensions = {c.box, 0};
    const engine::Size desktop = sdl.measure(c.text, style);
    const engine::Size browser = web.measure(c.text, style);
    ASSERT_GT(desktop.width, 0);
    ASSERT_GT(desktop.height, 0);
    // A line: within 2 % (rounding each advance differs by a fraction of a pixel a glyph). A box: the
    // same number of lines, so heights agree within a pixel or two, far under one line's skip.
    EXPECT_NEAR(browser.width, desktop.width, std::max(2.0f, desktop.width * 0.02f));
    EXPECT_NEAR(browser.height, desktop.height, 2.0f);
    if (c.box > 0) {
        EXPECT_GT(desktop.height, c.size * 2) << "the case should wrap";
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, WebTextTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.what;
                             std::erase_if(
                                 name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                             return name;
                         });

}  // namespace
