#include "engine/input/InputSystem.h"

#include <utility>

#include "engine/input/Input.h"

namespace engine {

namespace {
InputSystem& Instance() {
    static InputSystem system;
    return system;
}

std::function<void()>& PollHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void InputSystem::SetPollHook(std::function<void()> hook) { PollHook() = std::move(hook); }

void InputSystem::Input() {
    // Copied so a hook that replaces itself (a back end shutting down) is not freed mid-call.
    if (auto hook = PollHook()) hook();
    engine::Input::BeginFrame();
    engine::Input::DispatchPointer();
}

void InstallInput() { Frame::AddSystem(&Instance()); }

void UninstallInput() {
    Frame::RemoveSystem(&Instance());
    Input::Reset();
}

}  // namespace engine
