/*
 * Returns the clocks and counters to their initial values, along with timeScale and
 * fixedDeltaTime.
 */
#include "engine/base/Time.h"

namespace engine {

void Time::Reset() {
    deltaTime = unscaledDeltaTime = time = unscaledTime = realtimeSinceStartup = 0;
    timeAsDouble = unscaledTimeAsDouble = realtimeAsDouble = 0;
    frameCount = 0;
    timeScale = 1;
    fixedDeltaTime = 0.02f;
    fixedStepCount = 0;
}

}  // namespace engine
