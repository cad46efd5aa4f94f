#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

// The crown: on request it refits its own (fadable) sprite to the scene it finds itself in, shown
// large over the "show" scene, shown in "dau" and faded out anywhere else.
class dont_destroy : public engine::Behaviour {
public:
    // The one-shot refit request. Nothing in the game raises it, so the refit waits for whoever
    // does; the next frame clears it.
    static inline bool kt = false;
    engine::Ref<engine::GameObject> crown_dau;  // the scene object "crown", found on the first frame

    void Start() override;
    void Update() override;
};

}  // namespace game
