#include "game/frontend/marginTopRight.h"

#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

namespace game {

void marginTopRight::Awake() { Place(); }

void marginTopRight::Update() { Place(); }

void marginTopRight::Place() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;  // a scene still being built may not have its camera yet; the next frame will
    const engine::Vector3 corner = cam->ViewportToWorldPoint({1, 1, 0});
    transform().SetPosition({corner.x - marginRight, corner.y - marginTop, 0});
}

}  // namespace game
