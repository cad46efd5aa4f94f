#pragma once
#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"

namespace game {

// A drag handle: the object follows the pointer while dragged, keeping the spot where it was
// grabbed under the pointer.
class lb_drag : public engine::Behaviour {
public:
    engine::Vector3 screenPoint{};  // the object's screen position at the press; z is the drag depth
    engine::Vector3 offset{};       // object minus pointer, in world units, at the press

    void OnMouseDown() override;
    void OnMouseDrag() override;
};

}  // namespace game
