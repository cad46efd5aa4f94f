#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace game {

class enemy;

// The heart bubble over a carrier that can be charmed now, on a sprite above its charm zone: shown
// only while its target takes a press (enemy::TakesPress), and gone while a flirt runs and once
// the carrier is won.
class CharmMarker : public engine::Behaviour {
public:
    engine::Ref<enemy> target;  // the charm target it stands for

    void LateUpdate() override;
};

}  // namespace game
