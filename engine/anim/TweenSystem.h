#pragma once
#include "engine/frame/Frame.h"

namespace engine {

// Advances the tweens in frame step 6, after delayed calls and routines: by scaled time, and the
// unscaled ones by real time.
class TweenSystem : public FrameSystem {
public:
    void Advance() override;
};

// Adds the one tween system to the frame; calling it again changes nothing.
void InstallTweens();
void UninstallTweens();

}  // namespace engine
