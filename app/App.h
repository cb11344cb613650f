#pragma once
/// Runs the game from parsed flags: builds the engine, loads the first scene,
/// and steps frames (fixed frame time headless, real time in a window), feeding
/// replays and writing traces.

#include "app/AppOptions.h"

namespace app {

/// Returns the process exit status; errors are one line on stderr.
int runApp(const AppOptions& options);

}  // namespace app
