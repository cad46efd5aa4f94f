/*
 * Walks the active canvases in draw order and hands each visitor an object's pixel rect, scale and
 * clip. Places are worked out from parent to child on the way down, and the clip narrows at scroll
 * viewports.
 */
#include "engine/ui/CanvasWalk.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"

namespace engine {

bool ClipsChildren(const GameObject& go) {
    for (ScrollRect* s : ScrollRect::all()) {
        if (!s->alive() || !s->isActiveAndEnabled()) continue;
        RectTransform* view = s->viewRect();
        if (view && &view->gameObject() == &go) return true;
    }
    return false;
}

namespace {

void Walk(GameObject& go, const UIPlace& place, Rect clip, CanvasVisitor& visitor) {
    if (!go.activeInHierarchy()) return;
    const float k = CanvasScale();
    // The absolute value keeps the scale positive for flipped objects: canvas scale 2 with scale.y
    // -0.5 gives 1.
    UINode node{go, place, ToScreen(place.CanvasRect()), k * std::abs(place.scale.y), clip};
    if (!visitor.Enter(node)) return;
    const bool clips = ClipsChildren(go);
    // Nested clips can only shrink: a clip spanning x 0 to 800 and a viewport spanning 700 to 900
    // leave 700 to 800.
    Rect inner = clips ? Intersect(clip, node.screen) : clip;
    if (clips) visitor.BeginClip(node.screen);
    // Visitors only draw and test, so the hierarchy holds still while it is walked.
    for (Transform* c : go.transform().children()) Walk(c->gameObject(), ChildPlace(place, c->gameObject()), inner, visitor);
    if (clips) visitor.EndClip();
}

}  // namespace

void WalkCanvases(CanvasVisitor& visitor) {
    const Rect screen{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    for (Canvas* canvas : Canvas::Ordered()) {
        Ref<Canvas> alive(canvas);
        if (alive) Walk(canvas->gameObject(), CanvasPlace(), screen, visitor);
    }
}

}  // namespace engine
