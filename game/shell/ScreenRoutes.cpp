/*
 * Connects route values to the concrete screen classes through three capture-less lambdas. Callers
 * such as SettingLayer can then open a scene by its SceneRoute without including its class.
 */
#include "game/shell/ScreenRoutes.h"

#include "game/navigation/QuestScene.h"
#include "game/navigation/StageScene.h"
#include "game/navigation/StartScene.h"
#include "game/navigation/UnlockLayer.h"
#include "game/quiz/GameScene.h"
#include "game/rewards/AchievementLayer.h"
#include "game/rewards/MoreGameLayer.h"
#include "game/rewards/ShopLayer.h"
#include "game/settings/SettingLayer.h"
#include "game/ui/Routes.h"

void installScreenRoutes() {
    ScreenRoutes& routes = screenRoutes();
    routes.scene = [](SceneRoute route) -> engine::Scene* {
        switch (route) {
            case SceneRoute::Start:
                return StartScene::createScene();
            case SceneRoute::Stage:
                return StageScene::createScene();
            case SceneRoute::Quest:
                return QuestScene::createScene();
            case SceneRoute::Game:
                return GameScene::createScene();
        }
        // Reached only by a value that matches no case; a new route needs its own case above, or
        // its caller gets null.
        return nullptr;
    };
    // Only the Unlock dialog receives arg; for the other routes it has no effect.
    routes.dialog = [](DialogRoute route, int arg) -> engine::Node* {
        switch (route) {
            case DialogRoute::Shop:
                return ShopLayer::createLayer();
            case DialogRoute::Achievements:
                return AchievementLayer::createLayer();
            case DialogRoute::MoreGames:
                return MoreGameLayer::CreateLayer();
            case DialogRoute::Settings:
                return SettingLayer::CreateLayer();
            case DialogRoute::Unlock:
                return UnlockLayer::createLayer(arg);
        }
        return nullptr;
    };
    // Either screen may be absent when the language changes, so each is refreshed only if its
    // getInstance returns one.
    routes.languageChanged = [] {
        if (StartScene* start = StartScene::getInstance()) start->refreshLanguage();
        if (MoreGameLayer* panel = MoreGameLayer::getInstance()) panel->refreshLanguage();
    };
}
