#pragma once

#include <array>

#include "game/ui/DialogLayer.h"

namespace engine {
class ImageButton;
class Ref;
}  // namespace engine

// The row of five buttons along the bottom of the start scene: three other titles of the maker, the
// maker's other games and the free-coins dialog. Its update and onExit are DialogLayer's.
class MoreGameLayer : public DialogLayer {
public:
    static MoreGameLayer* CreateLayer();
    // The panel built last; null before the first and once that panel is gone (the settings dialog
    // reaches the panel of the start scene it lies over).
    static MoreGameLayer* getInstance();

    void InitLayer();
    void menuOnBtnOpenGame(engine::Ref* sender, int index);
    // The more-games and free-coins pictures of the current language; the title buttons keep theirs.
    void refreshLanguage();
    // Where coins won in the free-coins dialog fly to.
    [[nodiscard]] engine::Node* freeCoinsNode() const;

protected:
    MoreGameLayer() = default;
    ~MoreGameLayer() override;

private:
    static MoreGameLayer* panelInstance;                // not owned
    std::array<engine::ImageButton*, 3> gameButtons{};  // in the tree
    engine::ImageButton* moreGamesButton = nullptr;
    engine::ImageButton* freeCoinsButton = nullptr;
};
