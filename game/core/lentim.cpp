#include "game/core/lentim.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/frame/Application.h"
#include "engine/base/Time.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/store/Prefs.h"
#include "game/charm/enemy.h"
#include "game/core/GameManager.h"
#include "game/core/TimePlay.h"
#include "game/core/click.h"
#include "game/core/load_diem.h"
#include "game/frontend/GameMenu.h"
#include "game/ui/TaskUtil.h"

namespace game {

namespace {

constexpr const char* kHeartHintKey = "txtHeart";

[[maybe_unused]] void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
[[maybe_unused]] void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) { SetShown(go.get(), shown); }

engine::AudioSource* SoundOf(engine::GameObject* go) { return go ? go->GetComponent<engine::AudioSource>() : nullptr; }
engine::AudioSource* SoundOf(const engine::Ref<engine::GameObject>& go) { return SoundOf(go.get()); }
void Play(engine::AudioSource* s) {
    if (s) s->Play();
}
void Pause(engine::AudioSource* s) {
    if (s) s->Pause();
}

// The controller's fireworks and hearts hint.
void ShowFireworks(GameManager& gm) { SetShown(gm.EffFireWork, true); }
bool ShowHeartHint(GameManager& gm, bool shown) {
    if (!gm.txtHeart) return false;
    SetShown(gm.txtHeart, shown);
    return true;
}

// "tim_3" shows heart 3: the number is the piece after the first "_".
bool IconNumber(const std::string& name, int& number) {
    const auto us = name.find('_');
    if (us == std::string::npos) return false;
    std::string_view piece(name);
    piece.remove_prefix(us + 1);
    piece = piece.substr(0, piece.find('_'));
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    return ec == std::errc() && end == piece.data() + piece.size();
}

}  // namespace

void lentim::Start() {
    instance = this;
    anim = GetComponent<engine::Animator>();
    nhacnen = engine::GameObject::Find("nhacnen");
    engine::Application::targetFrameRate = kFrameRate;
    isHard = 1;
    Xscore = 1;
    isEndGame = false;
    isShowingEndgame = false;
    isShownContinue = false;
}

void lentim::Update() {
    Advance();
    // Whatever this frame did, the icons show the hearts as they are now: a strike or a lost
    // contest can take them below zero outside the drains, and then every icon goes.
    DrawIcons();
}

void lentim::Advance() {
    if (count < 0 && isEndGame) {
        // Over for good: the end screen once, and nothing else from now on.
        if (!isShowingEndgame) {
            EndGame();
            isShowingEndgame = true;
        }
        return;
    }
    // The continue offer is out; everything waits for its answer.
    if (isShownContinue && !isEndGame) return;
    if (count < 0) {
        isShownContinue = true;
        ShowContinue();
        // No pick-up or strike while the offer is out.
        SetCollider(false);
        return;
    }
    if (TimePlay::instance && TimePlay::instance->time <= 0) {
        if (!isShownContinue) {
            isShownContinue = true;
            ShowContinue();
            return;
        }
        // The time-up bonus: the hearts left turn into points, one frame at a time.
        isEndGame = true;
        engine::GameObject* first = tim_hien.empty() ? nullptr : tim_hien.front().get();
        if (first && first->transform().localScale.y > 0) {
            kiemtra_scale_traitim = true;
            time_scale_traitim -= engine::Time::deltaTime;
            load_diem::tongdiem += kTimeUpPointsPerFrame;
            if (load_diem::instance) load_diem::instance->SetRunScore();
        } else {
            kiemtra_scale_traitim = false;
        }
    }
    if (kiemtra_scale_traitim) DrainBy(kFlirtDrain * engine::Time::deltaTime);
    const bool clockPaused = TimePlay::instance && TimePlay::instance->isPause;
    if (GameMenu::modeEndLess && !clockPaused) DrainBy(kEndlessDrain * engine::Time::deltaTime);
}

