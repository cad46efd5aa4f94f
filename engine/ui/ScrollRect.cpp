#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UI.h"

namespace engine {

ScrollRect::ScrollRect() { scrollRects_.push_back(this); }

ScrollRect::~ScrollRect() { std::erase(scrollRects_, this); }

RectTransform* ScrollRect::viewRect() const {
    if (viewport) return viewport.get();
    return GetComponent<RectTransform>();
}

void ScrollRect::OnBeginDrag(PointerEventData&) { dragging_ = true; }

void ScrollRect::OnDrag(PointerEventData& e) {
    // The content follows the finger: screen pixels become canvas units.
    ScrollBy(e.delta / CanvasScale());
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::Scroll(float notches) {
    // Rolling toward the top brings the start of the list into view, so the content moves down
    // (or right, for a sideways list).
    if (vertical) ScrollBy({0, -notches * scrollSensitivity});
    else if (horizontal) ScrollBy({notches * scrollSensitivity, 0});
}

namespace {

// The content's parent maps its units to canvas units by this scale.
Vector2 ParentScale(const RectTransform& content) {
    const Transform* parent = content.transform().parent();
    Vector2 s = parent ? PlaceOf(parent->gameObject()).scale : Vector2{1, 1};
    return {std::abs(s.x) > 1e-6f ? s.x : 1.f, std::abs(s.y) > 1e-6f ? s.y : 1.f};
}

// How far the content must move along one axis so it covers the view; a content smaller than
// the view sits at its start (`alignMax`: the top end).
float Correction(float c0, float c1, float v0, float v1, bool alignMax) {
    if (c1 - c0 <= v1 - v0) return alignMax ? v1 - c1 : v0 - c0;
    if (c0 > v0) return v0 - c0;
    if (c1 < v1) return v1 - c1;
    return 0;
}

}  // namespace

void ScrollRect::ScrollBy(Vector2 canvasDelta) {
    if (!content) return;
    const Vector2 s = ParentScale(*content);
    if (horizontal) content->anchoredPosition.x += canvasDelta.x / s.x;
    if (vertical) content->anchoredPosition.y += canvasDelta.y / s.y;
    Clamp();
}

void ScrollRect::SetContentOffset(Vector2 canvasOffset) {
    if (!content) return;
    if (horizontal) content->anchoredPosition.x = canvasOffset.x;
    if (vertical) content->anchoredPosition.y = canvasOffset.y;
    Clamp();
}

void ScrollRect::Clamp() {
    RectTransform* view = viewRect();
    if (!content || !view) return;
    const Rect c = content->CanvasRect(), v = view->CanvasRect();
    const Vector2 s = ParentScale(*content);
    if (horizontal) {
        const float shift = Correction(c.x, c.xMax(), v.x, v.xMax(), false);
        content->anchoredPosition.x += shift / s.x;
        const float range = c.width - v.width;
        normalizedPosition.x = range > 0 ? Mathf::Clamp01((v.x - (c.x + shift)) / range) : 0;
    }
    if (vertical) {
        const float shift = Correction(c.y, c.yMax(), v.y, v.yMax(), true);
        content->anchoredPosition.y += shift / s.y;
        const float range = c.height - v.height;
        normalizedPosition.y = range > 0 ? Mathf::Clamp01((v.y - (c.y + shift)) / range) : 1;
    }
    written_ = normalizedPosition;
}

void ScrollRect::LateUpdate() {
    RectTransform* view = viewRect();
    if (!content || !view) return;
    if (!(normalizedPosition == written_)) {
        // Someone asked for a place in the range: move there, then clamp as usual.
        const Rect c = content->CanvasRect(), v = view->CanvasRect();
        const Vector2 s = ParentScale(*content);
        const Vector2 want = normalizedPosition;
        if (horizontal && c.width > v.width)
            content->anchoredPosition.x += (v.x - Mathf::Clamp01(want.x) * (c.width - v.width) - c.x) / s.x;
        if (vertical && c.height > v.height)
            content->anchoredPosition.y += (v.y - Mathf::Clamp01(want.y) * (c.height - v.height) - c.y) / s.y;
    }
    // The content may have grown or shrunk since the last frame.
    Clamp();
}

}  // namespace engine
