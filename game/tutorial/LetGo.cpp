/*
 * A press shows the cover, if set, and starts a routine that waits before calling the manager's
 * LetGo.
 */
#include "game/tutorial/LetGo.h"

#include "game/tutorial/TutorialManager.h"

namespace game {

void LetGo::OnMouseDown() {
    if (Bg_black) Bg_black->SetActive(true);
    StartRoutine(Delay(kLeaveAfter));
}

engine::Routine LetGo::Delay(float t) {
    co_await engine::Wait::Seconds(t);
    if (tutorialManager) tutorialManager->LetGo();
}

}  // namespace game
