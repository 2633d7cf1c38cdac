/*
 * Builds the start scene's button row and sends every tap through menuOnBtnOpenGame, which either
 * passes a command to the host or opens the free-coins dialog. A button's index fixes both its
 * place and its action. InitLayer registers the panel in panelInstance so that other dialogs can
 * reach it, and it must run before refreshLanguage, which uses the buttons it creates.
 */
#include "game/rewards/MoreGameLayer.h"

#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Sprite.h"
#include "game/bridge/SDKInterfaceJNI.h"
#include "game/data/GameData.h"
#include "game/rewards/FreeCoinLayer.h"
#include "game/rewards/RewardsLayout.h"
#include "game/ui/Creation.h"
#include "game/ui/DialogParts.h"

MoreGameLayer* MoreGameLayer::panelInstance = nullptr;

namespace {

// The position is the button index, and the name serves both the picture path and the host
// command.
constexpr const char* kGameTitles[3] = {"ProjectAlder", "ProjectBirch", "ProjectMaple"};

// Shared by InitLayer and refreshLanguage, so both build the same path for a language.
std::string moreGamesImage(const std::string& code) {
    return "images/MoreGameLayer/moregames_Btn" + code + ".png";
}
std::string freeCoinsImage(const std::string& code) {
    return "images/MoreGameLayer/share_Btn" + code + ".png";
}

}  // namespace

MoreGameLayer* MoreGameLayer::CreateLayer() {
    return finishCreate(new MoreGameLayer(), [](MoreGameLayer& d) { d.InitLayer(); });
}

// Cleared here so that the settings dialog never reaches a panel that is gone.
MoreGameLayer::~MoreGameLayer() {
    // If a newer panel has registered itself before this one is destroyed, its pointer must stay.
    if (panelInstance == this) panelInstance = nullptr;
}

MoreGameLayer* MoreGameLayer::getInstance() {
    return panelInstance;
}

void MoreGameLayer::InitLayer() {
    panelInstance = this;
    const engine::Size visible = engine::Director::getInstance().visibleSize();
    const float W = visible.width;
    const float H = visible.height;
    const std::string code = GameData::getInstance()->languageCode;

    // One picture serves the normal and the pressed state; the index is captured by value for the
    // tap.
    auto make = [this](const std::string& image, int index) {
        return engine::ImageButton::create(image, image,
                                           [this, index](engine::Ref* s) { menuOnBtnOpenGame(s, index); });
    };
    for (int k = 0; k < 3; ++k)
        gameButtons[k] = make(std::string("images/MoreGameLayer/") + kGameTitles[k] + ".png", k);
    moreGamesButton = make(moreGamesImage(code), 3);
    freeCoinsButton = make(freeCoinsImage(code), MoreGamesLayout::kFreeCoinsIndex);

    auto* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    // Left to right, in the order of the indexes given above. The free-coins button, index 4,
    // stands at -272 + 4 * 137 = 276 from the centre.
    engine::ImageButton* buttons[5] = {gameButtons[0], gameButtons[1], gameButtons[2], moreGamesButton,
                                       freeCoinsButton};
    for (int k = 0; k < 5; ++k) {
        buttons[k]->setPosition(MoreGamesLayout::buttonAt({W / 2, H / 2}, k));
        menu->addButton(buttons[k]);
    }
    addChild(menu, MoreGamesLayout::kMenuZ);
}

void MoreGameLayer::menuOnBtnOpenGame(engine::Ref*, int index) {
    switch (index) {
        case 0:
        case 1:
        case 2:
            // Index 1 sends "DownloadProjectBirch".
            SDKInterfaceJNI::getInstance()->CallJavaVoidVoid(std::string("Download") + kGameTitles[index]);
            break;
        case 3:
            SDKInterfaceJNI::getInstance()->CallJavaVoidVoid("OpenMoreGame");
            break;
        case 4:
            // This panel is passed as the parent, which FreeCoinLayer casts back on closing to
            // find the button its coins fly to.
            showDialog(this, FreeCoinLayer::CreateLayer(), MoreGamesLayout::kFreeCoinsDialogZ);
            break;
        default:
            break;
    }
}

void MoreGameLayer::refreshLanguage() {
    const std::string code = GameData::getInstance()->languageCode;
    // Both states are replaced, or a pressed button would still show the former language.
    moreGamesButton->setNormalImage(engine::Sprite::create(moreGamesImage(code)));
    moreGamesButton->setSelectedImage(engine::Sprite::create(moreGamesImage(code)));
    freeCoinsButton->setNormalImage(engine::Sprite::create(freeCoinsImage(code)));
    freeCoinsButton->setSelectedImage(engine::Sprite::create(freeCoinsImage(code)));
}

engine::Node* MoreGameLayer::freeCoinsNode() const {
    return freeCoinsButton;
}
