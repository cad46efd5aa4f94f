#include "engine/anim/Tween.h"

// tweeny's headers use the fixed-width integers without including them.
#include <cstdint>
#include <tweeny/tweeny.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {

// tweeny keeps time in 16-bit steps per point; 50000 steps over 0..1 is finer than any frame needs.
constexpr uint16_t kCurveSteps = 50000;

tweeny::tween<float> MakeCurve(Ease ease) {
    auto curve = tweeny::from(0.f).to(1.f).during(kCurveSteps);
    switch (ease) {
        case Ease::Linear: curve.via(tweeny::easing::linear); break;
        case Ease::OutQuad: curve.via(tweeny::easing::quadraticOut); break;
        case Ease::InOutQuad: curve.via(tweeny::easing::quadraticInOut); break;
        case Ease::OutBack: curve.via(tweeny::easing::backOut); break;
        case Ease::OutCubic: curve.via(tweeny::easing::cubicOut); break;
    }
    return curve;
}

const tweeny::tween<float>& Curve(Ease ease) {
    static const tweeny::tween<float> curves[] = {MakeCurve(Ease::Linear), MakeCurve(Ease::OutQuad),
                                                  MakeCurve(Ease::InOutQuad), MakeCurve(Ease::OutBack),
                                                  MakeCurve(Ease::OutCubic)};
    const auto index = static_cast<std::size_t>(ease);
    return curves[index < std::size(curves) ? index : 1];
}

// Exactly `b` at the end, so a finished tween lands on its target value with no rounding left over.
float LerpEnd(float a, float b, float t, bool end) { return end ? b : a + (b - a) * t; }
Vector3 LerpEnd(Vector3 a, Vector3 b, float t, bool end) { return end ? b : a + (b - a) * t; }

struct Entry {
    uint64_t id = 0;
    Ease ease = Ease::OutQuad;
    double duration = 0;
    double elapsed = 0;
    std::function<void(float eased, bool end)> apply;
    std::function<void()> done;
    // What KillAll matches: the target object or the owner. Only read while `lives` are all alive.
    const Object* key = nullptr;
    // Everything the tween touches; when any goes, the tween goes with it, silently.
    std::vector<std::shared_ptr<Lifetime>> lives;
    bool finished = false;  // completed or killed; swept once no Advance is on the stack
    bool unscaled = false;  // runs on real frame time

    bool Alive() const {
        return std::all_of(lives.begin(), lives.end(), [](const auto& l) { return l->alive; });
    }
    bool Running() const { return !finished && Alive(); }
};

std::vector<std::unique_ptr<Entry>> entries;
uint64_t nextId = 1;
int advanceDepth = 0;

void Sweep() {
    if (advanceDepth > 0) return;  // an Advance is walking the list; it sweeps when it returns
    std::erase_if(entries, [](const auto& e) { return e->finished || !e->Alive(); });
}

Entry* FindEntry(TweenHandle h) {
    if (!h) return nullptr;
    for (auto& e : entries)
        if (e->id == h.id) return e.get();
    return nullptr;
}

TweenHandle Start(const Object* key, float seconds, Ease ease, std::function<void(float, bool)> apply) {
    auto e = std::make_unique<Entry>();
    e->id = nextId++;
    e->ease = ease;
    e->duration = std::max(0.f, seconds);
    e->apply = std::move(apply);
    e->key = key;
    if (key) e->lives.push_back(key->lifetime());
    TweenHandle h{e->id};
    entries.push_back(std::move(e));
    return h;
}

bool Usable(const GameObject* target, const char* what) {
    if (target && target->alive()) return true;
    Debug::LogWarning(std::string("Tween::") + what + " needs a live object");
    return false;
}

}  // namespace

float Tween::Evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return Curve(ease).peek(t);
}

TweenHandle Tween::Value(float from, float to, float seconds, std::function<void(float)> onUpdate, const Object* owner,
                         Ease ease) {
    if (owner && !owner->alive()) return {};
    return Start(owner, seconds, ease, [from, to, onUpdate = std::move(onUpdate)](float t, bool end) {
        if (onUpdate) onUpdate(LerpEnd(from, to, t, end));
    });
}

TweenHandle Tween::MoveTo(GameObject* target, Vector3 worldPoint, float seconds, Ease ease) {
    if (!Usable(target, "MoveTo")) return {};
    const Vector3 from = target->transform().position();
    return Start(target, seconds, ease, [target, from, worldPoint](float t, bool end) {
        target->transform().SetPosition(LerpEnd(from, worldPoint, t, end));
    });
}