void lentim::DrainBy(float amount) {
    time_scale_traitim -= amount;
    if (time_scale_traitim < 0) {
        count -= 1;
        time_scale_traitim = 1;
    }
}

void lentim::DrawIcons() {
    if (iconNumbers_.size() < tim_hien.size()) iconNumbers_.resize(tim_hien.size());
    for (std::size_t i = 0; i < tim_hien.size(); ++i) {
        engine::GameObject* icon = tim_hien[i].get();
        if (!icon) continue;
        IconNumberOf& known = iconNumbers_[i];
        if (known.name != icon->name) {
            known.name = icon->name;
            known.numbered = IconNumber(icon->name, known.number);
        }
        if (!known.numbered) continue;
        const int n = known.number;
        engine::Vector3& s = icon->transform().localScale;
        if (n < count) s = {1, 1, 0};
        else if (n == count) s = {1, time_scale_traitim, 0};
        else s = {0, 0, 0};
    }
}

void lentim::ShowContinue() {
    if (GameManager::instance) {
        GameManager::instance->ShowContinue();
        return;
    }
    // Without a controller there is no board to show: the offer is declined at once.
    OnWatchVideoFail();
}

void lentim::SetCollider(bool on) {
    if (auto* c = GetComponent<engine::Collider2D>()) c->SetEnabled(on);
}

click* lentim::Steering() const {
    engine::Transform* parent = transform().parent();
    engine::Transform* box = parent ? parent->Find("box") : nullptr;
    return box ? box->gameObject().GetComponent<click>() : nullptr;
}

engine::GameObject* lentim::DisplayPart(const char* name) const {
    if (!diem_tim) return nullptr;
    engine::Transform* t = diem_tim->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

void lentim::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::GameObject& o = other.gameObject();
    if (o.CompareTag("tim")) {
        Play(SoundOf(&o));
        count += 1;
        load_diem::tongdiem += static_cast<int>(Xscore * static_cast<float>(kHeartPoints));
        StartRoutine(destroy_traitim(&o));
        if (load_diem::instance) load_diem::instance->SetRunScore();
        ShowTextHeart();
    }
    if (o.CompareTag("suppertim")) {
        countSupperHeart += 1;
        Play(SoundOf(&o));
        count += 2;
        load_diem::tongdiem += static_cast<int>(Xscore * static_cast<float>(kSuperHeartPoints));
        StartRoutine(destroy_traitim(&o));
        if (load_diem::instance) load_diem::instance->SetRunScore();
        if (countSupperHeart > kSuperHeartsToEnd) {
            if (GameManager::instance) ShowFireworks(*GameManager::instance);
            if (!GameMenu::modeEndLess) {
                engine::Ref<lentim> self = this;
                auto end = [self] {
                    if (TimePlay::instance) TimePlay::instance->time = 0;
                    if (self) {
                        self->isEndGame = true;
                        self->isShownContinue = true;
                    }
                    count = 0;
                };
                // The controller owns it, so answering a continue offer drops it; without a
                // controller the game still has to end.
                if (GameManager::instance) TaskUtil::Schedule(GameManager::instance.get(), end, kSuperHeartEndAfter);
                else TaskUtil::Schedule(this, end, kSuperHeartEndAfter);
            }
        }
    }
    if (o.CompareTag("letrai_phai")) {
        if (o.transform().childCount() > 0) o.transform().GetChild(0)->gameObject().SetActive(true);
        if (mainCam) mainCam->transform().SetParent(nullptr, true);
        if (diem_tim) diem_tim->transform().SetParent(nullptr, true);
        isUpDown = true;
    }
    if (o.name == "Cogiao" && !isShownContinue) {
        click::canMove = false;
        click::nv_chet = true;
        isHit = true;
        if (anim) anim->Play("vacham_thua");
        if (engine::Transform* sound = transform().Find("nhac_thua")) Play(SoundOf(&sound->gameObject()));
        count -= 1;
        Invoke(&lentim::chamtre, kStandUpAfter);
    }
    StartRoutine(lenthan());
}

