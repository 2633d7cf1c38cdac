#pragma once

#include <string_view>

#include "engine/core/DesignSize.h"
#include "engine/core/Geometry.h"
#include "engine/scene/ImageButton.h"

namespace engine {
class Label;
}  // namespace engine

// The bar along the top of the stage list, the quest grid and the board: a back button at the left
// and, at the right, the coin box (a button that opens the shop) with the balance on it. These are
// the one record of where they stand; tests tap them here and tools/screens.py reads this header.
struct TopBar {
    // Offsets from the centre of the visible area, in design units; kRow is the bar's line, where a
    // scene's own title on the bar stands too.
    static constexpr float kRow = 527;
    static constexpr engine::Vec2 kBackOffset{-324, kRow};
    static constexpr engine::Vec2 kCoinOffset{220, kRow};
    static constexpr float kCoinFontSize = 35;
    // The band the bar takes along the top; the stage and quest lists scroll below it.
    static constexpr float kHeight = 93;

    // Where they stand on the design size (720 x 1136, exact fit), as a player taps them.
    static constexpr engine::Vec2 kDesignCentre{engine::kDesignSize.width / 2,
                                                engine::kDesignSize.height / 2};
    static constexpr engine::Vec2 kBack = kDesignCentre + kBackOffset;
    static constexpr engine::Vec2 kCoinBox = kDesignCentre + kCoinOffset;

    // Made by create, not yet added: the scene puts the buttons in its menu and the label above it.
    engine::ImageButton* back = nullptr;
    engine::ImageButton* coinBox = nullptr;
    engine::Label* coinLabel = nullptr;

    // The bar of the scene whose pictures are images/<scene>/BackBtn.png, BackBtnPressed.png and
    // MoneyBg.png, placed around `centre`, showing `coins`.
    static TopBar create(std::string_view scene, engine::Vec2 centre, int coins,
                         engine::ImageButton::Callback onBack, engine::ImageButton::Callback onCoinBox);
};
