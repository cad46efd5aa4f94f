/*
 * Reacts to an object tagged "nv" entering the trigger: it switches off its own collider, then
 * reports to the live manager, if there is one.
 */
#include "game/tutorial/Tutorial1.h"

#include "engine/object/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/tutorial/TutorialManager.h"

namespace game {

void Tutorial1::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("nv")) return;
    // The spot fires once.
    if (auto* own = GetComponent<engine::Collider2D>()) own->SetEnabled(false);
    if (TutorialManager* manager = TutorialManager::instance.get()) manager->ReachSpot();
}

}  // namespace game
