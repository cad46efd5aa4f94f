// What the page's debug mode (?debug in its address) lets the browser's console or a test do:
// set a game-state field as a scenario script's "set" does, find where an object or a UI element
// is on screen, and read a stored preference. Nothing here presses anything: tests touch the page.
#include <emscripten.h>

#include <optional>
#include <string>

#include "app/Script.h"
#include "app/StateDump.h"
#include "engine/object/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/services/HouseAds.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"
#include "game/core/GameState.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE int pendrake_debug_set(const char* name, const char* value) {
    std::string error;
    return game::SetGameStateField(name, value, error) ? 1 : 0;
}

// Where to touch `name` as a fraction of the canvas from its top-left corner, written to out[0..1];
// `ui` picks a UI element over a world collider. Returns 0 when there is no such active thing.
EMSCRIPTEN_KEEPALIVE int pendrake_debug_point(const char* name, int ui, double* out) {
    std::optional<engine::Vector2> p = ui ? engine::UI::FindElement(name) : app::ColliderPoint(name);
    if (!p || engine::Screen::width <= 0 || engine::Screen::height <= 0) return 0;
    out[0] = p->x / engine::Screen::width;
    out[1] = 1.0 - p->y / engine::Screen::height;
    return 1;
}

EMSCRIPTEN_KEEPALIVE int pendrake_debug_world_point(double x, double y, double* out) {
    std::optional<engine::Vector2> p = app::WorldToScreen(x, y);
    if (!p || engine::Screen::width <= 0 || engine::Screen::height <= 0) return 0;
    out[0] = p->x / engine::Screen::width;
    out[1] = 1.0 - p->y / engine::Screen::height;
    return 1;
}

EMSCRIPTEN_KEEPALIVE int pendrake_debug_pref_int(const char* key, int fallback) { return engine::Prefs::GetInt(key, fallback); }

EMSCRIPTEN_KEEPALIVE const char* pendrake_debug_scene() {
    static std::string name;
    name = engine::SceneManager::GetActiveScene().name;
    return name.c_str();
}

}

// The state JSON a scenario's "dump" writes: clocks, scene, game state, objects, preferences.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pendrake_debug_state() {
    static std::string text;
    text = app::BuildStateJson().dump();
    return text.c_str();
}

// Where the close button of a full-screen house ad is, while one shows (see pendrake_debug_point).
extern "C" EMSCRIPTEN_KEEPALIVE int pendrake_debug_ad_close_point(double* out) {
    if (!engine::HouseAds::fullScreenFormat()) return 0;
    const engine::Rect close = engine::HouseAds::CloseButtonRect();
    out[0] = (close.x + close.width / 2) / engine::Screen::width;
    out[1] = 1.0 - (close.y + close.height / 2) / engine::Screen::height;
    return 1;
}
