/*
 * Asks a yes/no question over the board and runs the matching board action when the answer is yes.
 * initLayer stores the mode, loads the panel for the current language and puts the mode's text on
 * it; the stored mode later picks the action in menuOnBtnYes. Touches on the two sprites pass
 * through onTouchBegan and onTouchEnded, which share touchBeginX and touchBeginY to decide whether
 * the touch was a tap. Both answers end by removing the dialog from its parent.
 */
#include "game/quiz/MsgLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"
#include "game/quiz/GameScene.h"
#include "game/ui/ButtonTouch.h"
#include "game/ui/DialogParts.h"
#include "game/ui/InfoPanel.h"

using engine::Director;

namespace {

const MessageTable* questionTable(int mode) {
    switch (static_cast<ConfirmMode>(mode)) {
        case ConfirmMode::RevealLetter:
            return &kTextConfirmHint;
        case ConfirmMode::PassQuest:
            return &kTextConfirmPass;
        case ConfirmMode::RateGame:
            return &kTextConfirmRate;
    }
    // A mode number outside the enum, such as 2, ends up here; initLayer then leaves the question
    // text empty.
    return nullptr;
}

}  // namespace

MsgLayer* MsgLayer::createLayer(int mode) {
    auto* p = new MsgLayer();
    if (p->initLayer(mode)) {
        p->autorelease();
        return p;
    }
    // autorelease is called only after success, so a dialog that failed to set up is freed by
    // hand.
    delete p;
    return nullptr;
}

bool MsgLayer::initLayer(int mode) {
    if (!engine::Layer::init()) return false;
    msgMode = mode;
    const std::string lang = GameData::getInstance()->languageCode;

    addBlockingPage(this, InfoPanel::kPageZ);
    engine::Node* layout = loadLayoutAndPlay(this, "images/animate/info_" + lang + ".csb", InfoPanel::kLayoutZ);

    if (auto* yes = layout->findByName("YesBtn")) setSpriteTouchListener(yes, 0);
    if (auto* no = layout->findByName("NoBtn")) setSpriteTouchListener(no, 1);
    // If the layout has no info_panel, the question is added to the layout itself, at the same
    // coordinates.
    engine::Node* panel = layout->findByName("info_panel");

    auto* question = engine::Label::createWithSystemFont("", "", InfoPanel::kFontSize, InfoPanel::kQuestionBox,
                                                         engine::TextHAlign::Center, engine::TextVAlign::Center);
    if (const MessageTable* table = questionTable(mode)) question->setString(messageText(*table, lang));
    question->setPosition(InfoPanel::kQuestion);
    question->setColor(engine::Color3B::kBlack);
    (panel ? panel : layout)->addChild(question, InfoPanel::kTextZ);

    addBackKey(this, [this] { menuOnBtnNo(nullptr); });
    scheduleUpdate();
    return true;
}

void MsgLayer::update(float /*dt*/) {}

void MsgLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}

void MsgLayer::setSpriteTouchListener(engine::Node* sprite, int index) {
    bindSpriteTouch(this, sprite, index);
}

bool MsgLayer::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) {
    return beginTap(event->currentTarget(), event->currentTarget(), touch, touchBeginX, touchBeginY);
}

void MsgLayer::onTouchMoved(engine::Touch* /*touch*/, engine::TouchEvent* /*event*/) {}

void MsgLayer::onTouchEnded(engine::Touch* /*touch*/, engine::TouchEvent* event, int index) {
    if (!endsAsTap(touchBeginX, touchBeginY, event->currentTarget())) return;
    if (index == 0)
        menuOnBtnYes(nullptr);
    else if (index == 1)
        menuOnBtnNo(nullptr);
}

void MsgLayer::menuOnBtnYes(engine::Ref* /*sender*/) {
    // removeFromParent drops the tree's reference; this one keeps the dialog alive until the
    // handler returns.
    engine::RefPtr<MsgLayer> keep(this);
    // With no live board, or with a mode outside the enum, yes does nothing but close the dialog.
    if (auto* board = GameScene::getInstance()) {
        switch (static_cast<ConfirmMode>(msgMode)) {
            case ConfirmMode::RevealLetter:
                board->onBtnHint();
                break;
            case ConfirmMode::PassQuest:
                board->onBtnPass();
                break;
            case ConfirmMode::RateGame:
                board->onRate();
                break;
        }
    }
    removeFromParent();
}

void MsgLayer::menuOnBtnNo(engine::Ref* /*sender*/) {
    removeFromParent();
}

void MsgLayer::menuOnBtnNull(engine::Ref* /*sender*/) {}
