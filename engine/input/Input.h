#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class KeyCode {
    None, Escape, Return, Backspace, Delete, Tab, Space, Left, Right, Up, Down, Home, End,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, BackQuote, Count
};

// A key by the name its enumerator has ("Escape", "M", "F3", "Alpha1"); None for any other name.
KeyCode KeyCodeFromName(std::string_view name);

// What the platform (or a scenario script) reports; applied at the start of frame step 4.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Text, Scroll };
    Kind kind;
    Vector2 position{};  // screen pixels, origin bottom-left
    KeyCode key = KeyCode::None;
    std::string text{};  // an initializer, so partial aggregate initialisation stays warning-free
    float scroll = 0;
};

// Polled input state for the current frame. The first touch acts as mouse button 0.
class Input {
public:
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);  // only in the frame of the press
    static bool GetMouseButtonUp(int button);    // only in the frame of the release
    static Vector3 mousePosition();              // pixels, origin at the bottom-left
    // Where button 0 last went down; press dispatch picks here, so a tap queued as press,
    // move and release in one frame still hits what was under the press.
    static Vector3 pressPosition();
    static float mouseScrollDelta();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static const std::string& inputString();     // text typed this frame

    static void Queue(InputEvent e);
    // Frame step 4: applies the queued events. A press and release queued for the same frame
    // both show (down and up true together) so polling never misses a tap.
    static void BeginFrame();
    static void Reset();

    // Step 4 consumers after the state is set: collider presses, then UI. Returns an id.
    static int AddPointerConsumer(std::function<void()> consumer);
    static void RemovePointerConsumer(int id);
    static void DispatchPointer();
    // While `capture` answers true (a full-screen overlay owns the pointer), the consumers are
    // skipped; polling still sees the pointer. An empty function removes the capture.
    static void SetPointerCapture(std::function<bool()> capture);
};

}  // namespace engine
