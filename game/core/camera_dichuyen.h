#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

// A camera mover kept on the main camera for its scene reference; the following itself is done
// by `camera`, so this one does nothing on any frame.
class camera_dichuyen : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> nhanvat;  // the player object; set in the scene

    camera_dichuyen() { receivesFrameCalls_ = false; }
};

}  // namespace game
