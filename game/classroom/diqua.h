#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/render/Camera.h"

namespace game {

// Walks its parent straight on, without bounds, the way its own object faces. The end of the game
// switches it on to walk the player's character off the screen.
class diqua : public engine::Behaviour {
public:
    bool kt_dichuyen = false;  // set on the first frame
    float Speed = 0;           // world units per second
    // Kept for scenes that set them; the walk ignores them.
    bool hadTarget = false;
    engine::Vector3 target{};
    engine::Ref<engine::Camera> cam;

    void Start() override;
    void Update() override;
};

}  // namespace game
