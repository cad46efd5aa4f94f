#include <SDL.h>

#include "engine/platform/Host.h"

namespace engine::host {

void RunFrames(const std::function<bool()>& frame) {
    while (frame()) {
    }
}

bool PacesFrames() { return false; }

uint32_t WindowFlags() { return SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI; }

// The player sizes a desktop window, and SDL reports it.
void FitWindow(SDL_Window*, double) {}

// SDL delivers typed text on the desktop all the time.
void WantTextInput(bool) {}

}  // namespace engine::host
