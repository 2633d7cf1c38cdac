/*
 * Shows the notice that a stage was opened, with a blocking page behind it. createLayer hands the
 * stage to initLayer, which loads the layout for the current language and puts the message text
 * into it. A tap on the one button and the back key both end in menuOnBtnYes, which takes the
 * layer away.
 */
#include "game/navigation/UnlockLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"
#include "game/ui/ButtonTouch.h"
#include "game/ui/DialogParts.h"
#include "game/ui/InfoPanel.h"

using engine::Director;

UnlockLayer* UnlockLayer::createLayer(int stage) {
    auto* p = new UnlockLayer();
    if (p->initLayer(stage)) {
        p->autorelease();
        return p;
    }
    // If setting up fails, the layer has not been handed to the autorelease pool yet and is
    // deleted here.
    delete p;
    return nullptr;
}

bool UnlockLayer::initLayer(int stage) {
    if (!engine::Layer::init()) return false;
    const std::string lang = GameData::getInstance()->languageCode;

    addBlockingPage(this, InfoPanel::kPageZ);
    engine::Node* layout =
        loadLayoutAndPlay(this, "images/animate/infoUnlock_" + lang + ".csb", InfoPanel::kLayoutZ);

    if (auto* yes = layout->findByName("YesBtn")) setSpriteTouchListener(yes, 0);
    engine::Node* panel = layout->findByName("infoUnlock_panel");

    // Added to the panel when the layout has one, else to the layout itself, so the notice appears
    // either way.
    auto* label = engine::Label::createWithSystemFont(messageText(kTextUnlockNotice, lang, stage), "",
                                                      InfoPanel::kFontSize, {}, engine::TextHAlign::Left,
                                                      engine::TextVAlign::Top);
    label->setPosition(InfoPanel::kNotice);
    label->setColor(engine::Color3B::kBlack);
    (panel ? panel : layout)->addChild(label, InfoPanel::kTextZ);

    addBackKey(this, [this] { menuOnBtnYes(nullptr); });
    scheduleUpdate();
    return true;
}

void UnlockLayer::update(float /*dt*/) {}

void UnlockLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}

void UnlockLayer::setSpriteTouchListener(engine::Node* sprite, int index) {
    bindSpriteTouch(this, sprite, index);
}

bool UnlockLayer::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) {
    return beginTap(event->currentTarget(), event->currentTarget(), touch, touchBeginX, touchBeginY);
}

void UnlockLayer::onTouchMoved(engine::Touch* /*touch*/, engine::TouchEvent* /*event*/) {}

void UnlockLayer::onTouchEnded(engine::Touch* /*touch*/, engine::TouchEvent* event, int index) {
    if (index == 0 && endsAsTap(touchBeginX, touchBeginY, event->currentTarget())) menuOnBtnYes(nullptr);
}

void UnlockLayer::menuOnBtnYes(engine::Ref* /*sender*/) {
    // The parent may hold the last reference, so nothing of this layer may be used after this
    // call.
    removeFromParent(true);
}

void UnlockLayer::menuOnBtnNull(engine::Ref* /*sender*/) {}
