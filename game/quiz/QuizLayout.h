#pragma once

#include "engine/core/Geometry.h"
#include "game/ui/TopBar.h"

// Where the parts of the quiz screens stand and how they are drawn: the one record of them. Offsets
// are from the centre of the visible area, in design units; tools/screens.py reads this header.

// The board.
struct BoardLayout {
    // The four helps beside the picture.
    static constexpr engine::Vec2 kHintOffset{306, 371};
    static constexpr engine::Vec2 kPassOffset{306, 268};
    static constexpr engine::Vec2 kAskOffset{-304, 268};
    static constexpr engine::Vec2 kVideoAdsOffset{-304, 371};

    // The letter tiles: rows of seven from the top left one, each the next a step right or down.
    static constexpr int kTilesPerRow = 7;
    static constexpr float kTileLeft = -291;
    static constexpr float kTileTop = -228;
    static constexpr float kTileStepX = 97;
    static constexpr float kTileStepY = 88;
    // Where tile i stands around `centre`.
    static constexpr engine::Vec2 tileAt(engine::Vec2 centre, int i) {
        return {centre.x + kTileLeft + float(i % kTilesPerRow) * kTileStepX,
                centre.y + kTileTop - float(i / kTilesPerRow) * kTileStepY};
    }

    // The answer slots: two lines of up to ten; a line of an odd count is moved half a slot right.
    static constexpr int kSlotsPerLine = 10;
    static constexpr float kSlotLeft = -315;
    static constexpr float kSlotTop = -46;
    static constexpr float kSlotStepX = 70;
    static constexpr float kSlotStepY = 75;
    static constexpr float kOddLineShift = 35;

    static constexpr float kLetterFontSize = 50;  // on tiles and slots
    // The count of the stage's cleared quests, on the top bar, its left edge here.
    static constexpr engine::Vec2 kClearCountOffset{-25, 524};
    static constexpr float kClearCountFontSize = 38;
    static constexpr engine::Vec2 kPictureOffset{1, 204};
    static constexpr engine::Vec2 kCategoryOffset{0, 443};
    static constexpr engine::Color3B kHintGreen{116, 214, 0};  // a letter a hint placed

    // Drawing order: pictures at the back, then the buttons and slot letters, the tile letters above,
    // the dialogs the board opens (shop, result, questions) over them.
    enum Z : int { kPictureZ = 0, kMenuZ = 2, kTileLetterZ = 3, kDialogZ = 3 };

    // Where the helps stand on the design size (720 x 1136, exact fit), as a player taps them.
    static constexpr engine::Vec2 kHint = TopBar::kDesignCentre + kHintOffset;
    static constexpr engine::Vec2 kPass = TopBar::kDesignCentre + kPassOffset;
    static constexpr engine::Vec2 kAsk = TopBar::kDesignCentre + kAskOffset;
    static constexpr engine::Vec2 kVideoAds = TopBar::kDesignCentre + kVideoAdsOffset;
};

// The result of a solved quest, over the board.
struct ResultLayout {
    // The quest's description: two lines, the answer's line above the list of its other names.
    static constexpr float kDescriptionFontSize = 35;
    static constexpr float kDescriptionTop = 131;
    static constexpr float kDescriptionBottom = 68;
    // A stage's last quest cleared for the first time: a ribbon over the layout's title, or here
    // when the layout has none.
    static constexpr const char* kTitleName = "title";
    static constexpr const char* kBannerName = "stageComplete";
    static constexpr engine::Vec2 kBannerOffset{0, 360};
    // Drawing order: the blocking page and the layout, the description over them, the dialogs after a
    // clear (the rate question, the unlock notice) over all of it.
    enum Z : int { kPageZ = 0, kLayoutZ = 0, kDescriptionZ = 2, kBannerZ = 2, kDialogZ = 3 };
};
