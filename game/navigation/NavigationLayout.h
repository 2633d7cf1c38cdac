#pragma once

#include "engine/core/Geometry.h"
#include "game/ui/TopBar.h"

// Where the parts of the navigation screens stand and how they are drawn: the one record of them.
// Offsets are from the centre of the visible area, in design units, unless said; tools/screens.py
// reads this header.

// The title screen (its buttons are in its layout, images/animate/index_XX.csb).
struct StartLayout {
    // The player's progress ("cleared / all") in red below the buttons.
    static constexpr engine::Vec2 kProgressOffset{0, -353};
    static constexpr float kProgressFontSize = 36;
    static constexpr engine::Color3B kProgressColour{220, 10, 10};

    // Drawing order: the layout, the more-games panel, the progress and the settings, the logo, the
    // update notice, the loading overlay towards the stage list.
    enum Z : int {
        kLayoutZ = 0,
        kProgressZ = 1,
        kMoreGamesZ = 1,
        kSettingsZ = 1,
        kLogoZ = 2,
        kUpdateZ = 3,
        kLoadingZ = 5
    };
};

// The stage list: a row a stage, scrolling below the top bar.
struct StageListLayout {
    // The list is kColumnPerStage a stage and kColumnExtra high; rows start kRowPitch apart from its top.
    static constexpr int kColumnPerStage = 141;
    static constexpr int kColumnExtra = 249;
    static constexpr float kRowPitch = 154;
    // The host's banner ad lies along the bottom kBannerHeight of the screen, over the list.
    static constexpr float kBannerHeight = 100;
    // The rows outgrow that height past 11 stages: a longer list is as tall as its rows and the
    // banner, so its last row can be scrolled clear of the banner.
    [[nodiscard]] static constexpr float columnHeight(int stages) {
        const float grown = float(stages) * float(kColumnPerStage) + float(kColumnExtra);
        const float rows = float(stages) * kRowPitch + kBannerHeight;
        return grown > rows ? grown : rows;
    }
    // Within a row, how far below its top: the stage button's centre, its title, the clear count,
    // and the lock's text or the clear bar.
    static constexpr float kButtonDrop = 81;
    static constexpr float kTitleDrop = 61;
    static constexpr float kCountDrop = 115;
    static constexpr float kLowerDrop = 119;
    // Across a row, from the centre: the lock mark, the clear count, the clear bar's left end.
    static constexpr float kLockX = 248;
    static constexpr float kCountX = 247;
    static constexpr float kBarLeft = -284;
    static constexpr float kTitleFontSize = 35;
    static constexpr float kSmallFontSize = 25;  // the clear count and the lock's text

    // The achievements badge (images/animate/achievement_icon.csb) on the top bar.
    static constexpr engine::Vec2 kAchievementOffset{-36, 497};

    // Drawing order: the background and the badge, the rows, the bar's buttons, the coin balance, the
    // dialogs the list opens (shop, achievements, the loading overlay).
    enum Z : int { kBackgroundZ = 0, kRowZ = 1, kMenuZ = 3, kCoinLabelZ = 4, kDialogZ = 5 };

    // On the design size (720 x 1136, exact fit), as a player taps them: the badge, and the first
    // stage's button while the list rests at its top.
    static constexpr engine::Vec2 kAchievement = TopBar::kDesignCentre + kAchievementOffset;
    static constexpr engine::Vec2 kFirstStage{TopBar::kDesignCentre.x,
                                              2 * TopBar::kDesignCentre.y - TopBar::kHeight - kButtonDrop};
};

// The quest grid of a stage: three thumbnails a row, scrolling below the top bar.
struct QuestGridLayout {
    static constexpr int kColumns = 3;
    static constexpr float kColumnStep = 224;
    static constexpr float kRowStep = 196;
    // The first thumbnail's centre: across from the centre, and below the top of the grid.
    static constexpr float kLeft = -223;
    static constexpr float kTopDrop = 118;
    // A thumbnail is the quest's picture at this scale.
    static constexpr float kThumbnailScale = 0.4f;
    // A cleared quest's mark, at its own size, from its thumbnail's centre.
    static constexpr engine::Vec2 kClearMarkOffset{64, -67};
    // The stage's title on the top bar, its left edge here.
    static constexpr float kTitleLeft = -286;
    static constexpr float kTitleFontSize = 35;

    // Drawing order: the background, the thumbnails, their marks, the bar's buttons, its labels, the
    // dialogs the grid opens (shop, the loading overlay).
    enum Z : int {
        kBackgroundZ = 0,
        kThumbnailZ = 1,
        kClearMarkZ = 2,
        kMenuZ = 3,
        kLabelZ = 4,
        kDialogZ = 5
    };

    // The first quest's thumbnail on the design size while the grid rests at its top.
    static constexpr engine::Vec2 kFirstQuest{TopBar::kDesignCentre.x + kLeft,
                                              2 * TopBar::kDesignCentre.y - TopBar::kHeight - kTopDrop};
};
