#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

// On the menu's mode panel: whenever the panel opens it marks the card of the current mode (the
// mode chosen last lasts for the whole run), so a player coming back from a game finds it at once.
class ModeMarker : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> normalMark;
    engine::Ref<engine::GameObject> endlessMark;

    void OnEnable() override;
};

}  // namespace game
