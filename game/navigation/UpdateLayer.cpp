/*
 * Asks a yes/no question about a newer version and acts on the answer. createLayer starts the base
 * layer itself and then has initLayer load the language's layout, bind the two buttons and add the
 * question. Yes sends the download request through the Java bridge and closes; No and the back key
 * just close.
 */
#include "game/navigation/UpdateLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/data/Messages.h"
#include "game/ui/ButtonTouch.h"
#include "game/ui/DialogParts.h"
#include "game/ui/InfoPanel.h"

UpdateLayer* UpdateLayer::createLayer() {
    auto* p = new UpdateLayer();
    if (!p->engine::Layer::init()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    // The result can be left unread: initLayer has no failing path and returns true. It counts on
    // Layer::init() having run above.
    p->initLayer();
    return p;
}

bool UpdateLayer::initLayer() {
    const std::string& code = GameData::getInstance()->languageCode;

    addBlockingPage(this, InfoPanel::kPageZ);
    engine::Node* layout = loadLayoutAndPlay(this, "images/animate/info_" + code + ".csb", InfoPanel::kLayoutZ);

    if (engine::Node* yes = layout->findByName("YesBtn")) setSpriteTouchListener(yes, 0);
    if (engine::Node* no = layout->findByName("NoBtn")) setSpriteTouchListener(no, 1);

    // Without the panel the question is left out, but the buttons and the back key are still set
    // up.
    if (engine::Node* panel = layout->findByName("info_panel")) {
        auto* question =
            engine::Label::createWithSystemFont(messageText(kTextUpdateQuestion, code), "", InfoPanel::kFontSize,
                                                InfoPanel::kQuestionBox, engine::TextHAlign::Center,
                                                engine::TextVAlign::Center);
        question->setPosition(InfoPanel::kQuestion);
        question->setColor(engine::Color3B::kBlack);
        panel->addChild(question, InfoPanel::kTextZ);
    }

    addBackKey(this, [this] { menuOnBtnNo(nullptr); });
    scheduleUpdate();
    return true;
}

void UpdateLayer::setSpriteTouchListener(engine::Node* sprite, int index) {
    bindSpriteTouch(this, sprite, index);
}

bool UpdateLayer::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) {
    return beginTap(event->currentTarget(), event->currentTarget(), touch, touchBeginX, touchBeginY);
}

void UpdateLayer::onTouchMoved(engine::Touch*, engine::TouchEvent*) {}

void UpdateLayer::onTouchEnded(engine::Touch*, engine::TouchEvent* event, int index) {
    engine::Node* button = event->currentTarget();
    if (!endsAsTap(touchBeginX, touchBeginY, button)) return;
    if (index == 0)
        menuOnBtnYes(button);
    else if (index == 1)
        menuOnBtnNo(button);
}

void UpdateLayer::menuOnBtnYes(engine::Ref*) {
    // The request goes out first, since removing the layer may destroy it.
    onUpdate();
    removeFromParent(true);
}

void UpdateLayer::onUpdate() {
    // The Java side is named by a plain string, so the compiler cannot tell when the two sides
    // drift apart.
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("DownloadProjectLumo");
}

void UpdateLayer::menuOnBtnNo(engine::Ref*) {
    removeFromParent(true);
}

void UpdateLayer::menuOnBtnNull(engine::Ref*) {}

void UpdateLayer::update(float) {}

void UpdateLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}
