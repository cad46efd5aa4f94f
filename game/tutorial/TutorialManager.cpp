#include "game/tutorial/TutorialManager.h"

#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/store/Prefs.h"
#include "game/core/GameManager.h"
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
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        Home();
        return;
    }
    if (lentim::count < kFewestHearts) lentim::count = kFewestHearts;

    hintShownFor_ += engine::Time::deltaTime;
    const bool read = hintShownFor_ >= kHintSeconds;
    if (spotReached_ && read) OpenHeartsStage();
    if (lentim::kt_lenthan) {
        // The rivals' stage replaces the hearts hint only once that hint could be read; from then
        // on the hearts hint stays away while the boost lasts.
        const bool rivalsShown = txtTabClick && txtTabClick->activeSelf();
        if (rivalsShown || read) {
            Show(girls, true);
            Show(txtTabHead, false);
            if (!rivalsShown) ShowHint(txtTabClick);
        }
    }
    if (checkDone) Show(btnLetGo, true);
}

void TutorialManager::ReachSpot() {
    spotReached_ = true;
    if (hintShownFor_ >= kHintSeconds) OpenHeartsStage();
}

void TutorialManager::OpenHeartsStage() {
    spotReached_ = false;
    Show(boys, true);
    Show(hearts, true);
    Show(hand, false);
    ShowHint(txtTabHead);
}

void TutorialManager::ShowHint(const engine::Ref<engine::GameObject>& hint) {
    Show(hint, true);
    hintShownFor_ = 0;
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

void TutorialManager::Home() {
    if (leaving_) return;
    leaving_ = true;
    Show(Bg_black, true);
    // What a game's home puts back, and the boost, which the tutorial is quick to reach.
    GameManager::ResetForNextGame();
    lentim::kt_lenthan = false;
    engine::SceneManager::LoadScene(kMenuScene);
    // The menu starts its own music; the copy carried in goes with this scene.
    if (nhacnen) engine::Destroy(nhacnen.get());
}

}  // namespace game
