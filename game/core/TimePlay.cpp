#include "game/core/TimePlay.h"

#include <type_traits>

#include "engine/base/Time.h"
#include "engine/object/SceneManager.h"
#include "engine/store/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/lentim.h"
#include "game/frontend/GameMenu.h"
#include "game/services/CallBackCtr.h"
#include "game/ui/TaskUtil.h"

namespace game {

namespace {

constexpr const char* kTutFloorKey = "TutFloor";
constexpr const char* kHeartHintKey = "txtHeart";
constexpr int kGameSceneIndex = 1;

void SetShown(const engine::Ref<engine::GameObject>& item, bool shown) {
    if (item) item->SetActive(shown);
}

// The controller's floor-hint objects; a scene may have fewer than four, or none.
void HideFloorHints(GameManager& gm) {
    for (auto& item : gm.lstTxtFloor) SetShown(item, false);
}

void ShowFloorHint(GameManager& gm, std::size_t index, bool shown) {
    if (index < gm.lstTxtFloor.size()) SetShown(gm.lstTxtFloor[index], shown);
}

}  // namespace

void TimePlay::Start() {
    instance = this;
    isPause = false;
    time = kGameSeconds;
    a = 3;
}

void TimePlay::Update() {
    if (isPause || GameMenu::modeEndLess) return;

    time -= engine::Time::deltaTime;

    // One full turn back over the game: 360 degrees at 180 s, 180 at 90 s.
    if (clockWise) clockWise->transform().localRotation = (time / a) * secondsToDegrees;

    const bool ending = lentim::instance && lentim::instance->isEndGame;
    if (time <= 0) {
        isPause = true;
        time = 0;
        ShowButton(false);
    } else if (time <= kExtraTimeWindow && !ending) {
        // Without a ready video the button stays as it is, so it does not flicker while one loads.
        if (btnVideo && CallBackCtr::CanShowReward()) ShowButton(true);
    } else {
        ShowButton(false);
    }

    if (!engine::Prefs::HasKey(kTutFloorKey) && engine::Prefs::HasKey(kHeartHintKey) &&
        engine::SceneManager::GetActiveScene().buildIndex == kGameSceneIndex) {
        // Stored before the hint shows, so a game left early never shows it again.
        engine::Prefs::SetInt(kTutFloorKey, 1);
        ShowText();
    }
}

void TimePlay::ShowButton(bool shown) {
    if (btnVideo && btnVideo->activeSelf() != shown) btnVideo->SetActive(shown);
}

void TimePlay::WatchVideo(int) {
    engine::Time::timeScale = 0;
    // The video may outlive this clock (a scene change while it plays); the game must still
    // come back to life then.
    engine::Ref<TimePlay> self(this);
    CallBackCtr::ShowReward(
        [self] {
            if (self) self->Onsuccess();
            else engine::Time::timeScale = 1;
        },
        [self] {
            if (self) self->Onfail();
            else engine::Time::timeScale = 1;
        });
}

void TimePlay::Onsuccess() {
    engine::Time::timeScale = 1;
    time += kExtraTimeSeconds;
}

void TimePlay::Onfail() { engine::Time::timeScale = 1; }

void TimePlay::ShowText() {
    // On the controller, so the hint goes with its routines (a continue offer stops them).
    GameManager* owner = GameManager::instance.get();
    if (!owner) return;
    TaskUtil::Schedule(
        owner,
        [] {
            GameManager* gm = GameManager::instance.get();
            if (!gm) return;
            HideFloorHints(*gm);
            ShowFloorHint(*gm, 0, true);
            TaskUtil::Schedule(
                gm,
                [] {
                    if (GameManager* later = GameManager::instance.get()) ShowFloorHint(*later, 0, false);
                    engine::Prefs::SetInt(kTutFloorKey, 1);
                },
                kFloorHintSeconds);
        },
        kFloorHintDelay);
}

}  // namespace game
