#pragma once
#include <functional>

#include "engine/frame/Frame.h"

namespace engine {

// Frame step 4: the platform pumps its events into Input::Queue, the queue becomes this frame's
// state, then the pointer consumers (collider presses, then UI) run in registration order.
class InputSystem : public FrameSystem {
public:
    void Input() override;
    // The platform back end's event pump; an empty hook (headless, tests) polls nothing.
    static void SetPollHook(std::function<void()> hook);
};

// Adds the one input system to the frame; calling it again changes nothing.
void InstallInput();
// Takes it out of the frame and clears the input state, for tests.
void UninstallInput();

}  // namespace engine
