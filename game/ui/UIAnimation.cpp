/*
 * Plays an effect on the object's transform or alpha as a routine, started whenever the component
 * is enabled or Hide is given an accepted kind. RoutineOf picks the routine, which then steps
 * itself, waiting for a fixed step, a frame's end or some seconds between changes. Leaving the
 * screen stops the component's routines. The finite effects repeat while isLoop is set; the
 * pulsing ones run until stopped.
 */
#include "game/ui/UIAnimation.h"

#include <cmath>

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"

namespace game {

using engine::Time;
using engine::Vector3;
namespace Wait = engine::Wait;

namespace {

float RandomAngle(float amplitude) { return engine::Random::Range(-amplitude, amplitude); }

// The move stays in the z = 0 plane, so arrival is judged in that plane too; a target with another
// z would otherwise never count as reached.
float PlaneDistance(Vector3 a, Vector3 b) { return (a.xy() - b.xy()).magnitude(); }

// z rotation in [0, 360), as an editor shows it.
float Normalized(float degrees) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below. A tiny negative angle plus 360
    // can round to exactly 360 in float, which the last line turns into 0.
    float a = std::fmod(degrees, 360.f);
    if (a < 0) a += 360.f;
    return a >= 360.f ? 0.f : a;
}

}  // namespace

// An object enabled again outside the screen would, with the old flag, look as if it had just
// left, and LateUpdate would stop the routine started here.
void UIAnimation::OnEnable() {
    onScreen_ = false;
    SetUp();
}

void UIAnimation::LateUpdate() {
    // Sprites are culled by the cameras and say so through OnBecameInvisible; a UI element is not,
    // so it checks its own rect against the screen.
    if (GetComponent<engine::Renderer>()) return;
    const auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)};
    const bool seen = rect->ScreenRect().Overlaps(screen);
    // Only the change from seen to unseen stops anything, so an element that starts outside the
    // screen can animate its way in.
    if (onScreen_ && !seen) StopAllRoutines();
    onScreen_ = seen;
}

void UIAnimation::OnBecameInvisible() { StopAllRoutines(); }

void UIAnimation::SetUp() { Run(type); }

// Kinds numbered outside 0 to move_to_plus_value_and_fade_out are ignored, so the order of the
// enumerators decides what this accepts.
void UIAnimation::Hide(UIAnim kind) {
    const auto value = static_cast<int32_t>(kind);
    if (value < 0 || value > static_cast<int32_t>(UIAnim::move_to_plus_value_and_fade_out)) return;
    Run(kind);
}

void UIAnimation::Run(UIAnim kind) {
    // An empty routine (an unknown kind) starts nothing.
    StartRoutine(RoutineOf(kind));
}

engine::Routine UIAnimation::RoutineOf(UIAnim kind) {
    switch (kind) {
        case UIAnim::scale: return ScaleObject();
        case UIAnim::vibrate: return VibrateObject();
        case UIAnim::scale_vibrate: return ScaleVibrateObject();
        case UIAnim::stamp: return Stamp();
        case UIAnim::move_and_fade_out: return MoveAndFadeOut();
        case UIAnim::move_and_fade_out_same_time: return MoveAndFadeOutSameTime();
        case UIAnim::move_and_fade_in_same_time: return MoveAndFadeInSameTime();
        case UIAnim::fade_out: return FadeOut();
        case UIAnim::fade_in: return FadeIn();
        case UIAnim::fade_in_out: return FadeInOut();
        case UIAnim::move_to_parent_and_fade_out: return MoveToParentAndFadeOut();
        case UIAnim::move_to_plus_value_and_fade_out: return MoveToPlusValueAndFadeOut();
        case UIAnim::scaleAndStop: return ScaleToAndStop();
        case UIAnim::rotate_to: return RotateTo();
        case UIAnim::vibrateByTime: return VibrateObjectByTime();
    }
    return {};
}

// Replaces the alpha of the images and texts it finds instead of scaling it, so a half-transparent
// child ends a fade to 1 opaque.
void UIAnimation::Fade(engine::Transform& t, float val) {
    engine::GameObject& go = t.gameObject();
    if (auto* image = go.GetComponent<engine::Image>()) image->color.a = val;
    if (auto* text = go.GetComponent<engine::Text>()) text->color.a = val;
    for (engine::Transform* child : t.children()) Fade(*child, val);
}

// Keeps the divisor above zero when timeAlive is not: dp / TimeBase() is then 1, and FadeOut or
// FadeIn finishes in one fixed step.
float UIAnimation::TimeBase() const { return timeAlive > 0 ? timeAlive : Time::fixedDeltaTime; }

void UIAnimation::Turn(float degrees) { transform().SetRotation(degrees); }

engine::Routine UIAnimation::ScaleObject() { return Pulse(false); }

engine::Routine UIAnimation::ScaleVibrateObject() { return Pulse(true); }

