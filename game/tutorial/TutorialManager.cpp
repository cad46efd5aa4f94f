#include "game/tutorial/TutorialManager.h"

#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/store/Prefs.h"
#include "game/core/TimePlay.h"
#include "game/core/click.h"
#include "game/core/lentim.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

void TutorialManager::Start() {
    instance = this;
    StartRoutine(Delay());
    lentim::count = kStartHearts;
    nhacnen = engine::GameObject::Find("nhacnen");
}

engine::Routine TutorialManager::Delay() {
    // The clock clears its pause on its own first frame, so the pause has to come after it.
    co_await engine::Wait::Seconds(kPauseAfter);
    if (TimePlay::instance) TimePlay::instance->isPause = true;
}

void TutorialManager::Update() {
    if (lentim::kt_lenthan) {
        Show(girls, true);
        Show(txtTabHead, false);
        Show(txtTabClick, true);
    }
    if (checkDone) Show(btnLetGo, true);
}

void TutorialManager::LetGo() {
    if (!engine::Prefs::HasKey("Tutorial")) {
        // The first completion: the best scores start again from a clean slate.
        engine::Prefs::SetInt("tongdiem", 0);
        engine::Prefs::SetInt("tongdiemEndLess", 0);
        engine::Prefs::SetInt("Tutorial", 1);
    }
    Show(Bg_black, true);
    lentim::kt_lenthan = false;
    click::canMove = true;
    click::nv_chet = false;
    lentim::count = kGameHearts;
    engine::SceneManager::LoadScene(kGameScene);
    // The load waits for the end of the frame, so the music is marked in time to go along.
    if (nhacnen) engine::DontDestroyOnLoad(nhacnen.get());
}

}  // namespace game
