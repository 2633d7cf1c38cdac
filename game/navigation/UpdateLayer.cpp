#include "game/navigation/UpdateLayer.h"

#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"
#include "game/shell/ButtonTouch.h"
#include "game/shell/SDKInterfaceJNI.h"

UpdateLayer* UpdateLayer::createLayer() {
    auto* p = new UpdateLayer();
    if (!p->engine::Layer::init()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    p->initLayer();
    return p;
}

bool UpdateLayer::initLayer() {
    const engine::Size visible = engine::Director::getInstance().visibleSize();
    const std::string& code = GameData::getInstance()->languageCode;

    auto* page = engine::ImageButton::create("images/BlackPage.png", "images/BlackPage.png",
                                             [this](engine::Ref* sender) { menuOnBtnNull(sender); });
    page->setPosition(visible.width / 2, visible.height / 2);
    auto* menu = engine::Menu::create({page});
    menu->setPosition(0, 0);
    addChild(menu, 1);

    const std::string path = "images/animate/info_" + code + ".csb";
    engine::Node* layout = engine::LayoutLoader::loadNode(path);
    layout->setPosition(0, 0);
    addChild(layout, 2);
    engine::Timeline* timeline = engine::LayoutLoader::loadTimeline(path);
    layout->runAction(timeline);
    timeline->play(0, 60, false);

    if (engine::Node* yes = layout->findByName("YesBtn")) setSpriteTouchListener(yes, 0);
    if (engine::Node* no = layout->findByName("NoBtn")) setSpriteTouchListener(no, 1);

    if (engine::Node* panel = layout->findByName("info_panel")) {
        auto* question = engine::Label::createWithSystemFont(messageText(kTextUpdateQuestion, code), "", 35, {480, 200},
                                                             engine::TextHAlign::Center, engine::TextVAlign::Center);
        question->setPosition(0, 35);
        question->setColor(engine::Color3B::kBlack);
        panel->addChild(question, 2);
    }

    scheduleUpdate();
    return true;
}

void UpdateLayer::setSpriteTouchListener(engine::Node* sprite, int index) {
    auto* listener = engine::TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* t, engine::TouchEvent* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::TouchEvent* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this, index](engine::Touch* t, engine::TouchEvent* e) { onTouchEnded(t, e, index); };
    engine::Director::getInstance().eventDispatcher().addListenerWithSceneGraphPriority(listener, sprite);
}

bool UpdateLayer::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) {
    engine::Node* button = event->currentTarget();
    if (!button || !isTouchInside(button, touch)) return false;
    touchBeginX = static_cast<int>(button->positionX());
    touchBeginY = static_cast<int>(button->positionY());
    return true;
}

void UpdateLayer::onTouchMoved(engine::Touch*, engine::TouchEvent*) {}

void UpdateLayer::onTouchEnded(engine::Touch*, engine::TouchEvent* event, int index) {
    engine::Node* button = event->currentTarget();
    if (!button || !hasMovedAtMost(touchBeginX, touchBeginY, button)) return;
    if (index == 0)
        menuOnBtnYes(button);
    else if (index == 1)
        menuOnBtnNo(button);
}

void UpdateLayer::menuOnBtnYes(engine::Ref*) {
    onUpdate();
    removeFromParent(true);
}

void UpdateLayer::onUpdate() { SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("DownloadProjectLumo"); }

void UpdateLayer::menuOnBtnNo(engine::Ref*) { removeFromParent(true); }

void UpdateLayer::menuOnBtnNull(engine::Ref*) {}

void UpdateLayer::update(float) {}

void UpdateLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}
