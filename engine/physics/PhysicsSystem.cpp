/*
 * Runs the contact pass from the frame's fixed step and feeds pointer input to press dispatch,
 * with one consumer id guarding both registrations.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/ContactPass.h"
#include "engine/physics/PressDispatch.h"

namespace engine {

namespace {
PhysicsSystem& Instance() {
    static PhysicsSystem system;
    return system;
}
int pressConsumer = 0;  // 0: not installed
}  // namespace

void PhysicsSystem::FixedStep() { ContactPass::Step(); }

void InstallPhysics() {
    InstallInput();
    if (pressConsumer != 0) return;
    Frame::AddSystem(&Instance());
    pressConsumer = Input::AddPointerConsumer(&PressDispatch::OnPointer);
}

void UninstallPhysics() {
    Frame::RemoveSystem(&Instance());
    if (pressConsumer != 0) Input::RemovePointerConsumer(pressConsumer);
    // Back to zero, so a later InstallPhysics registers both again.
    pressConsumer = 0;
    // Also resets the colliders' proxies, since the broad phase is rebuilt empty.
    ContactPass::Clear();
    PressDispatch::Clear();
}

}  // namespace engine
