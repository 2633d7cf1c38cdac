/*
 * Builds the coin shop as one menu of image buttons and turns a tap on a pack into a host call by
 * name. createLayer runs LayerInit on the new layer, which places the panel, the title, the close
 * button and the pack buttons from kPacks. Each pack's handler passes its own coin count to
 * buyPack. Nothing here credits coins or closes the shop after a purchase call.
 */
#include "game/rewards/ShopLayer.h"

#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Sprite.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/rewards/RewardsLayout.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"

namespace {

// Top to bottom: the pack's coins, which name its picture, and its handler.
struct Pack {
    // Used only to pick the picture, so 300 loads Coin300Btn.png. The amount bought is the number
    // inside the handler, so the two columns of a row must agree.
    int coins;
    void (ShopLayer::*handler)(engine::Ref*);
};
constexpr Pack kPacks[] = {
    {300, &ShopLayer::menuAdd300Coin},     {945, &ShopLayer::menuAdd945Coin},
    {1725, &ShopLayer::menuAdd1725Coin},   {3750, &ShopLayer::menuAdd3750Coin},
    {13500, &ShopLayer::menuAdd13500Coin}, {60000, &ShopLayer::menuAdd60000Coin},
};

}  // namespace

ShopLayer* ShopLayer::createLayer() {
    // LayerInit returns void, so null comes back only when init fails.
    return finishCreate(new ShopLayer(), [](ShopLayer& d) { d.LayerInit(); });
}

void ShopLayer::LayerInit() {
    const engine::Size visible = engine::Director::getInstance().visibleSize();
    const float W = visible.width;
    const float H = visible.height;
    const std::string code = GameData::getInstance()->languageCode;

    // The panel's picture fills the screen (a veil around the panel), so it takes every stray tap.
    auto* panel = makePage("images/ShopPage/ShopPage.png", [this](engine::Ref* s) { menuNull(s); });

    // The language code follows an underscore here but not in the close button's name: EN gives
    // ShopPageTitle_EN.png and CloseBtnEN.png.
    auto* title = engine::Sprite::create("images/ShopPage/ShopPageTitle_" + code + ".png");
    title->setPosition(W / 2 + ShopLayout::kTitleOffset.x, H / 2 + ShopLayout::kTitleOffset.y);
    addChild(title, ShopLayout::kTitleZ);

    const std::string closeImage = "images/ShopPage/CloseBtn" + code + ".png";
    auto* close =
        engine::ImageButton::create(closeImage, closeImage, [this](engine::Ref* s) { menuCloseCallback(s); });
    close->setPosition(W / 2 + ShopLayout::kCloseOffset.x, H / 2 + ShopLayout::kCloseOffset.y);

    auto* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->addButton(panel);
    menu->addButton(close);
    // The bound must match the rows of kPacks: a seventh row would get no button, and with fewer
    // than six the loop would read past the end.
    for (int i = 0; i < 6; ++i) {
        const Pack& pack = kPacks[i];
        const std::string image = "images/ShopPage/Coin" + std::to_string(pack.coins) + "Btn.png";
        auto* button = engine::ImageButton::create(
            image, image, [this, handler = pack.handler](engine::Ref* s) { (this->*handler)(s); });
        button->setPosition(ShopLayout::packAt({W / 2, H / 2}, i));
        menu->addButton(button);
    }
    addChild(menu, ShopLayout::kMenuZ);

    addBackKey(this, [this] { menuCloseCallback(nullptr); });
}

void ShopLayer::buyPack(int coins) {
    // For 945 the host method is buy945Coins, so a new pack also needs a host method of that name.
    SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("buy" + std::to_string(coins) + "Coins");
}

void ShopLayer::menuCloseCallback(engine::Ref*) {
    // This may drop the last reference to the layer, so no member may be touched after it.
    removeFromParent(true);
}

void ShopLayer::menuNull(engine::Ref*) {}
