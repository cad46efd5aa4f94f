#include "game/core/Pause.h"

#include <string>

#include "game/core/GameManager.h"
#include "game/core/TimePlay.h"
#include "game/core/click.h"

namespace game {

namespace {
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

void Pause::OnMouseDown() {
    const std::string& name = gameObject().name;
    if (name == "btnPause") {
        // Only the clock and steering stop; everybody else goes on walking.
        SetShown(Dialog_Pause, true);
        if (TimePlay::instance) TimePlay::instance->isPause = true;
        click::canMove = false;
    } else if (name == "btnReplay") {
        SetShown(Dialog_Pause, false);
        if (GameManager::instance) GameManager::instance->Replay();
    } else if (name == "btnHome") {
        if (GameManager::instance) GameManager::instance->Home();
    } else if (name == "btnResume") {
        SetShown(Dialog_Pause, false);
        if (TimePlay::instance) TimePlay::instance->isPause = false;
        click::canMove = true;
    }
}

}  // namespace game
