#pragma once
#include "engine/frame/Frame.h"

namespace engine {

// Advances the tweens by scaled time in frame step 6, after delayed calls and routines.
class TweenSystem : public FrameSystem {
public:
    void Advance() override;
};

// Adds the one tween system to the frame; calling it again changes nothing.
void InstallTweens();
void UninstallTweens();

}  // namespace engine
