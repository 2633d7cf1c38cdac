/*
 * Keeps the one table through which screens open each other; an unset entry makes the two makers
 * log and return null, while the language notice is skipped.
 */
#include "game/ui/Routes.h"

#include "engine/core/Log.h"

ScreenRoutes& screenRoutes() {
    // Built on the first call, so start-up order does not matter.
    static ScreenRoutes routes;
    return routes;
}

engine::Scene* makeScene(SceneRoute route) {
    if (!screenRoutes().scene) {
        engine::logError("routes: no screen table installed; scene %d not made", static_cast<int>(route));
        return nullptr;
    }
    return screenRoutes().scene(route);
}

engine::Node* makeDialog(DialogRoute route, int arg) {
    if (!screenRoutes().dialog) {
        engine::logError("routes: no screen table installed; dialog %d not made", static_cast<int>(route));
        return nullptr;
    }
    return screenRoutes().dialog(route, arg);
}

void announceLanguageChanged() {
    if (screenRoutes().languageChanged) screenRoutes().languageChanged();
}
