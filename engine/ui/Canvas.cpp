/*
 * Canvases enter a shared list when constructed and leave it when destroyed; the lookups here
 * filter that list down to the live, active ones. The RectTransform queries take the object's
 * place from the layout code in canvas units and convert it to pixels for screen tests.
 */
#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UI.h"

namespace engine {

Canvas::Canvas() {
    receivesFrameCalls_ = false;
    canvases_.push_back(this);
}

Canvas::~Canvas() { std::erase(canvases_, this); }

Canvas* Canvas::main() {
    for (Canvas* c : canvases_)
        if (c->alive() && c->isActiveAndEnabled()) return c;
    return nullptr;
}

std::vector<Canvas*> Canvas::Ordered() {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->alive() && c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so canvases with equal sortingOrder keep their order of construction and the newer
    // one draws on top.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

float Canvas::scaleFactor() const { return CanvasScale(); }

RectTransform::RectTransform() { receivesFrameCalls_ = false; }

Rect RectTransform::CanvasRect() const { return PlaceOf(gameObject()).CanvasRect(); }

Rect RectTransform::ScreenRect() const { return ToScreen(CanvasRect()); }

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Rect r = ScreenRect();
    return r.width > 0 && r.height > 0 && r.Contains(screen);
}

}  // namespace engine
