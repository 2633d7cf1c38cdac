#pragma once

#include <array>
#include <string>

#include "game/ui/DialogLayer.h"

namespace engine {
class ImageButton;
class Label;
class Ref;
}  // namespace engine

// Free coins for promotion: liking the fan page (150 once), a daily share (50 once a day) and
// other titles of the maker installed (150 per title). The buttons only ask the host for the action;
// everything is paid when the dialog closes. Its page handler (menuOnBtnNull), update and onExit are
// DialogLayer's.
class FreeCoinLayer : public DialogLayer {
public:
    static FreeCoinLayer* CreateLayer();

    void InitLayer();
    // Button states and labels from the stored keys; they stay as they are while the dialog is open.
    void RefreshBtnType();

    void menuOnBtnLike(engine::Ref* sender);
    void menuOnBtnShare(engine::Ref* sender);
    void menuOnBtnDownload(engine::Ref* sender, int index);
    void menuOnBtnClose(engine::Ref* sender);

    // One part of the local time now: "year", "mon" (1-12), "day" (1-31), "hour", "min", "sec";
    // 0 for anything else.
    static int GetTime(const std::string& part);

    static constexpr const char* kLikeKey = "IsGetLikeCoinAlready";
    static constexpr const char* kShareTimeKey = "ShareTime";
    static constexpr const char* kShareDayKey = "ShareDay";
    static constexpr const char* kDownloadKeyPrefix = "IsDownload";  // + title id

protected:
    FreeCoinLayer() = default;

private:
    engine::ImageButton* likeButton = nullptr;   // in the tree
    engine::ImageButton* shareButton = nullptr;  // in the tree
    std::array<engine::ImageButton*, 5> downloadButtons{};
    std::array<engine::Label*, 7> actionLabels{};
    int likePressed = 0;
    bool sharePressed = false;
    // Why a disabled row cannot be taken, drawn where its hidden action word would stand.
    enum class RowNote { Claimed, Tomorrow };
    void showRowNote(int row, RowNote note);
};
