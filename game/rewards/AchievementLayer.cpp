/*
 * Lists the achievements with their progress and lets a tap on a claimable button collect its
 * reward. initLayer picks the tier to show in each row and binds its target and claimable flag to
 * the button's touch handlers, so a claim uses the values that were on screen. Rows and buttons
 * are not stored but found again by tag under listContainer. After a claim the whole dialog is
 * replaced by a new one, which reads counters and tiers afresh.
 */
#include "game/rewards/AchievementLayer.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Audio.h"
#include "engine/services/KeyValueStore.h"
#include "game/data/AchievementKinds.h"
#include "game/data/GameData.h"
#include "game/data/OwnTexts.h"
#include "game/rewards/RewardsLayout.h"
#include "game/ui/ButtonTouch.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"
#include "game/ui/Feel.h"
#include "game/ui/Routes.h"

namespace {

enum class ButtonState { Claimable, NotClaimable, Pressed };

// Joins stem, state and language: a stem "Get" with code "en" gives "Get2_en.png" when not
// claimable and "Get_click_en.png" when pressed. The index is used unchecked, so callers must pass
// one inside the table.
std::string buttonImage(int index, ButtonState state) {
    const AchievementKind& kind = achievementKinds()[static_cast<size_t>(index)];
    std::string path = "images/AchievementLayer/";
    path += kind.buttonStem;
    if (state == ButtonState::NotClaimable) path += "2";
    if (state == ButtonState::Pressed) path += "_click";
    path += "_" + GameData::getInstance()->languageCode + ".png";
    return path;
}

bool validIndex(int index) {
    return index >= 0 && index < kAchievementCount;
}

// Row `index` of the list and its reward button, found by their tags.
engine::Node* rowIn(const engine::Node* list, int index) {
    // A row's tag is the base plus its index, so this works only with the tags initLayer gives. A
    // missing list or row yields null, which the callers handle.
    return list ? list->childByTag(AchievementLayer::kRowTagBase + index) : nullptr;
}
engine::Sprite* buttonIn(const engine::Node* list, int index) {
    engine::Node* row = rowIn(list, index);
    return row ? dynamic_cast<engine::Sprite*>(row->childByTag(AchievementLayer::kButtonTagBase + index))
               : nullptr;
}

// Shows `state` on the reward button of row `index`.
void showButtonPicture(engine::Node* list, int index, ButtonState state) {
    // Does nothing when the row or its button cannot be found.
    if (engine::Sprite* b = buttonIn(list, index)) b->setTexture(buttonImage(index, state));
}

}  // namespace

AchievementLayer* AchievementLayer::createLayer() {
    return finishCreate(new AchievementLayer(), [](AchievementLayer& d) { d.initLayer(); });
}

