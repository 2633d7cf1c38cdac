#pragma once

#include "game/ui/DialogLayer.h"

// The dialog laid over the board when a quest is solved: the reward, two lines about the quest, the
// ad, rate and unlock notices at set totals, and back and next.
// Its page, touch pattern, update and onExit are DialogLayer's.
class ResultLayer : public DialogLayer {
public:
    // `wasCleared`: the quest's stored clear flag from before this win (0 on a first clear).
    static ResultLayer* CreateLayer(int wasCleared);
    bool InitLayer(int wasCleared);

    void menuOnBtnBack(engine::Ref* sender);
    void menuOnBtnNextStage(engine::Ref* sender);

protected:
    ResultLayer() = default;
};
