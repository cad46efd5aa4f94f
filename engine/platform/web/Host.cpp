#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/BackingScale.h"
#include "engine/platform/Host.h"

// From web/library.js: makes the link keep the helpers SDL's audio calls.
extern "C" void pendrake_link_audio_helpers();

namespace engine::host {

namespace {

const std::function<bool()>* loopFrame = nullptr;

void OneFrame() {
    if (!(*loopFrame)()) emscripten_cancel_main_loop();
}

BackingScale& Scale() {
    static BackingScale scale;
    return scale;
}

}  // namespace

// The caller's frame stays valid: simulating the endless loop leaves the caller's stack in place.
void RunFrames(const std::function<bool()>& frame) {
    pendrake_link_audio_helpers();
    loopFrame = &frame;
    emscripten_set_main_loop(&OneFrame, 0, 1);
}

bool PacesFrames() { return true; }

// The page sizes the canvas with CSS; the backing store is set here, so SDL is told neither to
// resize nor to apply the pixel ratio itself.
uint32_t WindowFlags() { return 0; }

void FitWindow(SDL_Window* window, double frameSeconds) {
    if (!window) return;
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
    if (cssWidth < 1 || cssHeight < 1) return;
    BackingScale& scale = Scale();
    const double before = scale.ratio();
    scale.SetDeviceRatio(emscripten_get_device_pixel_ratio());
    scale.AddFrame(frameSeconds);
    if (scale.ratio() != before) {
        EM_ASM({ if (Module.onBackingRatio) Module.onBackingRatio($0); }, scale.ratio());
    }
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * scale.ratio())));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * scale.ratio())));
    int current = 0, currentHeight = 0;
    SDL_GetWindowSize(window, &current, &currentHeight);
    if (current != width || currentHeight != height) SDL_SetWindowSize(window, width, height);
}

// The page's memory only grows; there is nothing to hand back to.
void ReturnLargeBlocks() {}

void WantTextInput(bool wanted) {
    static bool shown = false;
    if (wanted == shown) return;
    shown = wanted;
    EM_ASM({ if (Module.pendrakeKeyboard) Module.pendrakeKeyboard($0 !== 0); }, wanted ? 1 : 0);
}

}  // namespace engine::host

// The page's keyboard element (web/pre.js) hands over what was typed, and the editing keys.
extern "C" {

EMSCRIPTEN_KEEPALIVE void pendrake_keyboard_text(const char* text) {
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Text;
    e.text = text;
    engine::Input::Queue(std::move(e));
}

EMSCRIPTEN_KEEPALIVE void pendrake_keyboard_key(const char* name, int down) {
    engine::InputEvent e;
    e.kind = down ? engine::InputEvent::Kind::KeyDown : engine::InputEvent::Kind::KeyUp;
    e.key = engine::KeyCodeFromName(name);
    if (e.key != engine::KeyCode::None) engine::Input::Queue(std::move(e));
}

}
