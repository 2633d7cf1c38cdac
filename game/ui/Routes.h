#pragma once
// How one screen opens another without including it: the shell fills the table at start-up
// (installScreenRoutes), and every screen asks it by name.

#include <functional>

namespace engine {
class Node;
class Scene;
}  // namespace engine

enum class SceneRoute { Start, Stage, Quest, Game };
enum class DialogRoute { Shop, Achievements, MoreGames, Settings, Unlock };

struct ScreenRoutes {
    std::function<engine::Scene*(SceneRoute)> scene;
    // `arg` is what the dialog's creator takes (the stage of an unlock notice); 0 otherwise.
    std::function<engine::Node*(DialogRoute, int arg)> dialog;
    // Tells the screens that show texts outside a fresh scene that the language changed.
    std::function<void()> languageChanged;
};

// The one table; empty until the shell installs it.
ScreenRoutes& screenRoutes();

// A new scene or dialog from the table; nullptr (logged) when no table is installed.
engine::Scene* makeScene(SceneRoute route);
engine::Node* makeDialog(DialogRoute route, int arg = 0);
void announceLanguageChanged();
