#pragma once

#include "game/ui/DialogLayer.h"

// What the question asks; the values are the dialog's stored mode numbers.
enum class ConfirmMode : int { RevealLetter = 0, PassQuest = 1, RateGame = 3 };

// Yes/no question over the board; yes runs the mode's action on the current board, then closes.
// Its page, touch pattern, update and onExit are DialogLayer's.
class MsgLayer : public DialogLayer {
public:
    static MsgLayer* createLayer(ConfirmMode mode) { return createLayer(static_cast<int>(mode)); }
    static MsgLayer* createLayer(int mode);
    bool initLayer(int mode);

    void menuOnBtnYes(engine::Ref* sender);
    void menuOnBtnNo(engine::Ref* sender);

    int msgMode = 0;

protected:
    MsgLayer() = default;
};
