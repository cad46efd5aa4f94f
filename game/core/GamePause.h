#pragma once

namespace game {

// The pause dialog's hold on the game. While it is open the game's scaled time stands still (time
// scale 0): walkers, teachers, drains, contests, routines and delayed actions all wait, so nothing
// can be lost under the dialog, and ending the pause gives back the time scale it found. The UI
// (its tweens run on real time) and the house ads go on. The controller sets its pause flags
// (`TimePlay.instance.isPause`, `click.canMove`) beside it.
class GamePause {
public:
    // Both may be called again; only the first Begin freezes, only the first End thaws.
    static void Begin();
    static void End();
    static bool active() { return active_; }
    // Forgets a pause without touching the time scale; tests call it between cases.
    static void Reset();

private:
    static inline bool active_ = false;
    static inline float scaleBefore_ = 1;
};

}  // namespace game
