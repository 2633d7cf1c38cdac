#include "game/quiz/MsgLayer.h"

#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"
#include "game/quiz/GameScene.h"
#include "game/shell/ButtonTouch.h"

using engine::Director;

namespace {

const MessageTable* questionTable(int mode) {
    switch (mode) {
        case 0: return &kTextConfirmHint;
        case 1: return &kTextConfirmPass;
        case 3: return &kTextConfirmRate;
        default: return nullptr;
    }
}

}  // namespace

MsgLayer* MsgLayer::createLayer(int mode) {
    auto* p = new MsgLayer();
    if (p->initLayer(mode)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool MsgLayer::initLayer(int mode) {
    if (!engine::Layer::init()) return false;
    msgMode = mode;
    auto& director = Director::getInstance();
    const engine::Size vs = director.visibleSize();
    const std::string lang = GameData::getInstance()->languageCode;

    auto* shield = engine::ImageButton::create("images/BlackPage.png", "images/BlackPage.png",
                                               [this](engine::Ref* sender) { menuOnBtnNull(sender); });
    shield->setPosition(vs.width / 2, vs.height / 2);
    auto* shieldMenu = engine::Menu::create({shield});
    shieldMenu->setPosition(0, 0);
    addChild(shieldMenu, 1);

    const std::string layoutPath = "images/animate/info_" + lang + ".csb";
    engine::Node* layout = engine::LayoutLoader::loadNode(layoutPath);
    layout->setPosition(0, 0);
    addChild(layout, 2);
    engine::Timeline* timeline = engine::LayoutLoader::loadTimeline(layoutPath);
    layout->runAction(timeline);
    timeline->play(0, 60, false);

    if (auto* yes = layout->findByName("YesBtn")) setSpriteTouchListener(yes, 0);
    if (auto* no = layout->findByName("NoBtn")) setSpriteTouchListener(no, 1);
    engine::Node* panel = layout->findByName("info_panel");

    auto* question = engine::Label::createWithSystemFont("", "", 35, {480, 200}, engine::TextHAlign::Center,
                                                         engine::TextVAlign::Center);
    if (const MessageTable* table = questionTable(mode)) question->setString(messageText(*table, lang));
    question->setPosition(0, 35);
    question->setColor(engine::Color3B::kBlack);
    (panel ? panel : layout)->addChild(question, 2);

    scheduleUpdate();
    return true;
}

void MsgLayer::update(float /*dt*/) {}

void MsgLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}

void MsgLayer::setSpriteTouchListener(engine::Node* sprite, int index) {
    auto* listener = engine::TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* t, engine::TouchEvent* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::TouchEvent* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this, index](engine::Touch* t, engine::TouchEvent* e) { onTouchEnded(t, e, index); };
    Director::getInstance().eventDispatcher().addListenerWithSceneGraphPriority(listener, sprite);
}

bool MsgLayer::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) {
    engine::Node* sprite = event->currentTarget();
    if (!isTouchInside(sprite, touch)) return false;
    touchBeginX = int(sprite->positionX());
    touchBeginY = int(sprite->positionY());
    return true;
}

void MsgLayer::onTouchMoved(engine::Touch* /*touch*/, engine::TouchEvent* /*event*/) {}

void MsgLayer::onTouchEnded(engine::Touch* /*touch*/, engine::TouchEvent* event, int index) {
    if (!hasMovedAtMost(touchBeginX, touchBeginY, event->currentTarget())) return;
    if (index == 0) menuOnBtnYes(nullptr);
    else if (index == 1) menuOnBtnNo(nullptr);
}

void MsgLayer::menuOnBtnYes(engine::Ref* /*sender*/) {
    engine::RefPtr<MsgLayer> keep(this);
    if (auto* board = GameScene::getInstance()) {
        switch (msgMode) {
            case 0: board->onBtnHint(); break;
            case 1: board->onBtnPass(); break;
            case 3: board->onRate(); break;
            default: break;
        }
    }
    removeFromParent();
}

void MsgLayer::menuOnBtnNo(engine::Ref* /*sender*/) { removeFromParent(); }

void MsgLayer::menuOnBtnNull(engine::Ref* /*sender*/) {}
