#pragma once
#include "app/Options.h"

namespace app {

// Sets up the engine and the game, runs frames until the run ends, and returns the exit code.
int Run(const Options& options);

}  // namespace app
