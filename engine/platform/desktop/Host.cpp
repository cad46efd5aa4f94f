#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

// glibc maps a block of its mmap threshold or more on its own and unmaps it when freed, but it
// raises the threshold to the size of each mapped block freed. After the first atlas is freed the
// next ones come from the heap, and each one freed there leaves a hole that stays resident while
// anything above it lives: a window's tour of every scene held 10 MB more than it used. A fixed
// threshold (glibc's own starting one) keeps every large block mapped, so freeing it gives it back.
void ReturnLargeBlocks() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

// SDL delivers typed text on the desktop all the time.
void WantTextInput(bool) {}

}  // namespace engine::host