// Swings the scale by valueScale to each side of its starting value and never asks isLoop. With
// timeAlive 1, valueScale 0.2 and a fixed step of 0.02, each step is 0.004: the peak comes after
// about 50 steps, the trough about 100 later.
engine::Routine UIAnimation::Pulse(bool vibrate) {
    float offset = 0, direction = 1;
    for (;;) {
        const float dp = Time::fixedDeltaTime;
        const float step = valueScale / TimeBase() * dp;
        transform().localScale += Vector3{direction * step, direction * step, direction * step};
        if (vibrate) Turn(RandomAngle(5 * valueVibrate));
        co_await Wait::FixedStep();
        offset += direction * step;
        if (direction > 0 && offset >= valueScale) direction = -1;
        else if (direction < 0 && offset <= -valueScale) direction = 1;
    }
}

engine::Routine UIAnimation::VibrateObject() {
    constexpr float kShake = 1.f / 40.f;
    for (;;) {
        // With timeAlive at zero or below the inner loop never waits; without this flag a looping
        // shake would then spin forever without yielding.
        bool waited = false;
        for (float left = timeAlive; left > 0; left -= kShake) {
            Turn(RandomAngle(valueVibrate));
            co_await Wait::Seconds(kShake);
            waited = true;
        }
        if (!isLoop || !waited) co_return;
    }
}

engine::Routine UIAnimation::VibrateObjectByTime() {
    for (;;) {
        float left = timeAlive;
        while (left > 0) {
            Turn(RandomAngle(valueVibrate));
            co_await Wait::EndOfFrame();
            left -= Time::deltaTime;
        }
        // The pause comes before the loop test, so a single round also ends only after timeDelay.
        co_await Wait::Seconds(timeDelay);
        if (!isLoop) co_return;
    }
}

engine::Routine UIAnimation::Stamp() {
    for (;;) {
        const Vector3 rest = transform().localScale;
        // The added size comes off at 10 units a second, so a valueScale of 2 lands after about
        // 0.2 seconds.
        transform().localScale = rest + Vector3{valueScale, valueScale, valueScale};
        float shrink = valueScale;
        while (shrink > 0) {
            const float d = 10 * Time::deltaTime;
            transform().localScale -= Vector3{d, d, d};
            co_await Wait::EndOfFrame();
            shrink -= 10 * Time::deltaTime;
        }
        // The scale shrinks by the frame time read before the wait, the countdown by the one read
        // after it; restoring the saved scale removes the difference.
        transform().localScale = rest;
        for (int i = 0; i < 10; ++i) {
            Turn(RandomAngle(2 * valueScale));
            co_await Wait::Seconds(0.01);
        }
        Turn(0);
        co_await Wait::Seconds(2);
        if (!isLoop) co_return;
    }
}

engine::Routine UIAnimation::MoveAndFadeOut() { return MoveThenFade(MoveSpace::World); }

engine::Routine UIAnimation::MoveToParentAndFadeOut() { return MoveThenFade(MoveSpace::Parent); }

engine::Routine UIAnimation::MoveToPlusValueAndFadeOut() { return MoveThenFade(MoveSpace::PlusValue); }

// World moves the world position to posTarget; Parent moves the local position to zero,
// overwriting the posTarget field; PlusValue starts at originPosition and moves by posTarget in
// local terms.
engine::Routine UIAnimation::MoveThenFade(MoveSpace space) {
    engine::Transform& t = transform();
    Vector3 plusTarget{};
    if (space == MoveSpace::Parent) posTarget = {};
    if (space == MoveSpace::PlusValue) {
        // The object must be placed first, as the target is an offset from the local position this
        // gives.
        t.SetPosition(originPosition);
        plusTarget = t.localPosition + posTarget;
    }
    auto current = [&] { return space == MoveSpace::World ? t.position() : t.localPosition; };
    auto goal = [&] { return space == MoveSpace::PlusValue ? plusTarget : posTarget; };
    auto place = [&](Vector3 p) {
        if (space == MoveSpace::World) t.SetPosition(p);
        else t.localPosition = p;
    };
    for (;;) {
        // The plus-value kind smooths with the component's own velocity and never resets it.
        Vector3 ownVelocity{};
        Vector3& smoothing = space == MoveSpace::PlusValue ? velocity : ownVelocity;
        float distance = PlaneDistance(current(), goal());
        // Damped motion slows near the goal, so the loop settles for 0.1 units; the placement
        // after it closes the gap and applies the goal's own z.
        while (distance > 0.1f) {
            Vector3 next = Vector3::SmoothDamp(current(), goal(), smoothing, timeAlive * 0.25f, Time::deltaTime);
            next.z = 0;
            place(next);
            distance = PlaneDistance(current(), goal());
            co_await Wait::EndOfFrame();
        }
        place(goal());
        float alpha = 1;
        Fade(t, alpha);
        co_await Wait::EndOfFrame();
        for (;;) {
            alpha -= 2 * Time::deltaTime;
            if (alpha <= 0) break;
            Fade(t, alpha);
            co_await Wait::EndOfFrame();
        }
        if (!isLoop) {
            gameObject().SetActive(false);
            co_return;
        }
        co_await Wait::Seconds(1);
        Fade(t, 1);
        t.SetPosition(originPosition);
    }
}

