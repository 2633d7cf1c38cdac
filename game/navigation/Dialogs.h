#pragma once

#include "engine/scene/Node.h"

// The dialogs of the other subsystems that the navigation screens open. Each gives the new dialog,
// or null when it cannot be made (the caller then opens nothing).
namespace NavigationDialogs {

engine::Node* shop();
engine::Node* achievements();
engine::Node* moreGames();
engine::Node* settings();

}  // namespace NavigationDialogs
