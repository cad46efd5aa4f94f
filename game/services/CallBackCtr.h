#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace game {

// The only way gameplay reaches the ads.
class CallBackCtr : public engine::Behaviour {
public:
    static inline engine::Ref<CallBackCtr> instance;
};

}  // namespace game
