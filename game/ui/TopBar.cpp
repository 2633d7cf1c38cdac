/*
 * Builds the bar's three nodes from a scene's picture folder and places them around a centre,
 * leaving it to the caller to add them to the scene.
 */
#include "game/ui/TopBar.h"

#include <string>
#include <utility>

#include "engine/scene/Label.h"
#include "game/data/GameData.h"

TopBar TopBar::create(std::string_view scene, engine::Vec2 centre, int coins,
                      engine::ImageButton::Callback onBack, engine::ImageButton::Callback onCoinBox) {
    const std::string folder = "images/" + std::string(scene) + "/";
    TopBar bar;
    bar.back =
        engine::ImageButton::create(folder + "BackBtn.png", folder + "BackBtnPressed.png", std::move(onBack));
    bar.back->setPosition(centre + kBackOffset);
    bar.coinBox =
        engine::ImageButton::create(folder + "MoneyBg.png", folder + "MoneyBg.png", std::move(onCoinBox));
    bar.coinBox->setPosition(centre + kCoinOffset);
    bar.coinLabel = engine::Label::createWithSystemFont(Convert2String(coins), "", kCoinFontSize);
    // The label shares the box's position, so the balance stands on it: centre (360, 568) gives
    // (580, 1095) for both.
    bar.coinLabel->setPosition(centre + kCoinOffset);
    bar.coinLabel->setColor(engine::Color3B::kWhite);
    return bar;
}
