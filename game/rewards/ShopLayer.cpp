#include "game/rewards/ShopLayer.h"

#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Sprite.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/rewards/RewardsLayout.h"
#include "game/ui/DialogParts.h"

ShopLayer* ShopLayer::createLayer() {
    auto* p = new ShopLayer();
    if (!p->init()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    p->LayerInit();
    return p;
}

void ShopLayer::LayerInit() {
    const engine::Size visible = engine::Director::getInstance().visibleSize();
    const float W = visible.width;
    const float H = visible.height;
    const std::string code = GameData::getInstance()->languageCode;

    // The panel's picture fills the screen (a veil around the panel), so it takes every stray tap.
    auto* panel = engine::ImageButton::create("images/ShopPage/ShopPage.png", "images/ShopPage/ShopPage.png",
                                              [this](engine::Ref* s) { menuNull(s); });
    panel->setPosition(W / 2, H / 2);
    panel->setShowsPress(false);

    auto* title = engine::Sprite::create("images/ShopPage/ShopPageTitle_" + code + ".png");
    title->setPosition(W / 2 + ShopLayout::kTitleOffset.x, H / 2 + ShopLayout::kTitleOffset.y);
    addChild(title, ShopLayout::kTitleZ);

    const std::string closeImage = "images/ShopPage/CloseBtn" + code + ".png";
    auto* close =
        engine::ImageButton::create(closeImage, closeImage, [this](engine::Ref* s) { menuCloseCallback(s); });
    close->setPosition(W / 2 + ShopLayout::kCloseOffset.x, H / 2 + ShopLayout::kCloseOffset.y);

    struct Pack {
        const char* image;
        void (ShopLayer::*handler)(engine::Ref*);
    };
    static constexpr Pack kPacks[] = {
        {"images/ShopPage/Coin300Btn.png", &ShopLayer::menuAdd300Coin},
        {"images/ShopPage/Coin945Btn.png", &ShopLayer::menuAdd945Coin},
        {"images/ShopPage/Coin1725Btn.png", &ShopLayer::menuAdd1725Coin},
        {"images/ShopPage/Coin3750Btn.png", &ShopLayer::menuAdd3750Coin},
        {"images/ShopPage/Coin13500Btn.png", &ShopLayer::menuAdd13500Coin},
        {"images/ShopPage/Coin60000Btn.png", &ShopLayer::menuAdd60000Coin},
    };

    auto* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->addButton(panel);
    menu->addButton(close);
    for (int i = 0; i < 6; ++i) {
        const Pack& pack = kPacks[i];
        auto handler = pack.handler;
        auto* button = engine::ImageButton::create(pack.image, pack.image,
                                                   [this, handler](engine::Ref* s) { (this->*handler)(s); });
        button->setPosition(ShopLayout::packAt({W / 2, H / 2}, i));
        menu->addButton(button);
    }
    addChild(menu, ShopLayout::kMenuZ);

    addBackKey(this, [this] { menuCloseCallback(nullptr); });
    scheduleUpdate();
}

void ShopLayer::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}

void ShopLayer::update(float) {}

void ShopLayer::menuAdd300Coin(engine::Ref*) {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("buy300Coins");
}
void ShopLayer::menuAdd945Coin(engine::Ref*) {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("buy945Coins");
}
void ShopLayer::menuAdd1725Coin(engine::Ref*) {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("buy1725Coins");
}
void ShopLayer::menuAdd3750Coin(engine::Ref*) {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("buy3750Coins");
}
void ShopLayer::menuAdd13500Coin(engine::Ref*) {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("buy13500Coins");
}
void ShopLayer::menuAdd60000Coin(engine::Ref*) {
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("buy60000Coins");
}

void ShopLayer::menuCloseCallback(engine::Ref*) {
    removeFromParent(true);
}

void ShopLayer::menuNull(engine::Ref*) {}
