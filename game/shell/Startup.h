#pragma once

class AppDelegate;

// The start-up hook the host calls once when the library starts: logs one debug line under the tag
// "main" and creates the application delegate, which lives until the process ends. Calling it again
// returns the same delegate.
AppDelegate& lumoStartup();
