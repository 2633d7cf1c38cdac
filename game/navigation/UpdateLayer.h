#pragma once

#include "game/ui/DialogLayer.h"

// Asks whether to get the newer version of the game from the store. Its page, touch pattern, update
// and onExit are DialogLayer's.
class UpdateLayer : public DialogLayer {
public:
    static UpdateLayer* createLayer();

    bool initLayer();

    void menuOnBtnYes(engine::Ref* sender);
    void onUpdate();
    void menuOnBtnNo(engine::Ref* sender);

protected:
    UpdateLayer() = default;
    ~UpdateLayer() override = default;
};
