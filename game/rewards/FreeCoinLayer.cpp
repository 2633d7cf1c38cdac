/*
 * Builds the offers dialog, derives its button states from stored keys and settles the coins when
 * it closes. InitLayer creates the buttons and labels, then RefreshBtnType enables each offer or
 * puts a note in its row. Taps pass a command to the host, and like and share also raise a flag in
 * memory. menuOnBtnClose turns those flags and the host's answers about installed titles into
 * coins, messages and coin flights, then removes the dialog. Rows share one numbering throughout:
 * 0 is like, 1 is share and 2 to 6 are the download buttons in kButtonTitles order.
 */
#include "game/rewards/FreeCoinLayer.h"

#include <cstdint>
#include <ctime>

#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Tween.h"
#include "engine/services/Clock.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/MessageBox.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/data/Language.h"
#include "game/data/Messages.h"
#include "game/rewards/MoreGameLayer.h"
#include "game/rewards/RewardsLayout.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"
#include "game/ui/Feel.h"

namespace {

// The id completes the key of the paid mark and of the host query; the name appears only in the
// reward message.
struct Title {
    const char* id;
    const char* name;
    bool fullStop;  // the English reward text ends with "."
};

// In the order they are asked on closing.
constexpr Title kTitles[] = {
    {"ProjectRowan", "Rowan", true},  {"ProjectHazel", "Hazel", true},  {"ProjectWillow", "Willow", true},
    {"ProjectCedar", "Cedar", true},  {"ProjectLarch", "Larch", true},  {"ProjectMaple", "Maple", false},
    {"ProjectAlder", "Alder", false}, {"ProjectBirch", "Birch", false},
};

// The titles with a button, by download index.
constexpr const char* kButtonTitles[5] = {"ProjectAlder", "ProjectBirch", "ProjectCedar", "ProjectHazel",
                                          "ProjectMaple"};

// Coins per settled offer. A close that settles the like, the share and two titles adds 150 + 50 +
// 2 * 150 = 500.
constexpr int kLikeCoins = 150;
constexpr int kShareCoins = 50;
constexpr int kDownloadCoins = 150;

engine::KeyValueStore& store() {
    return engine::Director::getInstance().store();
}

// Seconds since the epoch as the stored signed 32-bit value.
int32_t nowSeconds() {
    // Narrowed so that it can go through setInt and be compared directly with what getInt returns.
    return static_cast<int32_t>(engine::Director::getInstance().clock().now());
}

// "ProjectCedar" gives "IsDownloadProjectCedar". The same string is the stored paid mark and the
// name of the host query, so changing the prefix would lose the existing marks as well as the
// query.
std::string downloadKey(const std::string& titleId) {
    return FreeCoinLayer::kDownloadKeyPrefix + titleId;
}

// Picks the text table by the title's fullStop flag; when there is no text for the language, no
// box is shown although the coins have been added.
void showDownloadMessage(const Title& title) {
    const std::string& code = GameData::getInstance()->languageCode;
    std::string text = messageText(title.fullStop ? kMsgDownloadReward : kMsgDownloadRewardNoStop, code);
    if (text.empty()) return;
    const std::string placeholder = "{name}";
    // Only the first placeholder is replaced, and a text without one is shown unchanged.
    if (const size_t at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), title.name);
    engine::Director::getInstance().messageBox().show(text, std::string(messageTitle(code)));
}

}  // namespace

FreeCoinLayer* FreeCoinLayer::CreateLayer() {
    return finishCreate(new FreeCoinLayer(), [](FreeCoinLayer& d) { d.InitLayer(); });
}

