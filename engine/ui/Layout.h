#pragma once
#include "engine/base/Math.h"

namespace engine {

class GameObject;

// Where a UI object sits. Every rect of one parent chain is laid out in the same unscaled frame;
// `scale` and `offset` then map that frame into canvas units, so each Transform's local scale
// works about its own pivot and carries to everything below it.
struct UIPlace {
    Rect layout{};            // this object's rect in the unscaled frame
    Vector2 scale{1, 1};      // frame -> canvas units: offset + scale * p
    Vector2 offset{0, 0};
    Rect CanvasRect() const;  // mapped, and flipped back to a positive size by negative scales
};

// Screen pixels per canvas unit: the screen height over the 720-unit reference.
float CanvasScale();
// The whole canvas: the screen, in canvas units.
UIPlace CanvasPlace();
// A child placed inside its parent's place. A child without a RectTransform fills its parent;
// an object carrying a Canvas starts again at the whole canvas.
UIPlace ChildPlace(const UIPlace& parent, const GameObject& child);
// Through the parents; a root without a Canvas sits in the whole canvas.
UIPlace PlaceOf(const GameObject& go);
Rect ToScreen(Rect canvasRect);
Rect Intersect(Rect a, Rect b);

}  // namespace engine
