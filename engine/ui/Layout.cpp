/*
 * Computes where UI objects sit, from anchors, pivots and local scales to canvas units and then
 * screen pixels. PlaceOf climbs to the nearest Canvas or the root, then applies ChildPlace on the
 * way back down, so each level builds on its parent's place. Nothing is cached: each call reads
 * the current transforms and screen size.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"

namespace engine {

// A negative scale swaps the edges: 10..30 with scale -1 and offset 40 maps to 30..10, returned as
// x 10, width 20.
Rect UIPlace::CanvasRect() const {
    float x0 = offset.x + scale.x * layout.x, x1 = offset.x + scale.x * layout.xMax();
    float y0 = offset.y + scale.y * layout.y, y1 = offset.y + scale.y * layout.yMax();
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

// A 1920x1080 screen gives 1.5, and so a canvas of 1280x720. The minimum of 1 keeps the scale
// above zero, as CanvasPlace divides by it.
float CanvasScale() { return static_cast<float>(std::max(1, Screen::height)) / Canvas::kReferenceHeight; }

UIPlace CanvasPlace() {
    UIPlace p;
    p.layout = {0, 0, static_cast<float>(std::max(1, Screen::width)) / CanvasScale(), Canvas::kReferenceHeight};
    return p;
}

UIPlace ChildPlace(const UIPlace& parent, const GameObject& child) {
    if (child.GetComponent<Canvas>()) return CanvasPlace();
    UIPlace out;
    const Rect& pr = parent.layout;
    Vector2 pivot{0.5f, 0.5f};
    if (const auto* rt = child.GetComponent<RectTransform>()) {
        // The anchors pick a part of the parent; sizeDelta grows it; the pivot is where
        // anchoredPosition puts the rect, and what it scales about.
        float ax0 = pr.x + rt->anchorMin.x * pr.width, ax1 = pr.x + rt->anchorMax.x * pr.width;
        float ay0 = pr.y + rt->anchorMin.y * pr.height, ay1 = pr.y + rt->anchorMax.y * pr.height;
        // With stretched anchors sizeDelta is a margin: a parent 100 wide, anchors 0 to 1 and
        // sizeDelta -20 give a width of 80, starting at 10 for a centred pivot.
        float w = ax1 - ax0 + rt->sizeDelta.x, h = ay1 - ay0 + rt->sizeDelta.y;
        float px = ax0 + (ax1 - ax0) * rt->pivot.x + rt->anchoredPosition.x;
        float py = ay0 + (ay1 - ay0) * rt->pivot.y + rt->anchoredPosition.y;
        out.layout = {px - w * rt->pivot.x, py - h * rt->pivot.y, w, h};
        pivot = rt->pivot;
    } else {
        out.layout = pr;
    }
    const Vector3 s3 = child.transform().localScale;
    const Vector2 s{s3.x, s3.y};
    const Vector2 p{out.layout.x + out.layout.width * pivot.x, out.layout.y + out.layout.height * pivot.y};
    // parent map after a scale about p: offset + scale * (p + s * (x - p))
    out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    // Keeps the pivot in place: under an unscaled parent, p = 50 and s = 2 give offset -50, so 50
    // stays at 50 while 60 goes to 70.
    out.offset = {parent.offset.x + parent.scale.x * (p.x - s.x * p.x), parent.offset.y + parent.scale.y * (p.y - s.y * p.y)};
    return out;
}

UIPlace PlaceOf(const GameObject& go) {
    if (go.GetComponent<Canvas>()) return CanvasPlace();
    const Transform* parent = go.transform().parent();
    return ChildPlace(parent ? PlaceOf(parent->gameObject()) : CanvasPlace(), go);
}

Rect ToScreen(Rect r) {
    const float k = CanvasScale();
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rects that don't meet give a size of zero, never a negative one.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace engine
