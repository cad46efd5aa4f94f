/*
 * Restarts the game through GameManager, but only if the pressed object bears the button's name.
 */
#include "game/core/replay.h"

#include "engine/object/GameObject.h"
#include "game/core/GameManager.h"

namespace game {

void replay::OnMouseDown() {
    if (gameObject().name == kButtonName && GameManager::instance) GameManager::instance->Replay();
}

}  // namespace game
