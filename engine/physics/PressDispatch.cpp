#include "engine/physics/PressDispatch.h"

#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

Ref<GameObject>& Pressed() {
    static Ref<GameObject> pressed;
    return pressed;
}

Ref<GameObject>& LastPressed() {
    static Ref<GameObject> last;
    return last;
}

struct SortKey {
    int layer, order;
};

SortKey SortOf(const Collider2D& c) {
    // An object drawn by nothing sorts as the default layer does.
    if (const Renderer* r = c.gameObject().GetComponent<Renderer>()) return {SortingLayerIndex(r->sortingLayerName), r->sortingOrder};
    return {SortingLayerIndex("Default"), 0};
}

// Every enabled behaviour, checked at its turn: an earlier hook may switch a later one off.
template <class Hook>
void SendToEnabled(GameObject& go, Hook hook) {
    go.ForEachBehaviour([&](Behaviour& b) {
        if (b.enabled() && go.activeInHierarchy()) hook(b);
    });
}

void Press() {
    const Vector3 at = Input::pressPosition();
    GameObject* target = PressDispatch::Pick(at.x, at.y);
    Pressed() = Ref<GameObject>(target);
    LastPressed() = Ref<GameObject>(target);
    if (target) SendToEnabled(*target, [](Behaviour& b) { b.OnMouseDown(); });
}

void Drag() {
    GameObject* target = Pressed().get();
    if (target && target->activeInHierarchy()) SendToEnabled(*target, [](Behaviour& b) { b.OnMouseDrag(); });
}

void Release() {
    Ref<GameObject> target = Pressed();
    Pressed().reset();
    if (target && target->activeInHierarchy()) SendToEnabled(*target, [](Behaviour& b) { b.OnMouseUp(); });
}

}  // namespace

GameObject* PressDispatch::Pick(float screenX, float screenY) {
    Camera* camera = Camera::main();
    if (!camera || !camera->PixelRect().Contains({screenX, screenY})) return nullptr;
    const Vector3 world = camera->ScreenToWorldPoint({screenX, screenY, 0});
    const float cameraZ = camera->transform().position().z;
    // Hits come nearest first (smallest z, then creation order).
    Collider2D* best = nullptr;
    float bestZ = 0;
    SortKey bestSort{};
    for (Collider2D* c : Physics2D::OverlapPointAll(world.xy())) {
        const float z = c->transform().position().z;
        if (z < cameraZ) continue;  // behind the camera
        if (best && z > bestZ) break;
        const SortKey sort = SortOf(*c);
        // Among equal depths the higher layer, then the higher order, wins; a tie goes to the
        // later one, which draws on top.
        if (!best || sort.layer > bestSort.layer || (sort.layer == bestSort.layer && sort.order >= bestSort.order)) {
            best = c;
            bestZ = z;
            bestSort = sort;
        }
    }
    return best ? &best->gameObject() : nullptr;
}

void PressDispatch::OnPointer() {
    const bool down = Input::GetMouseButtonDown(0);
    const bool up = Input::GetMouseButtonUp(0);
    const bool held = Input::GetMouseButton(0);
    if (up && held) {  // the last press ended and a new one began within this frame
        Release();
        Press();
        return;
    }
    if (down) Press();
    else if (held) Drag();
    if (up) Release();  // a tap inside one frame is a press and a release
}

GameObject* PressDispatch::pressed() { return Pressed().get(); }

GameObject* PressDispatch::lastPressed() { return LastPressed().get(); }

void PressDispatch::Clear() {
    Pressed().reset();
    LastPressed().reset();
}

}  // namespace engine
