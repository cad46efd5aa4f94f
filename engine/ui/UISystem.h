#pragma once
#include <optional>
#include <string_view>

#include "engine/base/Math.h"

namespace engine {

class GameObject;
class Graphic;

// The canvas pass, the label pass and the UI pointer events, as the frame runs them.
class UI {
public:
    // Frame step 8: every active canvas, then (after OnGUI) the immediate labels. Both draw
    // nothing in a frame that makes no pixels.
    static void DrawCanvas();
    static void DrawLabels();
    // Frame step 4, after the pointer state is set: press, release, click and the drags.
    static void DispatchPointer();

    // The topmost raycast-target graphic at a screen point (pixels, origin bottom-left), or null.
    static Graphic* Raycast(Vector2 screen);
    static bool IsPointerOverUI();
    // The object the latest press went down on (its topmost raycast target), kept after the
    // release until the next press; null when that press began off the UI. Lets the world tell
    // a press meant for the UI from one meant for it, as UI does not swallow world presses.
    static GameObject* lastPressed();
    // The screen centre of the first active UI object with this name, in draw order.
    static std::optional<Vector2> FindElement(std::string_view name);
    // The screen centre of this object while it is an active UI object of an active canvas.
    static std::optional<Vector2> FindElement(const GameObject& element);
    // Forgets the press in progress, so a test or a scene change starts clean.
    static void ResetPointer();

    // Pixels the pointer must travel from its press before a drag begins; below it, it is a tap.
    static inline float dragThreshold = 10;
};

// Adds the UI to the frame: its pointer consumer and its canvas and label hooks. Calling it again
// changes nothing.
void InstallUI();
// Takes it out again, for tests.
void UninstallUI();

}  // namespace engine
