/*
 * Drives the web host without a browser: calls go in through the bridge by method name and
 * signature, the fake page records the tabs and shares that come out, and a callback takes the
 * coins in place of the game. Tests move time with advance(), which lets purchases complete,
 * refused deliveries come again and notices run out. Each test has its own bridge, page and host,
 * but the language lives in GameData outside the fixture, so a test that changes it must set it
 * back.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/services/NativeHostBridge.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/data/OwnTexts.h"
#include "host/web/WebHost.h"
#include "tests/support/HostMethods.h"

namespace {

using test::callHost;
using test::kHostMethods;

// The page as the web host sees it, recording what the host asked of it.
struct FakePage : host::Browser {
    bool isOnline = true;
    // What share() reports back; the host shows a notice for Copied and none for Sheet.
    Shared answer = Shared::Copied;
    std::vector<std::string> tabs;
    std::vector<std::string> shared;
    bool online() override { return isOnline; }
    // An empty string means there is no link, and the host then opens no tab.
    std::string link(const std::string& method) override {
        return method == "OpenMoreGame" ? "" : "https://lumo.example/" + method;
    }
    void openTab(const std::string& url) override { tabs.push_back(url); }
    Shared share(const std::string& text, const std::string& url) override {
        shared.push_back(text + " | " + url);
        return answer;
    }
    std::string pageUrl() override { return "https://lumo.example/play/"; }
};

host::DesktopHostOptions options() {
    host::DesktopHostOptions o;
    o.classPath = AppActivityClassName;
    // The host looks words up when it needs them, so a language set after construction still takes
    // effect.
    o.words = hostText;
    return o;
}

struct WebHostTest : ::testing::Test {
    engine::NativeHostBridge bridge;
    FakePage page;
    std::vector<int> credits;
    // What the game answers each delivery; Recorded once they run out.
    std::deque<host::Delivery> answers;
    // Declared last because it is built from the bridge and page, and its callback uses credits
    // and answers; being destroyed first, it never outlives them.
    host::WebHost webHost{bridge, page, options(), [this](int coins) {
                              // Recorded before the answer is chosen, so credits lists every
                              // delivery attempt, refused ones included.
                              credits.push_back(coins);
                              if (answers.empty()) return host::Delivery::Recorded;
                              const host::Delivery answer = answers.front();
                              answers.pop_front();
                              return answer;
                          }};
};

TEST_F(WebHostTest, AnswersEveryHostMethodByNameAndSignature) {
    for (const auto& m : kHostMethods) {
        SCOPED_TRACE(m.name);
        callHost(bridge, m.name, m.signature, "text");
    }
    // Nothing has advanced the clock, so all the requests are still waiting.
    EXPECT_EQ(webHost.desktopHost().pendingCount(), 9u);  // six purchases, the login, two ads
}

TEST_F(WebHostTest, AskTheBrowserWhatAPageCanDo) {
    page.isOnline = false;
    EXPECT_EQ(callHost(bridge, "isNetwork", "()Z"), 0);
    page.isOnline = true;
    EXPECT_EQ(callHost(bridge, "isNetwork", "()Z"), 1);

    callHost(bridge, "DownloadProjectAlder", "()V");
    callHost(bridge, "LikeOnFB", "()V");
    callHost(bridge, "OpenMoreGame", "()V");  // the page has no link for it: nothing opens
    EXPECT_EQ(page.tabs, (std::vector<std::string>{"https://lumo.example/DownloadProjectAlder",
                                                   "https://lumo.example/LikeOnFB"}));

    callHost(bridge, "ShareOnAndroid", "()V");
    ASSERT_EQ(page.shared.size(), 1u);
    EXPECT_NE(page.shared[0].find("https://lumo.example/play/"), std::string::npos);
    // Copied rather than shared: the player is told.
    EXPECT_NE(webHost.desktopHost().overlay().notice.find("Copied"), std::string::npos);

    // The share sheet itself shows what is shared: no notice of it.
    page.answer = host::Browser::Shared::Sheet;
    // Gives the Copied notice time to run out; otherwise the empty notice checked below could not
    // be told from a leftover one.
    webHost.advance(60);
    callHost(bridge, "FBPostWithDialog", "(Ljava/lang/String;)V", "I cleared stage 1");
    EXPECT_EQ(page.shared.back(), "I cleared stage 1 | https://lumo.example/play/");
    EXPECT_EQ(webHost.desktopHost().overlay().notice, "");
}

TEST_F(WebHostTest, WhatIsSharedAndTheNoticeSpeakThePlayersLanguage) {
    struct Case {
        const char* code;
        const char* shared;
        const char* notice;
    };
    const Case cases[] = {
        {"EN", "Lumo: a picture and word quiz about K-pop. Can you name them all?",
         "Copied to the clipboard: "},
        {"JP", "Lumo：K-POP の画像と言葉のクイズ。全部わかるかな？", "クリップボードにコピーしました："},
        {"DE", "Lumo: ein Bilder- und Worträtsel rund um K-Pop. Erkennst du sie alle?",
         "In die Zwischenablage kopiert: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The same host serves all the cases, so this also checks that its texts follow a change
        // of language.
        GameData::getInstance()->languageCode = c.code;
        page.shared.clear();
        // Clears the previous case's notice before the next share.
        webHost.advance(60);
        callHost(bridge, "ShareOnAndroid", "()V");
        ASSERT_EQ(page.shared.size(), 1u);
        EXPECT_EQ(page.shared[0], std::string(c.shared) + " | https://lumo.example/play/");
        EXPECT_EQ(webHost.desktopHost().overlay().notice,
                  std::string(c.notice) + c.shared + " https://lumo.example/play/");
    }
    // Keeps the last case's DE from carrying over into later tests in the same process.
    GameData::getInstance()->languageCode = "NONE";
}

TEST_F(WebHostTest, PurchasesCompleteOnTheFrameClock) {
    callHost(bridge, "buy945Coins", "()V");
    webHost.advance(0.1);
    EXPECT_TRUE(credits.empty());
    // 1.1 seconds in total: the purchase completes somewhere after 0.1 and by 1.1.
    webHost.advance(1.0);
    EXPECT_EQ(credits, std::vector<int>{945});
}

TEST_F(WebHostTest, APurchaseTheGameCouldNotStoreIsDeliveredAgainOnTheFrameClock) {
    // The browser's storage refused twice (full, or cleared), then took it.
    answers = {host::Delivery::Retry, host::Delivery::Retry};
    callHost(bridge, "buy300Coins", "()V");
    webHost.advance(1.0);
    EXPECT_EQ(credits, std::vector<int>{300});
    // The refused coins stay owed, counted once however often they are offered.
    EXPECT_EQ(webHost.desktopHost().undeliveredCoins(), 300);
    // One long step covers both further attempts: the second Retry is used up, then the empty
    // queue answers Recorded. That makes three entries of 300 for one purchase.
    webHost.advance(60);
    EXPECT_EQ(credits, (std::vector<int>{300, 300, 300}));
    EXPECT_EQ(webHost.desktopHost().undeliveredCoins(), 0);
    webHost.advance(600);
    EXPECT_EQ(credits.size(), 3u) << "a stored purchase is not delivered again";
}

}  // namespace
