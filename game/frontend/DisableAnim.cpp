/*
 * Holds the Animator on its own object disabled, from the start and on every later update.
 */
#include "game/frontend/DisableAnim.h"

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"

namespace game {

void DisableAnim::Start() {
    if (auto* anim = GetComponent<engine::Animator>()) anim->SetEnabled(false);
}

// Looked up afresh each time, so an Animator added after Start is caught too.
void DisableAnim::Update() {
    if (auto* anim = GetComponent<engine::Animator>(); anim && anim->enabled()) anim->SetEnabled(false);
}

}  // namespace game
