#pragma once
#include <functional>

#include "engine/base/Math.h"
#include "game/ui/UIAnimation.h"

namespace engine {
class AudioSource;
class GameObject;
class ScrollRect;
}  // namespace engine

namespace game {

class DisableAnim;
class InteractiveUI;
class hieuung_button;
class lb_drag;
class marginTopLeft;
class marginTopRight;
class more;
class mouse_di;

// Screen furniture for the scene builders: each helper decorates an object the builder made and
// returns the component it added. Safe inside or outside a scene build: the fields are set
// before the component first wakes.

// Sprite buttons (objects with a collider that take presses).
hieuung_button* AttachButtonPop(engine::GameObject* button);
// The pop and the click of a sprite button: hieuung_button, and chaynhac_button, which plays the
// scene's "nutnhac" (see ClickSound).
void AttachSpriteButtonFeel(engine::GameObject* button);

// The scene's button click, made once per scene: the root object "nutnhac" playing
// SoundClip(ButtonClick), which chaynhac_button plays. Where "nutnhac" is already something else
// (the schoolyard's bell) the click gets an object of its own, "nutnhac_click".
engine::AudioSource* ClickSound();
// UI buttons: each click pops the button's rect like a sprite button and plays the scene's click.
// A null or button-less object is left alone.
void AttachUiButtonFeel(engine::GameObject* button);
// The more-games button: pops, then opens the "more.url" setting's address.
more* AttachMoreGames(engine::GameObject* button);
mouse_di* AttachAnimateOnPress(engine::GameObject* go);
DisableAnim* AttachAnimationOff(engine::GameObject* go);
lb_drag* AttachDrag(engine::GameObject* go);

// HUD pinned to the corners of the main camera's view, margins in world units. Pin children of
// the camera: the camera's own move then carries them, so they never trail it by a frame.
marginTopLeft* PinTopLeft(engine::GameObject* go, float marginTop, float marginLeft);
marginTopRight* PinTopRight(engine::GameObject* go, float marginTop, float marginRight);

// UI animation. The defaults are the component's.
struct UIAnimationSettings {
    float valueScale = 0.2f;
    float valueVibrate = 2;
    float speedMove = 20;
    float timeAlive = 2;
    float timeDelay = 0;
    engine::Vector3 originPosition{};
    engine::Vector3 posTarget{};
    bool isLoop = false;
};
UIAnimation* AttachUIAnimation(engine::GameObject* go, UIAnim type, const UIAnimationSettings& settings = {});
// A hint or a call to action: the slow pulse, 0.2 up and down every 8 s.
UIAnimation* AttachHintPulse(engine::GameObject* hint);
// A banner or a result that lands: the stamp, again every 2 s while `repeat`.
UIAnimation* AttachBannerStamp(engine::GameObject* banner, bool repeat = true);
// A panel that grows in from nothing to `finalScale` each time it is shown.
UIAnimation* AttachGrowIn(engine::GameObject* panel, float finalScale = 1, float unitsPerSecond = 5);

// Lists: a row whose drags hand on to `list` once they go far enough, so the list scrolls from a
// press on any row. A row with no graphic of its own gets an invisible one to catch the press.
InteractiveUI* AttachListRow(engine::GameObject* row, engine::ScrollRect* list, std::function<void()> onPress = {});
// Every row now under the list's content; returns how many.
int AttachListRows(engine::ScrollRect* list);

// The debug overlays, made once and kept across scene loads: the frame-rate readout (the
// "debug.fps" setting or F3) and the on-screen log (the "debug.log" setting, the back-quote key,
// or "activate LogPanel 1" in a scenario), both hidden by default. Returns the root
// "DebugOverlays"; calling it again returns the same one.
engine::GameObject* AddDebugOverlays();

}  // namespace game