// Builds the page from back to front, then one row per achievement, and last the scroll view that
// holds them. The list's height has to be known before the rows, because they are placed downwards
// from its top.
void AchievementLayer::initLayer() {
    const engine::Size visible = engine::Director::getInstance().visibleSize();
    const float W = visible.width;
    const float H = visible.height;
    GameData* data = GameData::getInstance();
    const std::string code = data->languageCode;
    const engine::KeyValueStore& store = engine::Director::getInstance().store();

    auto* background =
        makePage("images/AchievementLayer/Bg.png", [this](engine::Ref* s) { menuOnBtnNull(s); });
    // A screen-sized opaque picture: the stage list under it is not drawn.
    background->setOpaque(true);
    auto* close = engine::ImageButton::create("images/AchievementLayer/Btn_esc2.png",
                                              "images/AchievementLayer/Btn_esc2_click.png",
                                              [this](engine::Ref* s) { menuOnBtnClose(s); });
    close->setPosition(W / 2 + AchievementsLayout::kCloseOffset.x,
                       H / 2 + AchievementsLayout::kCloseOffset.y);
    auto* menu = engine::Menu::create({background, close});
    menu->setPosition(0, 0);
    addChild(menu, AchievementsLayout::kMenuZ);

    auto* title = engine::Sprite::create("images/AchievementLayer/Achievement_title_" + code + ".png");
    title->setPosition(W / 2 + AchievementsLayout::kTitleOffset.x,
                       H / 2 + AchievementsLayout::kTitleOffset.y);
    addChild(title, AchievementsLayout::kTitleZ);

    // Starts at zero, so a counter that is not filled in reads as no progress.
    std::array<int, kAchievementCount> counters{};
    data->getAchievementData(counters);

    // The store's count of kinds bounds the list; the table of kinds holds no more than seventeen.
    const int count = std::clamp(data->achievementCount, 0, kAchievementCount);
    const float Hc = AchievementsLayout::listHeight(count);
    listContainer = engine::Layer::create();
    listContainer->setContentSize({W, Hc});

    for (int i = 0; i < count; ++i) {
        // A row's pieces in a node of their own, from kRowReach below its top to kRowReach above
        // its card's middle, drawn as one picture: scrolling moves it, nothing in it changes.
        const float top = Hc - static_cast<float>(AchievementsLayout::kRowPitch * i);
        // The lower edge of the row's node. With top 1000, drop 60 and reach 50 it is 890: the
        // card's middle at 940 then lies 50 up, halfway in a node 100 high.
        const float base = top - AchievementsLayout::kRowDrop - AchievementsLayout::kRowReach;
        const int counter = counters[static_cast<size_t>(i)];
        auto* line = engine::Node::create();
        line->setPosition(0, base);
        line->setContentSize({W, 2 * AchievementsLayout::kRowReach});
        line->setDrawnAsOnePicture(true);
        listContainer->addChild(line, AchievementsLayout::kRowZ, kRowTagBase + i);
        // Turns a height in the list into one inside the row, so the pieces below can be written
        // with list positions.
        auto at = [base](float x, float y) { return engine::Vec2{x, y - base}; };

        auto* card = engine::Sprite::create("images/AchievementLayer/ClearBg.png");
        card->setPosition(at(W / 2, top - AchievementsLayout::kRowDrop));
        line->addChild(card, AchievementsLayout::kRowZ);

        // Chooses the tier from the counter and the store, which also decides whether the button
        // can be claimed.
        const AchievementTier tier = shownAchievementTier(i, counter, store);

        auto* button = engine::Sprite::create(
            buttonImage(i, tier.claimable ? ButtonState::Claimable : ButtonState::NotClaimable));
        button->setPosition(at(W / 2 + AchievementsLayout::kButtonX, top - AchievementsLayout::kRowDrop));
        // The flag and target are fixed for this button from here on; a later change in the
        // counter does not reach it until the dialog is rebuilt.
        setSpriteTouchListener(button, i, tier.claimable, tier.target);
        line->addChild(button, AchievementsLayout::kRowZ, kButtonTagBase + i);

        auto* description = engine::Label::createWithSystemFont(
            achievementDescription(static_cast<size_t>(i), code, tier.target), "",
            AchievementsLayout::kDescriptionFontSize, AchievementsLayout::kDescriptionBox,
            engine::TextHAlign::Left, engine::TextVAlign::Center);
        description->setAnchorPoint({0, 0.5f});
        description->setPosition(
            at(W / 2 + AchievementsLayout::kDescriptionLeft, top - AchievementsLayout::kDescriptionDrop));
        description->setColor(AchievementsLayout::kDescriptionColour);
        line->addChild(description, AchievementsLayout::kRowZ);

        // The counter is printed as it is, so it can pass the target, as in 12/10, while the bar
        // beside it stops at full.
        auto* progress =
            engine::Label::createWithSystemFont(Convert2String(counter) + "/" + Convert2String(tier.target),
                                                "", AchievementsLayout::kProgressFontSize);
        progress->setPosition(
            at(W / 2 + AchievementsLayout::kProgressX, top - AchievementsLayout::kProgressDrop));
        progress->setColor(AchievementsLayout::kProgressColour);
        line->addChild(progress, AchievementsLayout::kRowZ);

        auto* barBg = engine::Sprite::create("images/AchievementLayer/ClearBarBg.png");
        barBg->setAnchorPoint({0, 0.5f});
        barBg->setPosition(at(W / 2 + AchievementsLayout::kBarLeft, top - AchievementsLayout::kProgressDrop));
        line->addChild(barBg, AchievementsLayout::kRowZ);
        auto* bar = engine::Sprite::create("images/AchievementLayer/ClearBar.png");
        // Anchored at its left edge, the bar keeps its start over the background's and grows to
        // the right when scaled.
        bar->setAnchorPoint({0, 0.5f});
        bar->setPosition(at(W / 2 + AchievementsLayout::kBarLeft, top - AchievementsLayout::kProgressDrop));
        // A target of zero gives an empty bar instead of a division by zero.
        const float fill =
            tier.target > 0 ? static_cast<float>(counter) / static_cast<float>(tier.target) : 0.0f;
        // 3 of 10 scales the bar to 0.3, while 15 of 10 gives 1.5 and is held at 1 so the bar
        // never outgrows its background.
        bar->setScaleX(std::clamp(fill, 0.0f, 1.0f));
        line->addChild(bar, AchievementsLayout::kRowZ);
    }

    // The view is shorter than the screen by kViewTop, while Hc is the full height of the rows
    // that scroll inside it.
    scrollView = addVerticalList(this, this, listContainer, {W, H - AchievementsLayout::kViewTop}, Hc,
                                 AchievementsLayout::kListZ);

    addBackKey(this, [this] { menuOnBtnClose(nullptr); });
}

