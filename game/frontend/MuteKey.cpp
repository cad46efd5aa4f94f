/*
 * Turns the M key into a click on the Button of the same object.
 */
#include "game/frontend/MuteKey.h"

#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/ui/UI.h"

namespace game {

void MuteKey::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::M) || engine::InputField::focused()) return;
    // A button that is not interactable ignores the key as well.
    if (auto* button = GetComponent<engine::Button>(); button && button->interactable) button->Click();
}

}  // namespace game
