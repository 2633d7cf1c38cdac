#pragma once

#include "engine/core/Geometry.h"
#include "game/ui/TopBar.h"

// Where the parts of the reward dialogs stand and how they are drawn: the one record of them. Offsets
// are from the centre of the visible area, in design units, unless said; tools/screens.py reads this
// header.

// The shop: six coin packs on a panel, top to bottom.
struct ShopLayout {
    static constexpr engine::Vec2 kTitleOffset{0, 473};
    static constexpr engine::Vec2 kCloseOffset{7, -295};
    static constexpr engine::Vec2 kFirstPackOffset{2, 373};
    static constexpr int kPackStep = 113;  // down to the next pack
    // Where pack i (from the top) stands around `centre`.
    static constexpr engine::Vec2 packAt(engine::Vec2 centre, int i) {
        return {centre.x + kFirstPackOffset.x, centre.y + kFirstPackOffset.y - float(kPackStep * i)};
    }

    // Drawing order: the panel with its buttons, the title.
    enum Z : int { kMenuZ = 1, kTitleZ = 2 };

    // On the design size (720 x 1136, exact fit), as a player taps them.
    static constexpr engine::Vec2 kFirstPack = TopBar::kDesignCentre + kFirstPackOffset;
    static constexpr engine::Vec2 kClose = TopBar::kDesignCentre + kCloseOffset;
};

// The free-coin offers: like, share, then the five games to download, a row each, top to bottom; at
// each row's right what it pays or a note of why not.
struct FreeCoinLayout {
    static constexpr engine::Vec2 kTitleOffset{0, 481};
    static constexpr engine::Vec2 kCloseOffset{267, 481};
    static constexpr engine::Vec2 kLikeOffset{0, 369};
    static constexpr engine::Vec2 kShareOffset{0, 255};
    static constexpr engine::Vec2 kFirstDownloadOffset{0, 141};
    static constexpr int kRowStep = 114;  // down to the next row
    // A row's label or note, the first row's here.
    static constexpr engine::Vec2 kFirstRowNoteOffset{165, 370};
    static constexpr float kLabelFontSize = 30;
    // Where the download button k and the label or note of row `row` stand around `centre`.
    static constexpr engine::Vec2 downloadAt(engine::Vec2 centre, int k) {
        return {centre.x + kFirstDownloadOffset.x, centre.y + kFirstDownloadOffset.y - float(kRowStep * k)};
    }
    static constexpr engine::Vec2 rowNoteAt(engine::Vec2 centre, int row) {
        return {centre.x + kFirstRowNoteOffset.x, centre.y + kFirstRowNoteOffset.y - float(kRowStep * row)};
    }

    // Drawing order: the dialog with its buttons, the title and the labels, the notes.
    enum Z : int { kMenuZ = 1, kLabelZ = 2, kNoteZ = 3 };

    static constexpr engine::Vec2 kClose = TopBar::kDesignCentre + kCloseOffset;
    static constexpr engine::Vec2 kLike = TopBar::kDesignCentre + kLikeOffset;
    static constexpr engine::Vec2 kShare = TopBar::kDesignCentre + kShareOffset;
};

// The more-games panel along the bottom of the title screen: three games, more games, free coins.
struct MoreGamesLayout {
    static constexpr engine::Vec2 kFirstButtonOffset{-272, -494};
    static constexpr int kButtonStep = 137;  // right to the next button
    static constexpr int kFreeCoinsIndex = 4;
    // Where button k (from the left) stands around `centre`.
    static constexpr engine::Vec2 buttonAt(engine::Vec2 centre, int k) {
        return {centre.x + kFirstButtonOffset.x + float(kButtonStep * k), centre.y + kFirstButtonOffset.y};
    }
    enum Z : int { kMenuZ = 1, kFreeCoinsDialogZ = 2 };

    static constexpr engine::Vec2 kFreeCoins{
        TopBar::kDesignCentre.x + kFirstButtonOffset.x + kButtonStep * kFreeCoinsIndex,
        TopBar::kDesignCentre.y + kFirstButtonOffset.y};
};

// The achievements: a row a kind, scrolling below the title.
struct AchievementsLayout {
    static constexpr engine::Vec2 kTitleOffset{0, 512};
    static constexpr engine::Vec2 kCloseOffset{319, 512};
    // The list is a row's height a kind and kListExtra high; the list's view leaves kViewTop free above.
    static constexpr int kListRowHeight = 140;
    static constexpr int kListRowGap = 15;
    static constexpr int kListExtra = 121;
    static constexpr int kRowPitch = kListRowHeight + kListRowGap;  // from one row's top to the next
    static constexpr float listHeight(int kinds) {
        return static_cast<float>(kinds * kListRowHeight + kinds * kListRowGap + kListExtra);
    }
    static constexpr float kViewTop = 107;
    // Within a row, how far below its top: the row picture and claim button, the description, the
    // count and the bar.
    static constexpr float kRowDrop = 85;
    // How far a row's pieces reach above and below its card's middle: the card, with room.
    static constexpr float kRowReach = 105;
    static constexpr float kDescriptionDrop = 69;
    static constexpr float kProgressDrop = 125;
    // Across a row, from the centre: the claim button, the description's left edge, the count, the
    // bar's left end.
    static constexpr float kButtonX = 228;
    static constexpr float kDescriptionLeft = -306;
    static constexpr float kProgressX = 75;
    static constexpr float kBarLeft = -310;
    static constexpr float kDescriptionFontSize = 28;
    static constexpr engine::Size kDescriptionBox{435, 200};
    static constexpr engine::Color3B kDescriptionColour{255, 255, 255};
    static constexpr float kProgressFontSize = 25;
    static constexpr engine::Color3B kProgressColour{77, 37, 15};

    // Drawing order: the background with the close button, the title and the list; in a row the
    // pictures and texts; the dialog rebuilt after a claim, on this one's parent.
    enum Z : int { kMenuZ = 1, kTitleZ = 2, kListZ = 2, kRowZ = 1, kRebuiltDialogZ = 5 };

    static constexpr engine::Vec2 kClose = TopBar::kDesignCentre + kCloseOffset;
};
