// The end of a game: the best score, the leaderboard, the frozen scene with the walk-off, and the
// rank, score and best score on the end screen.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Collider2D.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"
#include "game/charm/enemy.h"
#include "game/charm/tia_set.h"
#include "game/classroom/diqua.h"
#include "game/core/GameManager.h"
#include "game/core/TimePlay.h"
#include "game/core/click.h"
#include "game/core/lentim.h"
#include "game/core/load_diem.h"
#include "game/frontend/GameMenu.h"
#include "game/services/FireBaseHighScore.h"

namespace game {

namespace {

engine::GameObject* ChildOf(engine::GameObject* parent, const char* name) {
    engine::Transform* t = parent ? parent->transform().Find(name) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

engine::AudioSource* SoundOf(engine::GameObject* go) { return go ? go->GetComponent<engine::AudioSource>() : nullptr; }

void PauseSound(engine::GameObject* go) {
    if (engine::AudioSource* s = SoundOf(go)) s->Pause();
}

void PlayUnlessPlaying(engine::GameObject* go) {
    if (engine::AudioSource* s = SoundOf(go); s && !s->isPlaying()) s->Play();
}

void Detach(engine::GameObject* go) {
    if (go) go->transform().SetParent(nullptr, true);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

const char* RankLetter(int score) {
    if (score >= 80000) return "S";
    if (score >= 60000) return "A";
    if (score >= 40000) return "B";
    if (score >= 20000) return "c";
    if (score >= 10000) return "D";
    return "No Rank";
}

}  // namespace

void lentim::EndGame() {
    // 1. The best score of the mode.
    if (load_diem::tongdiem > load_diem::highestScore) {
        engine::Prefs::SetInt(GameMenu::modeEndLess ? "tongdiemEndLess" : "tongdiem", load_diem::tongdiem);
        load_diem::highestScore = load_diem::tongdiem;
    }

    // 2. The leaderboard: a place on it asks for a name first, the upload follows the name.
    FireBaseHighScore* board = FireBaseHighScore::instance.get();
    if (board && board->CheckHighScore(load_diem::tongdiem)) {
        if (board->CheckEnterName()) {
            board->UploadHighScore(load_diem::tongdiem);
            ShowListScore();
        } else if (GameManager::instance) {
            GameManager::instance->ShowNameBoard();
        }
    } else {
        ShowListScore();
    }

    // 3. Freeze: the clock stops and no charm target takes a press.
    if (TimePlay::instance) TimePlay::instance->isPause = true;
    enemy::xxx = true;

    // 4-5. The camera and the hearts display stay where they are while the character walks off;
    // the walk flag keeps charm presses refused and the corridor-end guard quiet.
    Detach(mainCam.get());
    Detach(diem_tim.get());
    click::auto_ = true;
    isUpDown = true;

    // 6. The banner's animation, no more steering, the walk-off.
    if (GameOver)
        if (auto* bannerAnim = GameOver->GetComponent<engine::Animator>()) bannerAnim->SetEnabled(true);
    if (click* steering = Steering()) steering->SetEnabled(false);
    if (auto* walker = GetComponent<diqua>()) walker->SetEnabled(true);

    // 7. The end screen.
    SetShown(ChildOf(mainCam.get(), "cheman"), true);
    SetShown(txtShareReplay.get(), true);

    // 8. Whatever the boost period and a flirt had going.
    SetShown(_lenthan.get(), false);
    PauseSound(_lenthan.get());
    SetShown(DisplayPart("time_lenthan"), false);
    engine::GameObject* line = ChildOf(&gameObject(), "line");
    if (line)
        if (auto* beam = line->GetComponent<tia_set>()) beam->hide();
    SetShown(toehong.get(), false);
    PauseSound(line);
    PauseSound(nhac_lenthan.get());

    // 9. Nothing touches the character any more; the music stops.
    if (auto* body = GetComponent<engine::BoxCollider2D>()) body->SetEnabled(false);
    PauseSound(nhacnen.get());

    // 10. The side of the screen the character walks off to.
    const float facing = transform().localScale.x;
    if (facing == -1.f) SetShown(ChildOf(mainCam.get(), "trai"), true);
    else if (facing == 1.f) SetShown(ChildOf(mainCam.get(), "phai"), true);

    // 11. Victory when the boost period was reached in this game, defeat otherwise.
    if (isWin) {
        SetShown(Victory.get(), true);
        PlayUnlessPlaying(Victory.get());
        if (anim) anim->Play("di_gameover");
    } else {
        SetShown(GameOver.get(), true);
        PlayUnlessPlaying(GameOver.get());
        if (anim) anim->Play("di_gameover");
        SetShown(ChildOf(&gameObject(), "buctuc"), true);
    }

    // 12.
    Rank();
}

void lentim::Rank() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    SetText(gm->txtRank, RankLetter(load_diem::tongdiem));
    SetText(gm->txtScore, std::to_string(load_diem::tongdiem));
    SetText(gm->txtHighScore, std::to_string(load_diem::highestScore));
}

void lentim::ShowListScore() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->lstRank) return;
    gm->lstRank->SetActive(true);
    // Without a leaderboard the rows keep what they show.
    if (!FireBaseHighScore::instance) return;
    const std::vector<HighScore> entries = FireBaseHighScore::instance->GetListHighScore();
    engine::Transform& rows = gm->lstRank->transform();
    for (int i = 0; i < rows.childCount() && i < static_cast<int>(entries.size()); ++i) {
        engine::GameObject* row = &rows.GetChild(i)->gameObject();
        const HighScore& entry = entries[static_cast<std::size_t>(i)];
        if (engine::GameObject* name = ChildOf(row, "txtUserName"))
            if (auto* text = name->GetComponent<engine::Text>()) text->text = entry.username;
        if (engine::GameObject* score = ChildOf(row, "txtScore"))
            if (auto* text = score->GetComponent<engine::Text>()) text->text = std::to_string(entry.score);
    }
}

}  // namespace game
