#include <cmath>
#include <utility>

#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

class RaycastVisitor : public CanvasVisitor {
public:
    explicit RaycastVisitor(Vector2 p) : point(p) {}
    bool Enter(const UINode& n) override {
        if (n.screen.width <= 0 || n.screen.height <= 0 || !n.screen.Contains(point) || !n.clip.Contains(point))
            return true;  // children may still stick out of their parent
        for (auto& c : n.go.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->alive() && g->raycastTarget && g->enabled()) hit = g;  // later ones lie on top
        }
        return true;
    }
    Vector2 point;
    Graphic* hit = nullptr;
};

bool Handles(GameObject& go, unsigned hooks) {
    for (auto& c : go.components()) {
        auto* b = AsBehaviour(c.get());
        if (b && b->alive() && b->enabled() && (b->pointerHooks() & hooks)) return true;
    }
    return false;
}

// The event bubbles from the object hit to the nearest ancestor that handles it.
GameObject* FindHandler(GameObject* from, unsigned hooks) {
    for (GameObject* go = from; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        if (go->activeInHierarchy() && Handles(*go, hooks)) return go;
    return nullptr;
}

void Send(const Ref<GameObject>& target, unsigned hook, PointerEventData& e) {
    if (!target || !target->activeInHierarchy()) return;
    target->ForEachBehaviour([&](Behaviour& b) {
        if (!b.enabled() || !(b.pointerHooks() & hook) || !b.gameObject().activeInHierarchy()) return;
        switch (hook) {
            case PointerHooks::Down: b.OnPointerDown(e); break;
            case PointerHooks::Up: b.OnPointerUp(e); break;
            case PointerHooks::Click: b.OnPointerClick(e); break;
            case PointerHooks::BeginDrag: b.OnBeginDrag(e); break;
            case PointerHooks::Drag: b.OnDrag(e); break;
            case PointerHooks::EndDrag: b.OnEndDrag(e); break;
            default: break;
        }
    });
}

GameObject* HitObject(Vector2 p) {
    Graphic* g = UI::Raycast(p);
    return g ? &g->gameObject() : nullptr;
}

bool IsUnder(const GameObject* go, const GameObject& ancestor) {
    for (const GameObject* o = go; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        if (o == &ancestor) return true;
    return false;
}

// The press in progress, and who takes each of its events.
struct Press {
    bool active = false;
    Ref<GameObject> hit, down, up, click, drag;
    bool dragging = false;
    Vector2 start{}, last{};
};
Press press;
// What the latest press went down on; it outlives the press.
Ref<GameObject> latestPress;

PointerEventData EventAt(Vector2 p) {
    PointerEventData e;
    e.position = p;
    e.pressPosition = press.start;
    e.delta = p - press.last;
    e.dragging = press.dragging;
    return e;
}

void BeginPress(Vector2 p) {
    press = Press{};
    press.active = true;
    press.start = press.last = p;
    GameObject* hit = HitObject(p);
    // A press anywhere but on the focused field ends its edit, as tapping away does.
    if (InputField* field = InputField::focused(); field && !IsUnder(hit, field->gameObject()))
        field->DeactivateInputField();
    press.hit = hit;
    latestPress = hit;
    press.down = FindHandler(hit, PointerHooks::Down);
    press.up = FindHandler(hit, PointerHooks::Up);
    press.click = FindHandler(hit, PointerHooks::Click);
    press.drag = FindHandler(hit, PointerHooks::BeginDrag | PointerHooks::Drag | PointerHooks::EndDrag);
    PointerEventData e = EventAt(p);
    Send(press.down, PointerHooks::Down, e);
}

void MovePress(Vector2 p) {
    if (!press.active) return;
    if (!press.dragging && press.drag && (p - press.start).magnitude() > UI::dragThreshold) {
        press.dragging = true;
        PointerEventData e = EventAt(p);
        e.delta = {0, 0};
        Send(press.drag, PointerHooks::BeginDrag, e);
        // The first drag carries the whole way from the press, so the content keeps to the finger.
        press.last = press.start;
        // Dragging something else (the list under a button) takes the press away from it.
        if (press.click && !(press.click == press.drag)) press.click.reset();
        if (press.up && !(press.up == press.drag)) {
            PointerEventData up = EventAt(p);
            Send(press.up, PointerHooks::Up, up);
            press.up.reset();
        }
    }
    if (press.dragging && !(p == press.last)) {
        PointerEventData e = EventAt(p);
        Send(press.drag, PointerHooks::Drag, e);
    }
    press.last = p;
}

void EndPress(Vector2 p, bool cancelled) {
    if (!press.active) return;
    MovePress(p);
    Press done = press;
    press = Press{};
    PointerEventData e = EventAt(p);
    e.pressPosition = done.start;
    e.dragging = done.dragging;
    e.delta = {0, 0};
    Send(done.up, PointerHooks::Up, e);
    // A click is a press and a release on the same handler.
    if (!cancelled && done.click && done.click.get() == FindHandler(HitObject(p), PointerHooks::Click))
        Send(done.click, PointerHooks::Click, e);
    if (done.dragging) Send(done.drag, PointerHooks::EndDrag, e);
}

}  // namespace

Graphic* UI::Raycast(Vector2 screen) {
    RaycastVisitor v(screen);
    WalkCanvases(v);
    return v.hit;
}

bool UI::IsPointerOverUI() { return Raycast(Input::mousePosition().xy()) != nullptr; }

void UI::ResetPointer() {
    press = Press{};
    latestPress.reset();
}

GameObject* UI::lastPressed() { return latestPress.get(); }

void UI::DispatchPointer() {
    const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0), held = Input::GetMouseButton(0);
    const Vector2 at = Input::mousePosition().xy();
    if (down) {
        // An earlier press ends before the new one starts; a tap shows down and up together.
        if (press.active) EndPress(at, false);
        BeginPress(Input::pressPosition().xy());
        if (!held) EndPress(at, false);
    } else if (up) {
        EndPress(at, false);
    } else if (press.active && !held) {
        EndPress(at, true);  // the pointer state was reset under us
    } else if (press.active) {
        MovePress(at);
    }
    if (float wheel = Input::mouseScrollDelta(); wheel != 0) {
        for (GameObject* go = HitObject(at); go;
             go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr) {
            if (auto* scroll = go->GetComponent<ScrollRect>(); scroll && scroll->isActiveAndEnabled()) {
                scroll->Scroll(wheel);
                break;
            }
        }
    }
}

namespace {

// The first UI object, in draw order, that `matches` takes.
template <class Match>
class FindVisitor : public CanvasVisitor {
public:
    explicit FindVisitor(Match m) : matches(std::move(m)) {}
    bool Enter(const UINode& n) override {
        if (found) return false;
        if (matches(n.go)) found = Vector2{n.screen.x + n.screen.width / 2, n.screen.y + n.screen.height / 2};
        return !found;
    }
    Match matches;
    std::optional<Vector2> found;
};

template <class Match>
std::optional<Vector2> FindFirst(Match matches) {
    FindVisitor<Match> v(std::move(matches));
    WalkCanvases(v);
    return v.found;
}

}  // namespace

std::optional<Vector2> UI::FindElement(std::string_view name) {
    return FindFirst([name](const GameObject& go) { return go.name == name; });
}

std::optional<Vector2> UI::FindElement(const GameObject& element) {
    return FindFirst([&element](const GameObject& go) { return &go == &element; });
}

}  // namespace engine

