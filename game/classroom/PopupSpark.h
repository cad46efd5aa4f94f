#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// Keeps an "le" pop-up trigger touchable only for a moment after it appears. It appears with the
// won carrier's falling heart and shows that carrier's points; a walker passing the spot later
// must not pop its own points.
class PopupSpark : public engine::Behaviour {
public:
    float touchSeconds = 0.2f;  // ten physics steps: enough for the contact to begin

    void OnEnable() override;

private:
    void Spent();
};

}  // namespace game
