/*
 * Leaves the muting to SoundState and keeps only the press counter, which Start seeds before
 * presses change it.
 */
#include "game/frontend/btn_sound.h"

#include "engine/object/GameObject.h"
#include "engine/ui/UI.h"
#include "game/frontend/SoundState.h"

namespace game {

void btn_sound::Start() { count = SoundState::Seed(GetComponent<engine::Image>()); }

void btn_sound::SetSound() { SoundState::Press(count, GetComponent<engine::Image>()); }

}  // namespace game
