#pragma once

// Fills the screen table of game/ui/Routes.h with every scene and dialog; idempotent. The
// application delegate calls it at start-up; tests and benchmarks that build scenes call it too.
void installScreenRoutes();
