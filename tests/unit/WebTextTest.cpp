// The browser's text (stb_truetype) measures as the desktop's SDL_ttf does, from the same font files
// of the asset root: the width of a line agrees within 2 % and a box wraps into the same lines, exactly
// as tall, breaking at the same characters, in Latin, Hangul, Han and kana, for the shipped label faces
// and a label's own TTF.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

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
    // Korean breaks at spaces, between words, as on the desktop.
    {"Hangul message box", 1, "", 28,
     "이 브라우저에서는 게임 진행 상황을 저장할 수 없어요(시크릿 창이거나 저장 기능이 꺼져 있거나 저장 "
     "공간이 "
     "가득 찼어요). 플레이는 할 수 있지만 페이지를 닫으면 진행 상황이 사라져요.",
     496},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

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

// The right end of each line's ink, left-aligned, top line first: rows holding ink, grouped into lines
// at the empty rows between them.
std::vector<int> lineEnds(int width, int height, const std::function<bool(int, int)>& inked) {
    std::vector<int> ends;
    bool inLine = false;
    for (int y = 0; y < height; ++y) {
        int right = -1;
        for (int x = 0; x < width; ++x)
            if (inked(x, y)) right = x;
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) ends.push_back(right);
        ends.back() = std::max(ends.back(), right);
        inLine = true;
    }
    return ends;
}

// A wrapped box breaks its lines at the same characters, and a single line ends where it does.
TEST_P(WebTextTest, BreaksLinesWhereTheDesktopDoes) {
    const Case& c = GetParam();
    sdl.setSystemFontFace(c.face);
    web.setSystemFontFace(c.face);
    SDL_Surface* desktop = sdl.render(c.text, c.font, int(c.size), int(c.box), engine::TextHAlign::Left);
    ASSERT_NE(desktop, nullptr);
    const std::vector<int> desktopEnds = lineEnds(desktop->w, desktop->h, [&](int x, int y) {
        const auto* row = static_cast<const uint8_t*>(desktop->pixels) + y * desktop->pitch;
        return (reinterpret_cast<const uint32_t*>(row)[x] >> 24) > 64;
    });
    SDL_FreeSurface(desktop);
    const engine::TextBitmap browser =
        web.render(c.text, c.font, int(c.size), int(c.box), engine::TextHAlign::Left);
    const std::vector<int> browserEnds = lineEnds(browser.width, browser.height, [&](int x, int y) {
        return browser.alpha[size_t(y) * size_t(browser.width) + size_t(x)] > 64;
    });
    ASSERT_EQ(browserEnds.size(), desktopEnds.size());
    // Advances rounded apart add up to 2-3 % over a line; one character more or less is a whole em.
    for (size_t i = 0; i < desktopEnds.size(); ++i)
        EXPECT_NEAR(browserEnds[i], desktopEnds[i], std::max(4.0, desktopEnds[i] * 0.03)) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Scripts, WebTextTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& script) {
                             std::string name = script.param.what;
                             std::erase_if(
                                 name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                             return name;
                         });

}  // namespace
