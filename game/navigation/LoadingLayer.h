#pragma once

#include <memory>

#include "game/ui/DialogLayer.h"

namespace engine {
class Ref;
}

// Laid over the current scene: blocks touches, preloads the next scene's frame images and then
// replaces the scene. Target 1 = stage scene, 2 = quest scene, 3 = game scene. Its page handler
// (menuOnBtnNull) and onExit are DialogLayer's; its per-frame update waits for the loads.
class LoadingLayer : public DialogLayer {
public:
    static LoadingLayer* createLayer(int target);

    void InitLayer(int target);
    void loadStart();
    void loadingCallBack(engine::Ref* sender);
    void update(float dt) override;
    void loadSuccess();

    [[nodiscard]] int targetScene() const { return target; }
    [[nodiscard]] int expected() const { return expectedCount; }
    [[nodiscard]] int loaded() const { return loadedCount; }

protected:
    LoadingLayer() = default;
    ~LoadingLayer() override = default;

private:
    int target = 0;
    int expectedCount = 0;
    int loadedCount = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool countsMade_ = false;
};
