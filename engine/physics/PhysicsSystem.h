#pragma once
#include "engine/frame/Frame.h"

namespace engine {

// Runs the trigger contacts in each fixed step, after FixedUpdate.
class PhysicsSystem : public FrameSystem {
public:
    void FixedStep() override;
};

// Adds the physics system to the frame and the world presses to the pointer consumers (and the
// input system, which presses need); calling it again changes nothing.
void InstallPhysics();
// Takes both out and drops every contact and press with no callbacks, for tests.
void UninstallPhysics();

}  // namespace engine
