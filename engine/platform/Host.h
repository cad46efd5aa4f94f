#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

namespace engine::host {

// What differs between the machines the SDL platform runs on: a desktop, where the game owns its
// loop and its window, and a browser, where the page owns both. One file per host implements this.

// Runs `frame` until it returns false. The desktop loops; the browser calls it from its animation
// frames and this never returns.
void RunFrames(const std::function<bool()>& frame);

// True where the host already paces frames to the display (the browser's animation frame).
bool PacesFrames();

// The SDL window flags for the game's window.
uint32_t WindowFlags();

// Runs before each frame's events: where the host sizes the drawing surface (the page's canvas),
// the window is resized to it. `frameSeconds` is the real time since the last frame.
void FitWindow(SDL_Window* window, double frameSeconds);

// Called as a windowed platform starts, before any image is loaded: sets how the process's allocator
// hands back the large blocks a game allocates and frees in bursts (decoded images, their device
// copies, captures), so that the peak resident memory follows what is in use.
void ReturnLargeBlocks();

// Whether a text field has the focus this frame. A phone browser shows its keyboard only for a
// focused page element, so the browser host focuses one of its own while this is true.
void WantTextInput(bool wanted);

}  // namespace engine::host