TweenHandle Tween::ScaleFrom(GameObject* target, Vector3 from, float seconds, Ease ease) {
    if (!Usable(target, "ScaleFrom")) return {};
    const Vector3 to = target->transform().localScale;
    // Start small at once, so the object never shows a frame at its full size first.
    target->transform().localScale = from;
    return Start(target, seconds, ease, [target, from, to](float t, bool end) {
        target->transform().localScale = LerpEnd(from, to, t, end);
    });
}

TweenHandle Tween::ScaleTo(GameObject* target, Vector3 to, float seconds, Ease ease) {
    if (!Usable(target, "ScaleTo")) return {};
    const Vector3 from = target->transform().localScale;
    return Start(target, seconds, ease, [target, from, to](float t, bool end) {
        target->transform().localScale = LerpEnd(from, to, t, end);
    });
}

TweenHandle Tween::FadeTo(GameObject* target, float alpha, float seconds, Ease ease) {
    if (!Usable(target, "FadeTo")) return {};
    // A sprite in the world or a UI graphic: both keep their tint in `color`.
    Color* color = nullptr;
    Component* carrier = nullptr;
    if (auto* sprite = target->GetComponent<SpriteRenderer>()) {
        color = &sprite->color;
        carrier = sprite;
    } else if (auto* graphic = target->GetComponent<Graphic>()) {
        color = &graphic->color;
        carrier = graphic;
    }
    if (!color) {
        // Still run as a timer, so whatever waits on its completion is not left hanging.
        Debug::LogWarning("Tween::FadeTo: '" + target->name + "' has no SpriteRenderer or Graphic to fade");
        return Start(target, seconds, ease, [](float, bool) {});
    }
    const float from = color->a;
    TweenHandle h = Start(target, seconds, ease, [color, from, alpha](float t, bool end) {
        color->a = LerpEnd(from, alpha, t, end);
    });
    // The colour lives in the component, which can be removed while the object stays.
    FindEntry(h)->lives.push_back(carrier->lifetime());
    return h;
}

void Tween::OnComplete(TweenHandle h, std::function<void()> done) {
    if (Entry* e = FindEntry(h); e && e->Running()) e->done = std::move(done);
}

void Tween::SetUnscaled(TweenHandle h) {
    if (Entry* e = FindEntry(h); e && e->Running()) e->unscaled = true;
}

void Tween::Kill(TweenHandle h) {
    if (Entry* e = FindEntry(h)) e->finished = true;
    Sweep();
}

void Tween::KillAll(const Object* target) {
    if (!target) return;
    for (auto& e : entries) {
        if (e->finished || !e->Alive()) continue;
        bool match = e->key == target;
        // A value tween owned by one of the object's components counts as the object's tween.
        if (!match && e->key)
            if (auto* c = dynamic_cast<const Component*>(e->key)) match = &c->gameObject() == target;
        if (match) e->finished = true;
    }
    Sweep();
}

bool Tween::IsRunning(TweenHandle h) {
    const Entry* e = FindEntry(h);
    return e && e->Running();
}

std::size_t Tween::Count() {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e->Running(); }));
}

void Tween::Advance(float dt) { Advance(dt, dt); }

void Tween::Advance(float scaledDt, float unscaledDt) {
    ++advanceDepth;
    // Callbacks may start tweens (they wait for the next Advance) or kill any tween (it is only
    // marked), so walking by index over the entries present at the start is safe.
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n && i < entries.size(); ++i) {
        Entry& e = *entries[i];
        if (!e.Running()) continue;
        const float dt = e.unscaled ? unscaledDt : scaledDt;
        // Frozen time moves nothing; a zero-length tween still completes on its first turn.
        if (dt <= 0 && e.duration > 0) continue;
        e.elapsed += std::max(0.f, dt);
        const bool end = e.elapsed >= e.duration;
        const float eased = end ? 1.f : Curve(e.ease).peek(static_cast<float>(e.elapsed / e.duration));
        e.apply(eased, end);
        if (!end || !e.Running()) continue;
        e.finished = true;
        if (auto done = std::move(e.done)) done();
    }
    --advanceDepth;
    Sweep();
}

void Tween::Clear() {
    if (advanceDepth > 0) {
        for (auto& e : entries) e->finished = true;
        return;
    }
    entries.clear();
}

}  // namespace engine