void lentim::OnTriggerExit2D(engine::Collider2D& other) {
    engine::GameObject& o = other.gameObject();
    if (!o.CompareTag("letrai_phai")) return;
    if (o.transform().childCount() > 0) o.transform().GetChild(0)->gameObject().SetActive(false);
    // The camera and the display stay detached; the camera follows by position again.
    isUpDown = false;
}

void lentim::chamtre() {
    const bool clockRunning = !TimePlay::instance || TimePlay::instance->time > 0;
    if (!clockRunning || count < 0) return;  // the character stays down and the game ends
    click::canMove = true;
    isHit = false;
    click::nv_chet = false;
    // Gets up, as after a lost contest; without it the character lay on until the next press.
    if (anim) anim->Play("dungday");
    engine::Debug::Log("dungday");
}

engine::Routine lentim::lenthan() {
    if (count < kBoostHearts) co_return;
    kt_lenthan = true;
    load_diem::tongdiem += kBoostPoints;
    if (load_diem::instance) load_diem::instance->SetRunScore();
    isWin = true;
    count = kHeartsAfterBoost;
    if (click* steering = Steering()) steering->SetEnabled(false);
    SetShown(_lenthan, true);
    Play(SoundOf(_lenthan));
    Pause(SoundOf(nhacnen));
    co_await engine::Wait::Seconds(kBoostEffectSeconds);

    Play(SoundOf(nhac_lenthan));
    Pause(SoundOf(_lenthan));
    if (click* steering = Steering()) steering->SetEnabled(true);
    SetShown(DisplayPart("time_lenthan"), true);
    SetShown(_lenthan, false);
    if (anim) anim->Play("dungyen");
    co_await engine::Wait::Seconds(kBoostMusicSeconds);

    SetShown(DisplayPart("time_lenthan"), false);
    Pause(SoundOf(nhac_lenthan));
    if (!isEndGame) Play(SoundOf(nhacnen));
    kt_lenthan = false;
}

engine::Routine lentim::destroy_traitim(engine::Ref<engine::GameObject> o) {
    co_await engine::Wait::Seconds(kPickupGoesAfter);
    if (o) engine::Destroy(o.get());
}

void lentim::ShowTextHeart() {
    if (engine::Prefs::HasKey(kHeartHintKey)) return;
    // The hint belongs to the controller; without one there is nothing to show, and the key stays
    // unwritten so the hint is still to come in a later game.
    if (!GameManager::instance || !ShowHeartHint(*GameManager::instance, true)) return;
    engine::Ref<GameManager> gm = GameManager::instance;
    TaskUtil::Schedule(
        gm.get(),
        [gm] {
            if (gm) ShowHeartHint(*gm, false);
            engine::Prefs::SetInt(kHeartHintKey, 1);
        },
        kHeartHintSeconds);
}

void lentim::OnWatchVideoSuccess() {
    // Knocked down by a strike or a lost contest that took the last heart: no stand-up was due.
    const bool wasDown = click::nv_chet || isHit || enemy::nvLose;
    isShownContinue = false;
    isEndGame = false;
    isShowingEndgame = false;
    if (TimePlay::instance) TimePlay::instance->isPause = false;
    click::canMove = true;
    if (GameMenu::modeEndLess) {
        count += kContinueHearts;
        if (TimePlay::instance) TimePlay::instance->time += kEndlessContinueSeconds;
    } else {
        if (count < 0) count += kContinueHearts;
        if (TimePlay::instance) TimePlay::instance->time += kContinueSeconds;
    }
    click::canMove = true;
    isHit = false;
    click::nv_chet = false;
    enemy::xxx = false;
    enemy::nvLose = false;
    SetCollider(true);
    if (wasDown && anim) anim->Play("dungday");
}

void lentim::OnWatchVideoFail() {
    isEndGame = true;
    SetShown(DisplayPart("time_lenthan"), false);
    Pause(SoundOf(nhac_lenthan));
}

}  // namespace game
