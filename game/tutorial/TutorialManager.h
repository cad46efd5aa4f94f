#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace game {

// The guided tutorial scene.
class TutorialManager : public engine::Behaviour {
public:
    static inline engine::Ref<TutorialManager> instance;
};

}  // namespace game
