#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace game {

// Analytics events.
class FireBaseAnaly : public engine::Behaviour {
public:
    static inline engine::Ref<FireBaseAnaly> instance;
};

}  // namespace game
