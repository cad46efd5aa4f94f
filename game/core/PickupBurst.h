#pragma once
#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"

namespace game {

// On a heart pick-up, once collected: a burst of sparkles where it was, and its shape "hinh" and
// its halo hidden at once. The hearts component does the collecting (and removes the pick-up a
// moment later, so its sound still plays from the object); this only shows it.
class PickupBurst : public engine::Behaviour {
public:
    engine::Color tint = engine::Color::White();
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    bool done_ = false;
};

}  // namespace game
