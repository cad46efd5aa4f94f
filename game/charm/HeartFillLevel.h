#pragma once
#include <memory>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"

namespace game {

// The drawn charm heart's fill rises from the bottom of the heart as the hold goes on. The charm
// target grows "day" by its height (its y scale); this shows that height as a level, the lower
// part of the drawn fill (the sprite renderer on this object), instead of a squashed heart.
class HeartFillLevel : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> day;   // "set"/"tim"/"day", scaled by the target
    std::shared_ptr<engine::Sprite> full;  // the whole fill, centred on the frame
    void LateUpdate() override;

private:
    float shown_ = -1;
};

}  // namespace game
