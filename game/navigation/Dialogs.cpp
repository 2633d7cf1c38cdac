/*
 * Hands the navigation screens a freshly made dialog from each subsystem's own factory, or null
 * where that subsystem's header was absent at compile time. The presence checks define one macro
 * per header and each function body tests its macro, so the choice is fixed when the file is built
 * and callers need only test the pointer.
 */
#include "game/navigation/Dialogs.h"

// The rewards and settings dialogs are written alongside the navigation; until one exists its
// button opens nothing.
#if __has_include("game/rewards/ShopLayer.h")
#include "game/rewards/ShopLayer.h"
#define LUMO_HAS_SHOP 1
#endif
#if __has_include("game/rewards/AchievementLayer.h")
#include "game/rewards/AchievementLayer.h"
#define LUMO_HAS_ACHIEVEMENTS 1
#endif
#if __has_include("game/rewards/MoreGameLayer.h")
#include "game/rewards/MoreGameLayer.h"
#define LUMO_HAS_MORE_GAMES 1
#endif
#if __has_include("game/settings/SettingLayer.h")
#include "game/settings/SettingLayer.h"
#define LUMO_HAS_SETTINGS 1
#endif

namespace NavigationDialogs {

engine::Node* shop() {
#ifdef LUMO_HAS_SHOP
    return ShopLayer::createLayer();
#else
    return nullptr;
#endif
}

engine::Node* achievements() {
#ifdef LUMO_HAS_ACHIEVEMENTS
    return AchievementLayer::createLayer();
#else
    return nullptr;
#endif
}

engine::Node* moreGames() {
#ifdef LUMO_HAS_MORE_GAMES
    return MoreGameLayer::CreateLayer();
#else
    return nullptr;
#endif
}

engine::Node* settings() {
#ifdef LUMO_HAS_SETTINGS
    return SettingLayer::CreateLayer();
#else
    return nullptr;
#endif
}

}  // namespace NavigationDialogs
