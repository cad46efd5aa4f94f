/*
 * Looks the music's object up by name at each press; without it or its AudioSource nothing
 * happens.
 */
#include "game/frontend/dungnhac.h"

#include "engine/audio/Audio.h"
#include "engine/object/GameObject.h"

namespace game {

void dungnhac::OnMouseDown() {
    engine::GameObject* music = engine::GameObject::Find(kMusicObject);
    if (!music) return;
    if (auto* source = music->GetComponent<engine::AudioSource>()) source->Pause();
}

}  // namespace game
