/*
 * Drags through screen space: the press stores the object's depth and its gap to the pointer, and
 * each drag step rebuilds the world position from both.
 */
#include "game/frontend/lb_drag.h"

#include "engine/input/Input.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

namespace game {

namespace {
engine::Vector3 PointerAtDepth(float depth) {
    const engine::Vector3 mouse = engine::Input::mousePosition();
    return {mouse.x, mouse.y, depth};
}
}  // namespace

void lb_drag::OnMouseDown() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 at = transform().position();
    screenPoint = cam->WorldToScreenPoint(at);
    // Grabbed at x 4.5, an object at x 5 keeps an offset of 0.5; a pointer at 7 puts it at 7.5.
    offset = at - cam->ScreenToWorldPoint(PointerAtDepth(screenPoint.z));
}

void lb_drag::OnMouseDrag() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    transform().SetPosition(cam->ScreenToWorldPoint(PointerAtDepth(screenPoint.z)) + offset);
}

}  // namespace game
