#pragma once
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"
#include "engine/routine/Routine.h"

namespace engine {
class Transform;
}

namespace game {

// The kinds of UIAnimation; the values are what the scenes store.
enum class UIAnim : int32_t {
    scale = 0,
    vibrate = 1,
    scale_vibrate = 2,
    stamp = 3,
    move_and_fade_out = 4,
    move_and_fade_out_same_time = 5,
    move_and_fade_in_same_time = 6,
    fade_out = 7,
    fade_in = 8,
    fade_in_out = 9,
    move_to_parent_and_fade_out = 10,
    move_to_plus_value_and_fade_out = 11,
    scaleAndStop = 12,
    rotate_to = 13,
    vibrateByTime = 14,
};

// Animates its object (a UI element or a sprite, children included) in one of the kinds above,
// each a routine that nudges scale, z rotation, position or opacity a little at every step.
// The kind in `type` starts whenever the component becomes enabled.
//
// Leaving the view stops every running routine for good (until the next enable): a sprite hears
// it from its renderer (OnBecameInvisible); a UI element, which no camera culls, stops once its
// screen rect no longer meets the screen, checked every frame.
//
// A looping round that would not wait at all (vibrate with no time, scaleAndStop with nothing to
// grow to, rotate_to already past its end angle) ends the routine instead of spinning in place.
// The kinds that divide by `timeAlive` read a value of zero or less as one physics step.
class UIAnimation : public engine::Behaviour {
public:
    UIAnim type = UIAnim::scale;
    float valueScale = 0.2f;
    float valueVibrate = 2;
    float speedMove = 20;
    float timeAlive = 2;
    float timeDelay = 0;
    engine::Vector3 originPosition{};
    engine::Vector3 posTarget{};
    bool isLoop = false;
    engine::Vector3 velocity{};  // kept between steps by move_to_plus_value_and_fade_out

    void OnEnable() override;
    void LateUpdate() override;
    void OnBecameInvisible() override;

    // Starts the kind in `type`; anything outside the enumeration starts nothing.
    void SetUp();
    // Starts `kind` whatever `type` holds; only kinds 0 to 11 are accepted.
    void Hide(UIAnim kind);
    // Gives `t` and its whole subtree the alpha `val` (images and texts; others are passed over).
    static void Fade(engine::Transform& t, float val);

    // Fresh, not yet started routines of each kind.
    engine::Routine ScaleObject();
    engine::Routine ScaleToAndStop();
    engine::Routine VibrateObject();
    engine::Routine VibrateObjectByTime();
    engine::Routine ScaleVibrateObject();
    engine::Routine Stamp();
    engine::Routine MoveAndFadeOut();
    engine::Routine MoveToParentAndFadeOut();
    engine::Routine MoveToPlusValueAndFadeOut();
    engine::Routine MoveAndFadeOutSameTime();
    engine::Routine MoveAndFadeInSameTime();
    engine::Routine FadeIn();
    engine::Routine FadeOut();
    engine::Routine FadeInOut();
    engine::Routine RotateTo();

private:
    enum class MoveSpace { World, Parent, PlusValue };
    engine::Routine RoutineOf(UIAnim kind);
    void Run(UIAnim kind);
    engine::Routine Pulse(bool vibrate);
    engine::Routine MoveThenFade(MoveSpace space);
    float TimeBase() const;
    void Turn(float degrees);

    bool onScreen_ = false;  // a UI element was on screen at the last check
};

}  // namespace game
