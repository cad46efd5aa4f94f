#include "game/core/GameManager.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/ui/UI.h"
#include "game/charm/enemy.h"
#include "game/core/GamePause.h"
#include "game/core/TimePlay.h"
#include "game/core/click.h"
#include "game/core/lentim.h"
#include "game/core/load_diem.h"
#include "game/services/CallBackCtr.h"
#include "game/services/FireBaseHighScore.h"
#include "game/services/SNSShare.h"

namespace game {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

engine::InputField* NameField(const engine::Ref<engine::GameObject>& board) {
    engine::Transform* t = board ? board->transform().Find(GameManager::kNameField) : nullptr;
    return t ? t->gameObject().GetComponent<engine::InputField>() : nullptr;
}

}  // namespace

void GameManager::Awake() { SetShown(BgBlack_Out, true); }

void GameManager::Start() {
    instance = this;
    nhacnen = engine::GameObject::Find("nhacnen");
    if (nhacnen)
        if (auto* music = nhacnen->GetComponent<engine::AudioSource>(); music && !music->isPlaying()) music->Play();
    if (FireBaseHighScore::instance) FireBaseHighScore::instance->GetHighest();
}

void GameManager::Update() {
    // Not while a name is being typed, and only while the game runs: the offer and the end screen
    // have their own buttons.
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::InputField::focused()) return;
    if (Dialog_Pause && Dialog_Pause->activeSelf()) {
        Close_Pause();
        return;
    }
    if (lentim::instance && CanPause()) Pause();
}

void GameManager::OnDestroy() {
    // A scene left by any way while paused still hands the next one running time.
    GamePause::End();
}

bool GameManager::CanPause() {
    // Over a video that has frozen the game (it gives the time back itself), nothing to pause.
    if (engine::Time::timeScale == 0) return false;
    return !lentim::instance || (!lentim::instance->isEndGame && !lentim::instance->isShownContinue);
}

void GameManager::ShowInterIfReady() {
    // The scene change does not wait for the ad.
    if (CallBackCtr::CanShowInter()) CallBackCtr::ShowInter();
}

void GameManager::ResetForNextGame() {
    if (TimePlay::instance) TimePlay::instance->time = TimePlay::kGameSeconds;
    lentim::count = 3;
    if (TimePlay::instance) TimePlay::instance->isPause = false;
    lentim::time_scale_traitim = 1;
    lentim::kiemtra_scale_traitim = false;
    // A boost period left running would make every contest tap of the next game a boost tap.
    lentim::kt_lenthan = false;
    click::canMove = true;
    click::Speed = 0;
    click::nv_chet = false;
    click::auto_ = false;
    load_diem::tongdiem = 0;
    enemy::xxx = false;
    enemy::nvLose = false;
    if (lentim::instance) lentim::instance->isHit = false;
    // Left from the pause dialog: the menu runs on time again.
    GamePause::End();
}

void GameManager::DestroyCarriedMusic() {
    // The menu starts its own music; the copy carried into the game goes.
    if (engine::GameObject* music = engine::GameObject::Find("nhacnen")) engine::Destroy(music);
}

void GameManager::Replay() {
    engine::Debug::Log("replay");
    ShowInterIfReady();
    ResetForNextGame();
    engine::SceneManager::LoadScene(kMenuScene);
    DestroyCarriedMusic();
}

void GameManager::Home() {
    engine::Debug::Log("home");
    ShowInterIfReady();
    // The load takes effect after this frame, so the reset still happens in this scene.
    engine::SceneManager::LoadScene(kMenuScene);
    ResetForNextGame();
    DestroyCarriedMusic();
}

void GameManager::Pause() {
    SetShown(Dialog_Pause, true);
    if (TimePlay::instance) TimePlay::instance->isPause = true;
    click::canMove = false;
    GamePause::Begin();
}

void GameManager::Close_Pause() {
    SetShown(Dialog_Pause, false);
    if (TimePlay::instance) TimePlay::instance->isPause = false;
    click::canMove = true;
    GamePause::End();
}

void GameManager::Share() {
    engine::Debug::Log("Share");
    SNSShare::TakePhotoShare(kShareText);
}

void GameManager::ShowContinue() {
    if (CallBackCtr::CanShowReward()) {
        SetShown(continueBoard, true);
        return;
    }
    // No video to offer: declined without a board.
    if (lentim::instance) lentim::instance->OnWatchVideoFail();
}

void GameManager::StopPending() {
    // Answering the offer drops what was pending on the controller (hint hides, a super-heart end).
    StopAllRoutines();
    // A hint whose hide was among them goes now rather than stay for the rest of the game; its
    // stored key stays unwritten, so it shows again in a later game.
    SetShown(txtHeart, false);
    for (const auto& hint : lstTxtFloor) SetShown(hint, false);
}

void GameManager::OnWatchVideo() {
    SetShown(continueBoard, false);
    StopPending();
    // The video may outlive this scene; its answer then has nobody to tell.
    engine::Ref<GameManager> self(this);
    CallBackCtr::ShowReward(
        [self] {
            if (self) self->OnWatchVideoSuccess();
        },
        [self] {
            if (self) self->OnWatchVideoFail();
        });
}

void GameManager::OnNoThank() {
    SetShown(continueBoard, false);
    StopPending();
    if (lentim::instance) lentim::instance->OnWatchVideoFail();
}

void GameManager::OnWatchVideoSuccess() {
    if (lentim::instance) lentim::instance->OnWatchVideoSuccess();
}

void GameManager::OnWatchVideoFail() {
    if (lentim::instance) lentim::instance->OnWatchVideoFail();
}

void GameManager::ShowNameBoard() {
    SetShown(enternameBoard, true);
    // Ready for typing, as a name prompt is expected to be.
    if (engine::InputField* field = NameField(enternameBoard)) field->ActivateInputField();
}

void GameManager::EnterName() {
    SetShown(enternameBoard, false);
    // Passed as typed: an empty field saves the empty name and still uploads the score.
    std::string name;
    if (engine::InputField* field = NameField(enternameBoard)) name = field->text;
    if (FireBaseHighScore::instance) {
        FireBaseHighScore::instance->SaveUserName(name);
        FireBaseHighScore::instance->UploadHighScore(load_diem::tongdiem);
    }
    if (lentim::instance) lentim::instance->ShowListScore();
}

}  // namespace game
