/*
 * Recomputes the view's corner each frame, so the object follows a moving or resizing view; its z
 * is set to 0.
 */
#include "game/frontend/marginTopLeft.h"

#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

namespace game {

void marginTopLeft::Update() {
    if (zooming) return;
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 corner = cam->ViewportToWorldPoint({0, 1, 0});
    transform().SetPosition({corner.x + marginLeft, corner.y - marginTop, 0});
}

}  // namespace game
