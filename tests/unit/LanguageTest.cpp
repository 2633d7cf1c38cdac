/*
 * Checks how the game picks its language code at start and how its messages follow that code.
 * Tests of the choice build a headless harness for a device language, may put a value in its
 * store, run chooseLanguageAtStart and read the code back. Tests of the messages write the code
 * directly, show a message and read the recorded boxes after one step. The code lives in the
 * GameData singleton, not in the fixture, so the run state is reset around the tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/data/GameData.h"
#include "game/data/Language.h"
#include "game/data/Messages.h"
#include "tests/support/HeadlessHarness.h"

namespace {

using Record = engine::RecordingMessageBoxPresenter::Record;

class LanguageTest : public ::testing::Test {
protected:
    // May be called again within a test. The old harness is destroyed before the next is built;
    // assigning alone would construct the new one while the old one still lived.
    void start(const std::string& device) {
        test::HarnessOptions options;
        options.useAssetRoot = false;
        options.language = device;
        harness_.reset();
        harness_ = std::make_unique<test::HeadlessHarness>(options);
        GameData::getInstance()->resetRunState();
    }
    // A test that never calls start gets here with a null harness_, for which reset does nothing.
    void TearDown() override {
        GameData::getInstance()->resetRunState();
        harness_.reset();
    }
    std::string& code() { return GameData::getInstance()->languageCode; }
    std::unique_ptr<test::HeadlessHarness> harness_;
};

TEST_F(LanguageTest, DeviceLanguageDecidesWithoutAStoredChoice) {
    struct Case {
        const char* device;
        const char* code;
    };
    // The language part decides, with either separator after it. "kok" and "jam" begin with the
    // letters of "ko" and "ja" but are other languages, so a plain prefix comparison would fail
    // here.
    const Case kCases[] = {
        {"ja", "JP"},      {"ja_JP", "JP"}, {"de_DE", "EN"},   {"de", "EN"},    {"zh_TW", "TW"},
        {"zh-Hant", "TW"}, {"zh_CN", "TW"}, {"zh-Hans", "TW"}, {"zh", "TW"},    {"zh_HK", "TW"},
        {"ko", "KO"},      {"ko_KR", "KO"}, {"en", "EN"},      {"fr_FR", "EN"}, {"", "EN"},
        {"kok", "EN"},     {"jam", "EN"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.device);
        start(c.device);
        chooseLanguageAtStart();
        EXPECT_EQ(code(), c.code);
        // A code derived from the device is not written back, or it would count as a stored choice
        // at the next start.
        EXPECT_FALSE(harness_->store().contains("Language"));
    }
}

TEST_F(LanguageTest, StoredChoiceWins) {
    struct Case {
        const char* device;
        const char* stored;
    };
    // CN, DE and HK come out of no device case above, so a stored choice is what reaches them.
    const Case kCases[] = {{"zh_TW", "CN"}, {"ja", "EN"}, {"de_DE", "DE"}, {"ko", "HK"}, {"en", "KO"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.device) + " stored " + c.stored);
        start(c.device);
        // Must come after start, which builds a new harness, and before the choice is made.
        harness_->store().setString("Language", c.stored);
        chooseLanguageAtStart();
        EXPECT_EQ(code(), c.stored);
    }
}

TEST_F(LanguageTest, InvalidStoredValueIsIgnoredAndLogged) {
    // "jp" differs from the valid code in case alone, so the comparison is case-sensitive.
    for (const char* stored : {"NONE", "../x", "", "jp", "FR"}) {
        SCOPED_TRACE(stored);
        start("ja");
        harness_->store().setString("Language", stored);
        chooseLanguageAtStart();
        EXPECT_EQ(code(), "JP");
        EXPECT_TRUE(harness_->logged("Language"));
        EXPECT_EQ(harness_->store().getString("Language", "?"), stored);  // left as it was
    }
}

TEST_F(LanguageTest, MessageTitlePerCode) {
    struct Case {
        const char* code;
        const char* title;
    };
    const Case kCases[] = {{"TW", "訊息"},       {"HK", "訊息"},   {"CN", "讯息"},    {"EN", "Message"},
                           {"JP", "メッセージ"}, {"KO", "데이터"}, {"DE", "Message"}, {"NONE", ""}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(messageTitle(c.code), c.title);
    }
}

TEST_F(LanguageTest, MessageShowsTheCurrentLanguagesTextWithItsTitle) {
    start("en");
    struct Case {
        const char* name;
        const char* code;
        const MessageTable& table;
        std::vector<Record> shown;
    };
    // Text and title are looked up separately, hence English text under a Korean title. HK shares
    // the TW text for coins but shows nothing for the network, so sharing is settled per table.
    const Case kCases[] = {
        {"HK shares the TW text", "HK", kMsgNotEnoughCoins, {{"金幣不足", "訊息"}}},
        {"KO text with its title", "KO", kMsgAnswerAreaFull, {{"대답 영역이 가득", "데이터"}}},
        {"DE has no row", "DE", kMsgNotEnoughCoins, {}},
        {"HK has no network row", "HK", kMsgNoNetwork, {}},
        {"KO English text, Korean title",
         "KO",
         kMsgNoNetwork,
         {{"Make sure Wi-Fi or cellular data is turned on,then try again.", "데이터"}}},
        {"no code chosen", "NONE", kMsgNotEnoughCoins, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // One harness serves all the cases, so boxes of the case before must go first.
        harness_->platform().recordingMessageBoxes().clear();
        code() = c.code;
        EXPECT_EQ(showMessage(c.table), !c.shown.empty());
        harness_->step();
        EXPECT_EQ(harness_->messageBoxes(), c.shown);
    }
}

TEST_F(LanguageTest, PurchaseMessageTakesTheNumber) {
    start("en");
    struct Case {
        const char* code;
        Record shown;
    };
    const Case kCases[] = {
        {"TW", {"恭喜獲得945金幣", "訊息"}},
        {"HK", {"恭喜獲得945金幣", "訊息"}},
        {"CN", {"恭喜获得945金币", "讯息"}},
        {"EN", {"Received 945 coins", "Message"}},
        {"JP", {"945 ゴールドゲット", "メッセージ"}},
        {"KO", {"금화 945 지급", "데이터"}},
        {"DE", {"Grhalte 945 Gold-Münzen gratis", "Message"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        harness_->platform().recordingMessageBoxes().clear();
        code() = c.code;
        EXPECT_TRUE(showMessage(kMsgCoinsReceived, 945));
        harness_->step();
        EXPECT_EQ(harness_->messageBoxes(), std::vector<Record>{c.shown});
    }
    // A code without a text shows nothing and returns false, with a number to fill in as well.
    code() = "XX";
    EXPECT_FALSE(showMessage(kMsgCoinsReceived, 945));
}

TEST_F(LanguageTest, FixedMessageIsTheSameInEveryLanguage) {
    start("en");
    // DE has its own title and lacks some texts; a fixed message ignores both.
    code() = "DE";
    showMessage(kMsgQuestNumberError);
    harness_->step();
    EXPECT_EQ(harness_->messageBoxes(), (std::vector<Record>{{"取得關卡錯誤", "錯誤"}}));
}

}  // namespace