engine::Routine UIAnimation::MoveAndFadeOutSameTime() {
    engine::Transform& t = transform();
    for (;;) {
        Vector3 smoothing{};
        // originPosition and posTarget are local positions here, while MoveAndFadeInSameTime takes
        // both as world positions.
        t.localPosition = originPosition;
        float alpha = 1;
        for (float left = timeAlive; left > 0;) {
            const float dp = Time::fixedDeltaTime;
            t.localPosition = Vector3::SmoothDamp(t.localPosition, posTarget, smoothing, timeAlive * 0.25f, dp);
            Fade(t, alpha);
            co_await Wait::FixedStep();
            left -= dp;
            // Move and fade share one clock: with timeAlive 0.5 and a fixed step of 0.02, the
            // alpha drops 0.04 a step for about 25 steps.
            alpha -= dp / TimeBase();
        }
        t.localPosition = posTarget;
        if (!isLoop) {
            gameObject().SetActive(false);
            co_return;
        }
        co_await Wait::Seconds(1);
        Fade(t, 1);
        t.localPosition = originPosition;
    }
}

engine::Routine UIAnimation::MoveAndFadeInSameTime() {
    engine::Transform& t = transform();
    for (;;) {
        // The first round starts wherever the object stands; originPosition is used only for
        // repeats.
        Vector3 smoothing{};
        float alpha = 0;
        Fade(t, alpha);
        for (float left = timeAlive; left > 0;) {
            const float dp = Time::fixedDeltaTime;
            t.SetPosition(Vector3::SmoothDamp(t.position(), posTarget, smoothing, timeAlive * 0.25f, dp));
            Fade(t, alpha);
            co_await Wait::FixedStep();
            left -= dp;
            alpha += dp / TimeBase();
        }
        t.SetPosition(posTarget);
        if (!isLoop) co_return;
        co_await Wait::Seconds(1);
        t.SetPosition(originPosition);
    }
}

engine::Routine UIAnimation::FadeOut() {
    float alpha = 1;
    for (;;) {
        alpha -= Time::fixedDeltaTime / TimeBase();
        Fade(transform(), alpha);
        co_await Wait::FixedStep();
        // Tested after drawing, so the end value, 0 or just under, is applied before the routine
        // can finish.
        if (alpha <= 0) {
            if (!isLoop) co_return;
            alpha = 1;
        }
    }
}

engine::Routine UIAnimation::FadeIn() {
    float alpha = 0;
    for (;;) {
        alpha += Time::fixedDeltaTime / TimeBase();
        Fade(transform(), alpha);
        co_await Wait::FixedStep();
        if (alpha >= 1) {
            if (!isLoop) co_return;
            alpha = 0;
        }
    }
}

engine::Routine UIAnimation::FadeInOut() {
    float alpha = 1;
    bool fadingOut = true;
    for (;;) {
        // Doubled so that fading out and back in together take timeAlive: 1 second at a fixed step
        // of 0.02 gives about 25 steps each way.
        const float step = 2 * Time::fixedDeltaTime / TimeBase();
        alpha += fadingOut ? -step : step;
        Fade(transform(), alpha);
        co_await Wait::FixedStep();
        if (fadingOut) {
            if (alpha <= 0) fadingOut = false;
        } else if (alpha >= 1) {
            if (!isLoop) co_return;
            alpha = 1;
            fadingOut = true;
        }
    }
}

engine::Routine UIAnimation::ScaleToAndStop() {
    for (;;) {
        bool waited = false;
        float v = 0;
        while (v < valueScale) {
            // Growth starts from zero whatever the scale was: a valueScale of 1 at speedMove 4
            // takes about 0.25 seconds, and the assignment after the loop trims the overshoot.
            v += Time::deltaTime * speedMove;
            transform().localScale = {v, v, v};
            co_await Wait::EndOfFrame();
            waited = true;
        }
        transform().localScale = {valueScale, valueScale, valueScale};
        if (!isLoop || !waited) co_return;
    }
}

engine::Routine UIAnimation::RotateTo() {
    // valueScale is a limit in degrees here. A rotation of -90 counts from 270, so a limit of 180
    // leaves nothing to turn and the routine ends without waiting, even when looping.
    const float start = Normalized(transform().rotation());
    float angle = start;
    for (;;) {
        bool waited = false;
        while (angle < valueScale) {
            angle += Time::deltaTime * speedMove;
            Turn(-angle);
            co_await Wait::EndOfFrame();
            waited = true;
        }
        angle = start;
        Turn(start);
        if (!isLoop || !waited) co_return;
    }
}

}  // namespace game
