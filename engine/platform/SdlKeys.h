#pragma once
#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

// The engine's key for an SDL key, or KeyCode::None for keys the game has no use for.
KeyCode KeyFromSdl(SDL_Keycode key);

}  // namespace engine
