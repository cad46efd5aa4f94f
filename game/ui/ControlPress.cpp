/*
 * Asks the UI system first, and only then walks up the pressed object's parents in search of the
 * main camera's transform.
 */
#include "game/ui/ControlPress.h"

#include "engine/object/GameObject.h"
#include "engine/physics/PressDispatch.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"

namespace game {

namespace {

bool RidesOn(const engine::Transform& t, const engine::Transform& camera) {
    for (const engine::Transform* p = &t; p; p = p->parent())
        if (p == &camera) return true;
    return false;
}

}  // namespace

bool PressOnControl() {
    if (engine::UI::lastPressed()) return true;
    engine::GameObject* pressed = engine::PressDispatch::lastPressed();
    engine::Camera* camera = engine::Camera::main();
    // With no pressed object or no main camera, the answer is false.
    return pressed && camera && RidesOn(pressed->transform(), camera->transform());
}

}  // namespace game
