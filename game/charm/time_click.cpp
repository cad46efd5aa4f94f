#include "game/charm/time_click.h"

#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "game/charm/enemy.h"
#include "game/core/TimePlay.h"
#include "game/core/lentim.h"
#include "game/core/load_diem.h"
#include "game/tutorial/TutorialManager.h"

namespace game {

namespace {
// A scene without a clock never runs out of time.
bool ClockRunning() { return !TimePlay::instance || TimePlay::instance->time > 0; }
}  // namespace

engine::GameObject* time_click::Bar() {
    engine::Transform* t = transform().Find(kBar);
    abc = t ? &t->gameObject() : nullptr;
    return abc.get();
}

enemy* time_click::Owner() const {
    // The meter sits on the target's "set"/"quyenru".
    engine::Transform* set = transform().parent();
    engine::Transform* target = set ? set->parent() : nullptr;
    return target ? target->gameObject().GetComponent<enemy>() : nullptr;
}

void time_click::SetBar(float x) {
    if (abc) abc->transform().localScale = {x, 1, 1};
}

void time_click::getSize() {
    engine::GameObject* bar = Bar();
    xScale = bar ? bar->transform().localScale.x : 0;
    valScale = xScale / times * kDrainEvery * static_cast<float>(enemy::numChieu);
}

void time_click::run() {
    engine::GameObject* bar = Bar();
    if (!bar) return;
    xScale = bar->transform().localScale.x;
    if (lentim::instance && lentim::instance->isHit) {
        // Struck by the female teacher: the flirt is off and the drain ends here.
        if (enemy* owner = Owner()) owner->StopFlirt();
        return;
    }
    const float v = xScale - valScale;
    if (v > 0 && v < 1) {
        SetBar(v);
        Invoke(&time_click::run, kDrainEvery);
        return;
    }
    SetBar(0);
    // With the clock out the bar only shows it; the target's own check ends the flirt.
    if (ClockRunning()) {
        if (enemy* owner = Owner()) owner->thua();
        gameObject().SetActive(false);
    }
}

void time_click::run2() { Tap(kTapStudent, kTapTeacher, kTapScore); }

void time_click::run3() {
    const float xscore = lentim::instance ? lentim::instance->Xscore : 1.f;
    Tap(kBoostTapStudent, kBoostTapTeacher, static_cast<int>(xscore) * kBoostTapScore);
    // The boost also fills the heart, tap by tap, whether or not this bar took the tap.
    enemy* owner = Owner();
    if (!owner) return;
    engine::Transform* heart = owner->transform().Find("set/tim");
    if (!heart || !heart->gameObject().activeSelf()) return;
    if (owner->scale_new <= enemy::kFillTop) owner->scale_new += engine::Time::deltaTime;
    if (owner->traitim_scale) owner->traitim_scale->transform().localScale = {enemy::kFillWidth, owner->scale_new, 0};
}

void time_click::Tap(float studentFactor, float teacherFactor, int score) {
    // Only the contested target's bar is showing; every other target's tap ends here.
    engine::GameObject* bar = Bar();
    if (!bar || !bar->activeInHierarchy()) return;
    xScale = bar->transform().localScale.x;
    if (!(xScale > 0 && xScale < 1)) return;
    enemy* owner = Owner();
    const float factor = owner && owner->CarriedByTeacher() ? teacherFactor : studentFactor;
    load_diem::tongdiem += score;
    if (load_diem::instance) load_diem::instance->SetRunScore();
    const float isHard = lentim::instance ? lentim::instance->isHard : 1.f;
    // valScale / numChieu: a tap's gain does not depend on how many rivals joined.
    const float v = xScale + (valScale / static_cast<float>(enemy::numChieu)) * factor / isHard;
    SetBar(v);
    enemy::xxx = true;
    if (v >= 1) {
        SetBar(1);
        if (ClockRunning()) {
            if (owner) owner->die();
            gameObject().SetActive(false);
            if (engine::SceneManager::GetActiveScene().buildIndex == kTutorialScene && TutorialManager::instance)
                TutorialManager::instance->checkDone = true;
        }
    }
}

void time_click::ResetForNextContest() {
    times = 0;
    im_cum = false;
    abc = nullptr;
    if (engine::Transform* bar = transform().Find(kBar)) bar->localScale = {kRestValue, 1, 1};
    CancelInvoke(&time_click::run);
}

}  // namespace game
