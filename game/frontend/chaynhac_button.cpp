/*
 * Looks the sound's object up by name at each press; without the object or its AudioSource nothing
 * happens.
 */
#include "game/frontend/chaynhac_button.h"

#include "engine/audio/Audio.h"
#include "engine/object/GameObject.h"

namespace game {

void chaynhac_button::OnMouseDown() {
    engine::GameObject* sound = engine::GameObject::Find(kSoundObject);
    if (!sound) return;
    if (auto* source = sound->GetComponent<engine::AudioSource>()) source->Play();
}

}  // namespace game
