#include "game/rewards/AchievementLayer.h"

AchievementLayer* AchievementLayer::createLayer() {
    auto* p = new AchievementLayer();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}
