#include "game/core/Continue_code.h"

#include "engine/base/Log.h"
#include "engine/ui/UI.h"
#include "game/core/GameManager.h"

namespace game {

void Continue_code::Update() {
    if (run_timeContinue < kEnd) {
        run_timeContinue += kStepPerFrame;
        if (auto* image = GetComponent<engine::Image>()) image->fillAmount = run_timeContinue / kEnd;
        if (run_timeContinue > kNoThanksAfter && objButtonNotks) objButtonNotks->SetActive(true);
    } else {
        // Left unanswered, the offer counts as declined.
        buttoNotks();
    }
}

void Continue_code::buttonCOntinue() {
    engine::Debug::Log("xem video");
    if (GameManager::instance) GameManager::instance->OnWatchVideo();
    Restart();
}

void Continue_code::buttoNotks() {
    engine::Debug::Log("choi lai game");
    if (GameManager::instance) GameManager::instance->OnNoThank();
    Restart();
}

void Continue_code::Restart() {
    run_timeContinue = 0;
    // The next offer in this game waits for its no-thanks button as the first one did.
    if (objButtonNotks) objButtonNotks->SetActive(false);
}

}  // namespace game
