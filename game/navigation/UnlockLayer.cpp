#include "game/navigation/UnlockLayer.h"

#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"
#include "game/shell/ButtonTouch.h"

using engine::Director;

UnlockLayer* UnlockLayer::createLayer(int stage) {
    auto* p = new UnlockLayer();
    if (p->initLayer(stage)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool UnlockLayer::initLayer(int stage) {
    if (!engine::Layer::init()) return false;
    auto& director = Director::getInstance();
    const engine::Size vs = director.visibleSize();
    const std::string lang = GameData::getInstance()->languageCode;

    auto* shield = engine::ImageButton::create("images/BlackPage.png", "images/BlackPage.png",
                                               [this](engine::Ref* sender) { menuOnBtnNull(sender); });
    shield->setPosition(vs.width / 2, vs.height / 2);
    auto* shieldMenu = engine::Menu::create({shield});
    shieldMenu->setPosition(0, 0);
    addChild(shieldMenu, 1);

    const std::string layoutPath = "images/animate/infoUnlock_" + lang + ".csb";
    engine::Node* layout = engine::LayoutLoader::loadNode(layoutPath);
    layout->setPosition(0, 0);
    addChild(layout, 2);
    engine::Timeline* timeline = engine::LayoutLoader::loadTimeline(layoutPath);
    layout->runAction(timeline);
    timeline->play(0, 60, false);

    if (auto* yes = layout->findByName("YesBtn")) setSpriteTouchListener(yes, 0);
    engine::Node* panel = layout->findByName("infoUnlock_panel");

    auto* label = engine::Label::createWithSystemFont(messageText(kTextUnlockNotice, lang, stage), "", 35, {},
                                                      engine::TextHAlign::Left, engine::TextVAlign::Top);
    label->setPosition(0, 70);
    label->setColor(engine::Color3B::kBlack);
    (panel ? panel : layout)->addChild(label, 2);

    scheduleUpdate();
    return true;
}

void UnlockLayer::update(float /*dt*/) {}

void UnlockLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}

void UnlockLayer::setSpriteTouchListener(engine::Node* sprite, int index) {
    auto* listener = engine::TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* t, engine::TouchEvent* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::TouchEvent* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this, index](engine::Touch* t, engine::TouchEvent* e) { onTouchEnded(t, e, index); };
    Director::getInstance().eventDispatcher().addListenerWithSceneGraphPriority(listener, sprite);
}

bool UnlockLayer::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) {
    engine::Node* sprite = event->currentTarget();
    if (!isTouchInside(sprite, touch)) return false;
    touchBeginX = int(sprite->positionX());
    touchBeginY = int(sprite->positionY());
    return true;
}

void UnlockLayer::onTouchMoved(engine::Touch* /*touch*/, engine::TouchEvent* /*event*/) {}

void UnlockLayer::onTouchEnded(engine::Touch* /*touch*/, engine::TouchEvent* event, int index) {
    if (index == 0 && hasMovedAtMost(touchBeginX, touchBeginY, event->currentTarget())) menuOnBtnYes(nullptr);
}

void UnlockLayer::menuOnBtnYes(engine::Ref* /*sender*/) { removeFromParent(true); }

void UnlockLayer::menuOnBtnNull(engine::Ref* /*sender*/) {}
