#pragma once
#include <cstdint>

namespace engine {

// The frame clocks. The frame loop (engine/frame) writes them in step 1; everything else reads
// them. They sit in base/ so that objects and routines can read them without the frame above.
struct Time {
    static inline float deltaTime = 0;            // scaled, capped at 1/3 s before scaling
    static inline float unscaledDeltaTime = 0;
    static inline float time = 0;                 // scaled seconds since start
    static inline double timeAsDouble = 0;
    static inline float unscaledTime = 0;         // published from the double below each frame
    static inline double unscaledTimeAsDouble = 0;
    static inline float realtimeSinceStartup = 0;
    static inline double realtimeAsDouble = 0;    // summed in double: a float sum drifts seconds an hour
    static inline int64_t frameCount = 0;
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 0.02f;
    static inline uint64_t fixedStepCount = 0;

    static constexpr float kMaxDeltaTime = 1.f / 3.f;
    static void Reset();
};

}  // namespace engine
