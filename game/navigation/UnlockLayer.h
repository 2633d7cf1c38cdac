#pragma once

#include "game/ui/DialogLayer.h"

// The notice that a stage has just been opened, laid over the result dialog; OK closes it. Its page,
// touch pattern, update and onExit are DialogLayer's.
class UnlockLayer : public DialogLayer {
public:
    static UnlockLayer* createLayer(int stage);
    bool initLayer(int stage);

    void menuOnBtnYes(engine::Ref* sender);

protected:
    UnlockLayer() = default;
};