void FreeCoinLayer::InitLayer() {
    const engine::Size visible = engine::Director::getInstance().visibleSize();
    const float W = visible.width;
    const float H = visible.height;
    const std::string code = GameData::getInstance()->languageCode;

    auto* background =
        makePage("images/FreeCoinLayer/FreeCoinDlg.png", [this](engine::Ref* s) { menuOnBtnNull(s); });

    auto* title = engine::Sprite::create("images/FreeCoinLayer/Title" + code + ".png");
    title->setPosition(W / 2 + FreeCoinLayout::kTitleOffset.x, H / 2 + FreeCoinLayout::kTitleOffset.y);
    addChild(title, FreeCoinLayout::kLabelZ);

    auto* close = engine::ImageButton::create("images/FreeCoinLayer/MsgCloceBtn.png",
                                              "images/FreeCoinLayer/MsgCloceBtn.png",
                                              [this](engine::Ref* s) { menuOnBtnClose(s); });
    close->setPosition(W / 2 + FreeCoinLayout::kCloseOffset.x, H / 2 + FreeCoinLayout::kCloseOffset.y);

    // Unlike the close button, the offers take a third picture, for the disabled state that
    // RefreshBtnType may set.
    likeButton = engine::ImageButton::create(
        "images/FreeCoinLayer/Share/LikeBtn.png", "images/FreeCoinLayer/Share/LikeBtn.png",
        "images/FreeCoinLayer/Share/LikeBtn2.png", [this](engine::Ref* s) { menuOnBtnLike(s); });
    likeButton->setPosition(W / 2 + FreeCoinLayout::kLikeOffset.x, H / 2 + FreeCoinLayout::kLikeOffset.y);

    shareButton = engine::ImageButton::create(
        "images/FreeCoinLayer/Share/ShareBtn.png", "images/FreeCoinLayer/Share/ShareBtn.png",
        "images/FreeCoinLayer/Share/ShareBtn2.png", [this](engine::Ref* s) { menuOnBtnShare(s); });
    shareButton->setPosition(W / 2 + FreeCoinLayout::kShareOffset.x, H / 2 + FreeCoinLayout::kShareOffset.y);

    // The captured k is the index into kButtonTitles, so picture, command, paid mark and row all
    // follow from that one order.
    for (int k = 0; k < 5; ++k) {
        const std::string stem = std::string("images/FreeCoinLayer/Share/") + kButtonTitles[k];
        downloadButtons[k] =
            engine::ImageButton::create(stem + "Btn.png", stem + "Btn.png", stem + "Btn2.png",
                                        [this, k](engine::Ref* s) { menuOnBtnDownload(s, k); });
        downloadButtons[k]->setPosition(FreeCoinLayout::downloadAt({W / 2, H / 2}, k));
    }

    // Labels start empty and get their words in RefreshBtnType. Row 6 lies at 370 - 6 * 114 =
    // -314, level with the last download button at 141 - 4 * 114 = -315.
    for (int k = 0; k < 7; ++k) {
        actionLabels[k] = engine::Label::createWithSystemFont("", "", FreeCoinLayout::kLabelFontSize);
        actionLabels[k]->setColor({0, 0, 0});
        actionLabels[k]->setVisible(true);
        actionLabels[k]->setPosition(FreeCoinLayout::rowNoteAt({W / 2, H / 2}, k));
        addChild(actionLabels[k], FreeCoinLayout::kLabelZ);
    }

    auto* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->addButton(background);
    menu->addButton(close);
    menu->addButton(likeButton);
    menu->addButton(shareButton);
    for (engine::ImageButton* button : downloadButtons) menu->addButton(button, 0);
    addChild(menu, FreeCoinLayout::kMenuZ);

    // Has to follow the creation of all buttons and labels, since it uses each of them without a
    // null check.
    RefreshBtnType();
    // The back key takes the same path as the close button, so pending rewards are settled either
    // way; the handler ignores its sender, hence the null.
    addBackKey(this, [this] { menuOnBtnClose(nullptr); });
}

// Works in three passes: button states first, then the labels, then the notes, because the later
// passes read isEnabled to decide what a row shows.
void FreeCoinLayer::RefreshBtnType() {
    engine::KeyValueStore& kv = store();
    const std::string& code = GameData::getInstance()->languageCode;

    sharePressed = false;
    // Without stored keys both values are 0: 0 lies below the present time and no month has a day
    // 0, so a first share is open.
    const int shareTime = kv.getInt(kShareTimeKey, 0);
    const int shareDay = kv.getInt(kShareDayKey, 0);
    const int32_t now = nowSeconds();
    // Only the day of the month is compared; a clock set back (last share in the future) keeps the
    // share closed as well.
    shareButton->setEnabled(shareTime < now && GetTime("day") != shareDay);

    likePressed = 0;
    likeButton->setEnabled(kv.getInt(kLikeKey, 0) == 0);

    for (int k = 0; k < 5; ++k)
        downloadButtons[k]->setEnabled(kv.getInt(downloadKey(kButtonTitles[k]), 0) == 0);

    // Shows the action word for an enabled button and hides the label otherwise, leaving the place
    // free for a note.
    auto label = [&](int i, engine::ImageButton* button, const MessageTable& text) {
        if (button->isEnabled()) {
            actionLabels[i]->setString(messageText(text, code));
            actionLabels[i]->setVisible(true);
        } else {
            actionLabels[i]->setVisible(false);
        }
    };
    label(0, likeButton, kTextFreeCoinLike);
    label(1, shareButton, kTextFreeCoinShare);
    for (int k = 0; k < 5; ++k) label(2 + k, downloadButtons[k], kTextFreeCoinDownload);

    if (!likeButton->isEnabled()) showRowNote(0, RowNote::Claimed);
    if (!shareButton->isEnabled()) showRowNote(1, RowNote::Tomorrow);
    for (int k = 0; k < 5; ++k)
        if (!downloadButtons[k]->isEnabled()) showRowNote(2 + k, RowNote::Claimed);
}

