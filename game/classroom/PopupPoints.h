#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace engine {
class TextRenderer;
}

namespace game {

// The number on a score pop-up: each time the pop-up shows, it reads what the win just paid.
class PopupPoints : public engine::Behaviour {
public:
    engine::Ref<engine::TextRenderer> label;
    void OnEnable() override;
};

}  // namespace game
