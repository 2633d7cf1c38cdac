#pragma once

#include "engine/scene/Scene.h"

// The quiz board: one quest's picture, its answer slots and the letter tiles.
class GameScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static GameScene* create();
    // The board on screen, or null when none is alive.
    static GameScene* getInstance();

    bool init() override;

    void showFullAds();
    void onBtnHint();
    void onBtnPass();
    void onRate();

protected:
    GameScene() = default;
    ~GameScene() override;

private:
    static GameScene* instance_;
};