// Only where the row's label is hidden: a note never covers a text.
void FreeCoinLayer::showRowNote(int row, RowNote note) {
    if (row < 0 || row >= 7) return;
    // Indexed by the RowNote value, so the order must match the enum: Tomorrow is 1 and gives
    // "images/Feel/NoteTomorrow_", then the language code and ".png".
    static constexpr const char* kNotes[] = {"Claimed", "Tomorrow"};
    const std::string image = std::string("images/Feel/Note") + kNotes[static_cast<int>(note)] + "_" +
                              GameData::getInstance()->languageCode + ".png";
    const engine::Size visible = engine::Director::getInstance().visibleSize();
    // Each call adds another sprite and keeps no pointer to it, so a row should get its note once
    // per dialog.
    auto* sprite = engine::Sprite::create(image);
    sprite->setPosition(FreeCoinLayout::rowNoteAt({visible.width / 2, visible.height / 2}, row));
    addChild(sprite, FreeCoinLayout::kNoteZ);
}

void FreeCoinLayer::menuOnBtnLike(engine::Ref*) {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("LikeOnFB");
    // Nothing is stored yet; the lasting mark under kLikeKey is set together with the coins on
    // closing.
    likePressed = 1;
}

// The button stays enabled until the dialog is built again, but repeated taps raise the same flag,
// so one closing pays the share once.
void FreeCoinLayer::menuOnBtnShare(engine::Ref*) {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("ShareOnAndroid");
    sharePressed = true;
    // Stored at once: a game stopped before closing still keeps the share closed for the day.
    engine::KeyValueStore& kv = store();
    // RefreshBtnType tests time and day together, so both are written before the flush.
    kv.setInt(kShareTimeKey, nowSeconds());
    kv.setInt(kShareDayKey, GetTime("day"));
    kv.flush();
}

void FreeCoinLayer::menuOnBtnDownload(engine::Ref*, int index) {
    if (index < 0 || index >= 5) return;
    // Index 3 sends "DownloadProjectHazel". No flag is kept here, because closing asks the host
    // about the title itself.
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid(std::string("Download") + kButtonTitles[index]);
}

void FreeCoinLayer::menuOnBtnClose(engine::Ref*) {
    GameData* data = GameData::getInstance();
    engine::KeyValueStore& kv = store();
    // Taken before any payment, so that the comparison further down tells whether this closing
    // added coins.
    const int before = data->getUserCoin();

    if (likePressed == 1) {
        // Lowered before paying, so a second call of this handler would not pay the same tap
        // again.
        likePressed = 0;
        data->markPaidAndAddCoins(kLikeKey, kLikeCoins);
        showMessage(kMsgLikeReward);
    }
    if (sharePressed) {
        sharePressed = false;
        // Needs no paid mark here: menuOnBtnShare has already stored the time and day that close
        // the offer.
        data->setUserCoinDiff(kShareCoins);
        showMessage(kMsgShareReward);
    }
    // Goes through all eight titles, not just the five with buttons, so Rowan, Willow and Larch
    // can pay too.
    for (const Title& title : kTitles) {
        const std::string key = downloadKey(title.id);
        // The paid mark is tested first, which spares the host call for settled titles. Any answer
        // but 1 leaves the title unpaid, to be asked about again at the next closing.
        if (kv.getInt(key, 0) != 0) continue;
        if (SDKInterfaceJNI::getInstance()->CallJavaVoidInt(key) != 1) continue;
        data->markPaidAndAddCoins(key, kDownloadCoins);
        showDownloadMessage(title);
    }

    // The start screen has no counter: the coins fly to the button they were won from.
    if (data->getUserCoin() > before) {
        // The cast yields null under any other parent, and the coins are then added without a
        // flight.
        auto* panel = dynamic_cast<MoreGameLayer*>(parent());
        if (engine::Node* target = panel ? panel->freeCoinsNode() : nullptr) {
            const engine::Size visible = engine::Director::getInstance().visibleSize();
            // The pulse is run by the target, which belongs to the panel and stays when this
            // dialog goes; it is skipped if no coin was launched.
            if (flyCoins(this, {visible.width / 2, visible.height / 2}, centreOf(target), 6) > 0)
                target->runAction(engine::Sequence::create(
                    {engine::DelayTime::create(0.55f), engine::motion::pulse(0.3f, 1.2f)}));
        }
    }

    // Comes last, because the parent is needed above and the removal may release this object.
    removeFromParent(true);
}

int FreeCoinLayer::GetTime(const std::string& part) {
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. The "day"
    // part must stay the same for storing and comparing the share day.
    const std::tm t = engine::Director::getInstance().clock().localNow();
    if (part == "year") return t.tm_year + 1900;
    if (part == "mon") return t.tm_mon + 1;
    if (part == "day") return t.tm_mday;
    if (part == "hour") return t.tm_hour;
    if (part == "min") return t.tm_min;
    if (part == "sec") return t.tm_sec;
    return 0;
}
