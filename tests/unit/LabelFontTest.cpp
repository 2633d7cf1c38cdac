// The label fonts: the Noto Sans CJK subsets shipped in the asset root draw every text the game
// shows without the system font, a machine with no label font at all stops with a clear message, and
// a character no font has is named.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/services/Files.h"
#include "game/data/OwnTexts.h"

namespace fs = std::filesystem;
using engine::SdlText;

namespace {

// A path that leads to no file, so the system font cannot step in and hide a glyph the shipped
// faces lack.
constexpr const char* kNoSystemFont = "/nonexistent/NotoSansCJK-Regular.ttc";

// Collects error lines for as long as it lives and then puts the earlier sink back. The sink holds
// a pointer to this object, so it must not be copied or moved while installed.
struct Logged {
    Logged() {
        previous = engine::setLogSink([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
        });
    }
    // Runs before the members are destroyed, so the sink is gone by the time errors is.
    ~Logged() { engine::setLogSink(previous); }
    engine::LogSink previous;
    std::vector<std::string> errors;
};

// Every text a label shows: the content tables of all languages and the message tables.
std::string shownText() {
    // The CSV files go in whole, with separators and any header rows. That asks for slightly more
    // glyphs than labels need, but cannot miss a column.
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(LUMO_ASSET_ROOT) / "data")) {
        if (entry.path().extension() != ".csv") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    // Listed by hand: a new message table has to be added here, or its characters go unchecked.
    const MessageTable* tables[] = {
        &kMsgNotEnoughCoins,
        &kMsgAnswerAreaFull,
        &kMsgNoNetwork,
        &kMsgCoinsReceived,
        &kTextStageLabel,
        &kTextStageLock,
        &kTextUpdateQuestion,
        &kTextConfirmHint,
        &kTextConfirmPass,
        &kTextConfirmRate,
        &kTextUnlockNotice,
        &kTextFreeCoinLike,
        &kTextFreeCoinShare,
        &kTextFreeCoinDownload,
        &kMsgLikeReward,
        &kMsgShareReward,
        &kMsgDownloadReward,
        &kMsgDownloadRewardNoStop,
        &kMsgOpenInAnotherTab,
        &kMsgNoBrowserStorage,
        &kMsgBrowserSaveDamaged,
        &kTextSaveWarning,
        &kTextMessageBoxOk,
        &kMsgSaveRepairedNoneKept,
        &kMsgSaveRepairedOneKept,
        &kMsgSaveRepairedSomeKept,
        &kMsgSaveRepairedSomeKeptSomeLost,
        &kTextAdBadge,
        &kTextAdBanner,
        &kTextAdFullScreen,
        &kTextAdVideo,
    };
    for (const MessageTable* table : tables)
        for (const MessageRow& row : *table) all += row.text;
    for (const HostTextRow& host : kHostTexts)
        for (const MessageRow& row : *host.table) all += row.text;
    for (const MessageTable& table : kTextAchievements)
        for (const MessageRow& row : table) all += row.text;
    for (std::string_view text : kTextAchievementsGerman) all += text;
    return all;
}

class LabelFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.addSearchPath(LUMO_ASSET_ROOT);
        text.setFiles(&files);
        text.setSystemFontPath(kNoSystemFont);
    }
    // Declared before text, which is given a pointer to it: members are destroyed in reverse
    // order, so text goes first.
    engine::Files files;
    SdlText text;
};

TEST_F(LabelFontTest, EveryShownCharacterHasAGlyphInEveryShippedFace) {
    std::vector<char32_t> characters;
    const std::string all = shownText();
    for (size_t at = 0; at < all.size();) {
        char32_t c = 0;
        const size_t n = engine::decodeUtf8(all, at, c);
        // A length of 0 means the bytes did not decode; stepping on by one keeps the loop from
        // standing still.
        at += n ? n : 1;
        // Leaves out control characters, the space, the byte order mark a CSV may start with, and
        // DEL, none of which needs a visible glyph.
        if (n && c > 0x20 && c != 0xFEFF && c != 0x7F) characters.push_back(c);
    }
    // Guards against passing on nothing, for instance when the data folder is empty. Repeated
    // characters count too.
    ASSERT_GT(characters.size(), 1000u);
    for (int face = SdlText::kJapanese; face <= SdlText::kHongKong; ++face) {
        SCOPED_TRACE(SdlText::kShippedFaces[face]);
        ASSERT_TRUE(files.fullPath(SdlText::kShippedFaces[face]).has_value());
        text.setSystemFontFace(face);
        TTF_Font* font = text.font("", 30);
        ASSERT_NE(font, nullptr);
        int missing = 0;
        for (char32_t c : characters) {
            if (TTF_GlyphIsProvided32(font, uint32_t(c))) continue;
            // Names the first five missing characters and goes on counting the rest, so a badly
            // cut font does not flood the output.
            if (++missing <= 5) ADD_FAILURE() << "no glyph for U+" << std::hex << uint32_t(c);
        }
        EXPECT_EQ(missing, 0);
    }
}

TEST_F(LabelFontTest, LabelsDrawWithTheShippedFacesAlone) {
    Logged log;
    for (int face = SdlText::kJapanese; face <= SdlText::kHongKong; ++face) {
        SCOPED_TRACE(face);
        text.setSystemFontFace(face);
        SDL_Surface* s =
            text.render("關卡 关卡 レベル 레벨 Münzen 200", "", 35, 0, engine::TextHAlign::Center);
        ASSERT_NE(s, nullptr);
        EXPECT_GT(s->w, 100);
        SDL_FreeSurface(s);
    }
    // The message is evaluated when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(LabelFontTest, ACharacterNoFontHasIsNamedOnce) {
    Logged log;
    // Drawn twice with the same four-byte character, U+1F3B5; the second drawing must not log it
    // again.
    for (int i = 0; i < 2; ++i) {
        SDL_Surface* s = text.render("note \xF0\x9F\x8E\xB5", "", 35, 0, engine::TextHAlign::Left);
        SDL_FreeSurface(s);
    }
    std::vector<std::string> named;
    for (const std::string& e : log.errors)
        if (e.find("no font has a glyph") != std::string::npos) named.push_back(e);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0].find("U+1F3B5"), std::string::npos) << named[0];
}

TEST(LabelFont, WithoutAnyLabelFontThePlatformStopsWithAClearMessage) {
    Logged log;
    // Has no search path, so the shipped faces cannot be found either; with the missing system
    // font both sources are closed.
    engine::Files empty;
    engine::SdlPlatformOptions o;
    o.headless = true;
    o.software = true;
    o.files = &empty;
    o.systemFontPath = kNoSystemFont;
    EXPECT_EQ(engine::SdlPlatform::create(o), nullptr);
    bool named = false;
    // One matching line is enough, wherever it stands; other errors may be logged around it.
    for (const std::string& e : log.errors) named |= e.find("no font for the labels") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
