/*
 * Branches on the pressed object's name to open or close the pause dialog, or to restart or leave
 * the game. Pausing stops the clock and the steering and then calls GamePause::Begin; resuming
 * reverses those steps. Replay and home change neither flag here and go through GameManager.
 */
#include "game/core/Pause.h"

#include <string>

#include "game/core/GameManager.h"
#include "game/core/GamePause.h"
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
        // Live only while the game is played: under a board or the end screen it takes nothing.
        if (!GameManager::CanPause()) return;
        SetShown(Dialog_Pause, true);
        // TimePlay::Update returns early while this is set, and lentim holds its endless-mode
        // drain.
        if (TimePlay::instance) TimePlay::instance->isPause = true;
        click::canMove = false;
        GamePause::Begin();
    } else if (name == "btnReplay") {
        SetShown(Dialog_Pause, false);
        if (GameManager::instance) GameManager::instance->Replay();
    } else if (name == "btnHome") {
        if (GameManager::instance) GameManager::instance->Home();
    } else if (name == "btnResume") {
        SetShown(Dialog_Pause, false);
        if (TimePlay::instance) TimePlay::instance->isPause = false;
        click::canMove = true;
        GamePause::End();
    }
}

}  // namespace game
