#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace game {

// Screenshot sharing.
class SNSShare : public engine::Behaviour {
public:
    static inline engine::Ref<SNSShare> instance;
};

}  // namespace game
