/*
 * Enables the object's Animator on a press while button 0 is down; without an Animator nothing
 * happens.
 */
#include "game/frontend/mouse_di.h"

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/input/Input.h"

namespace game {

void mouse_di::OnMouseDown() {
    if (!engine::Input::GetMouseButton(0)) return;
    if (auto* anim = GetComponent<engine::Animator>()) anim->SetEnabled(true);
}

}  // namespace game
