#pragma once
#include <cstdint>
#include <functional>

#include "engine/base/Math.h"

namespace engine {

class GameObject;
class Object;

enum class Ease { Linear, OutQuad, InOutQuad, OutBack, OutCubic };

struct TweenHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Tweens on tweeny, advanced by scaled time (or real time, SetUnscaled) in frame step 6 (see
// TweenSystem.h); the default ease
// is an ease-out. A tween dies with its target (or owner) object, silently: no update, no completion.
// Object tweens read their start value when they are created. The last update of a tween that runs
// to its end sets the exact end value, then OnComplete runs. Callbacks may start or kill tweens.
class Tween {
public:
    static TweenHandle Value(float from, float to, float seconds, std::function<void(float)> onUpdate,
                             const Object* owner = nullptr, Ease ease = Ease::OutQuad);
    static TweenHandle MoveTo(GameObject* target, Vector3 worldPoint, float seconds, Ease ease = Ease::OutQuad);
    // Sets the local scale to `from` at once, then scales back to the scale the object had.
    static TweenHandle ScaleFrom(GameObject* target, Vector3 from, float seconds, Ease ease = Ease::OutQuad);
    static TweenHandle ScaleTo(GameObject* target, Vector3 to, float seconds, Ease ease = Ease::OutQuad);
    // Fades the colour alpha of the object's sprite renderer, image or text.
    static TweenHandle FadeTo(GameObject* target, float alpha, float seconds, Ease ease = Ease::OutQuad);
    static void OnComplete(TweenHandle h, std::function<void()> done);
    // Runs the tween on real frame time instead of scaled time, as UI feedback does: it goes on
    // while the game's time stands still (time scale 0).
    static void SetUnscaled(TweenHandle h);
    static void Kill(TweenHandle h);
    // Kills the tweens on `target` and the value tweens owned by it or by its components.
    static void KillAll(const Object* target);
    static bool IsRunning(TweenHandle h);
    static std::size_t Count();
    // The frame calls it with the scaled and the real frame time; the one-argument form advances
    // every tween by `dt`.
    static void Advance(float dt, float unscaledDt);
    static void Advance(float dt);
    static void Clear();
    // The eased progress of `ease` at t in [0, 1]; an overshooting ease may leave [0, 1] in between.
    static float Evaluate(Ease ease, float t);
};

}  // namespace engine
