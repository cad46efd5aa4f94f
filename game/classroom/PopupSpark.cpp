/*
 * Enables the trigger at each showing and disables it touchSeconds later.
 */
#include "game/classroom/PopupSpark.h"

#include "engine/object/GameObject.h"
#include "engine/physics/Collider2D.h"

namespace game {

void PopupSpark::OnEnable() {
    if (auto* trigger = GetComponent<engine::Collider2D>()) trigger->SetEnabled(true);
    // A call still waiting from an earlier showing would cut this one short.
    CancelInvoke(&PopupSpark::Spent);
    Invoke(&PopupSpark::Spent, touchSeconds);
}

void PopupSpark::Spent() {
    if (auto* trigger = GetComponent<engine::Collider2D>()) trigger->SetEnabled(false);
}

}  // namespace game