engine::Node* AchievementLayer::row(int index) const {
    return rowIn(listContainer, index);
}

engine::Sprite* AchievementLayer::rewardButton(int index) const {
    return buttonIn(listContainer, index);
}

// Binds the row's values to the shared touch handling, then sets the cancel handler itself. That
// has to follow the binding, which supplies the listener.
void AchievementLayer::setSpriteTouchListener(engine::Sprite* button, int index, bool claimable, int target) {
    auto* listener = bindSpriteTouch(this, button, index, claimable, target);
    // A cancelled touch only puts the normal picture back.
    listener->onTouchCancelled = [this, index, claimable](engine::Touch*, engine::TouchEvent*) {
        if (claimable) showButtonPicture(listContainer, index, ButtonState::Claimable);
    };
}

// Accepts a touch that beginTap allows and notes where it began, for onTouchEnded to compare. A
// button that cannot be claimed takes the touch as well but keeps its picture, and onGetReward
// later turns it down.
bool AchievementLayer::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event, int index,
                                    bool claimable, int) {
    if (!validIndex(index) ||
        !beginTap(event->currentTarget(), listContainer, touch, touchBeginX, touchBeginY))
        return false;
    if (claimable) showButtonPicture(listContainer, index, ButtonState::Pressed);
    return true;
}

// Tells a tap from a scroll by the place noted in onTouchBegan, and claims on a tap alone.
void AchievementLayer::onTouchEnded(engine::Touch*, engine::TouchEvent*, int index, bool claimable,
                                    int target) {
    if (!endsAsTap(touchBeginX, touchBeginY, listContainer)) {
        // The list was scrolled: no tap, and the button shows its claimable picture again.
        if (claimable) showButtonPicture(listContainer, index, ButtonState::Claimable);
        return;
    }
    onGetReward(index, claimable, target);
}

// Pays the reward, then swaps this dialog for a new one under the same parent.
void AchievementLayer::onGetReward(int index, bool claimable, int target) {
    // Checked before the index is used on the table of kinds.
    if (!claimable || !validIndex(index)) return;
    auto& director = engine::Director::getInstance();
    director.audio().playEffect("sound/AchievementBtn.wav", false, 1.0f, 0.0f, 1.0f);

    const AchievementKind& kind = achievementKinds()[static_cast<size_t>(index)];
    // The button's place is read while its row still exists, as the dialog is removed further
    // down.
    if (engine::Node* button = buttonIn(listContainer, index)) setCoinSource(centreOf(button));
    // The claim key holds the target besides the kind's tag, so tiers of one achievement with
    // different targets are recorded separately.
    GameData::getInstance()->markPaidAndAddCoins(achievementClaimKey(kind.tag, target), kind.reward);

    engine::Node* parent = this->parent();
    // A dialog outside the tree has nowhere to put its successor. The reward has been paid by
    // then, and the old rows stay.
    if (!parent) return;
    // The new dialog shows the next tier, its list scrolled to the top.
    showDialog(parent, AchievementLayer::createLayer(), AchievementsLayout::kRebuiltDialogZ);
    // Removing the dialog drops the tree's reference; stay alive to the end of the handler.
    engine::RefPtr<AchievementLayer> keep(this);
    removeFromParent(true);
}

// Leaves for a newly made stage scene instead of uncovering the old one. The reference held here
// lets the handler finish after the removal.
void AchievementLayer::menuOnBtnClose(engine::Ref*) {
    engine::RefPtr<AchievementLayer> keep(this);
    removeFromParent(true);
    engine::Director::getInstance().replaceScene(makeScene(SceneRoute::Stage));
}
