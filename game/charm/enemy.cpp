#include "game/charm/enemy.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/object/Prefab.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Prefs.h"
#include "game/charm/tia_set.h"
#include "game/charm/time_click.h"
#include "game/classroom/dichuyen.h"
#include "game/classroom/thaygiao.h"
#include "game/core/TimePlay.h"
#include "game/core/click.h"
#include "game/core/lentim.h"
#include "game/core/load_diem.h"
#include "game/ui/ControlPress.h"

namespace game {

namespace {

constexpr const char* kTeacherName = "Thaygiao";
constexpr const char* kRivalTag = "girls";
// A rival with this name stays frozen in its pose after being released.
constexpr const char* kFrozenRival = "SupperGirl";
// Never written by the game: while it is absent every target looks for rivals every frame.
constexpr const char* kRivalListKey = "Titorial";

engine::GameObject* ChildOf(const engine::Ref<engine::GameObject>& go, const char* path) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

engine::AudioSource* SoundOf(engine::GameObject* go) { return go ? go->GetComponent<engine::AudioSource>() : nullptr; }
engine::AudioSource* SoundOf(const engine::Ref<engine::GameObject>& go) { return SoundOf(go.get()); }

void Play(engine::AudioSource* s) {
    if (s) s->Play();
}
void Pause(engine::AudioSource* s) {
    if (s) s->Pause();
}

void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) { SetShown(go.get(), shown); }

void SetAnimator(engine::GameObject* go, bool on) {
    if (!go) return;
    if (auto* anim = go->GetComponent<engine::Animator>()) anim->SetEnabled(on);
}

void PlayState(const engine::Ref<engine::GameObject>& go, const char* state) {
    if (!go) return;
    if (auto* anim = go->GetComponent<engine::Animator>()) anim->Play(state);
}

tia_set* BeamOf(engine::GameObject* go) { return go ? go->GetComponent<tia_set>() : nullptr; }

// Whether the rival list's key is set; every target asks every frame, so the answer is kept while
// the prefs stay as they were.
bool RivalListKept() {
    static uint64_t revision = 0;
    static bool known = false, kept = false;
    const uint64_t now = engine::Prefs::Revision();
    if (!known || revision != now) {
        kept = engine::Prefs::HasKey(kRivalListKey);
        revision = now;
        known = true;
    }
    return kept;
}

// The clock has run out. A scene without a clock is never out of time.
bool ClockOut() { return TimePlay::instance && TimePlay::instance->time <= 0; }
bool Struck() { return lentim::instance && lentim::instance->isHit; }

// Inside some camera's view, as the render step last saw it.
bool OnScreen(engine::GameObject& go) {
    auto* r = go.GetComponent<engine::Renderer>();
    return r && r->isVisible();
}

}  // namespace

engine::GameObject* enemy::Carrier() const {
    engine::Transform* parent = transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

bool enemy::CarriedByTeacher() const {
    engine::GameObject* carrier = Carrier();
    return carrier && carrier->name == kTeacherName;
}

namespace {

// Names here are a few letters long: whole words compared in place beat a call to memcmp, and a
// byte loop too.
uint64_t Word8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
uint32_t Word4(const char* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
uint16_t Word2(const char* p) {
    uint16_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
[[gnu::always_inline]] inline bool SameText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (Word8(p + i) != Word8(q + i)) return false;
        return Word8(p + n - 8) == Word8(q + n - 8);
    }
    if (n >= 4) return Word4(p) == Word4(q) && Word4(p + n - 4) == Word4(q + n - 4);
    if (n >= 2) return Word2(p) == Word2(q) && Word2(p + n - 2) == Word2(q + n - 2);
    return n == 0 || p[0] == q[0];
}

// Where each piece sits under its target, whole and name by name.
struct PiecePath {
    std::string_view path;
    std::array<std::string_view, 3> names;  // outermost first
    std::size_t depth;
};
constexpr std::array<PiecePath, static_cast<std::size_t>(enemy::Piece::kCount)> kPieces = {{
    {"set", {"set"}, 1},
    {"set/tim", {"set", "tim"}, 2},
    {"set/tim/day", {"set", "tim", "day"}, 3},
    {"set/set_hong", {"set", "set_hong"}, 2},
    {"set/set_vang", {"set", "set_vang"}, 2},
    {"set/quyenru", {"set", "quyenru"}, 2},
    {"set/quyenru/quyrnru_1", {"set", "quyenru", "quyrnru_1"}, 3},
}};

// Each path is its names joined by '/'.
constexpr bool Spelled(const PiecePath& p) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < p.depth; ++i) {
        if (i > 0 && (at >= p.path.size() || p.path[at++] != '/')) return false;
        if (p.path.substr(at, p.names[i].size()) != p.names[i]) return false;
        at += p.names[i].size();
    }
    return at == p.path.size();
}
static_assert(std::all_of(kPieces.begin(), kPieces.end(), Spelled));

// Whether `part` is what a search for `where` under `owner` finds: at every level it has that
// level's name and no earlier sibling has the same one.
bool FoundAt(const engine::GameObject& part, const PiecePath& where, const engine::Transform& owner) {
    const engine::Transform* t = &part.transform();
    for (std::size_t i = where.depth; i-- > 0;) {
        const std::string_view name = where.names[i];
        if (!SameText(t->gameObject().name, name)) return false;
        const engine::Transform* parent = t->parent();
        if (!parent) return false;
        for (const engine::Transform* sibling : parent->children()) {
            if (sibling == t) break;
            if (SameText(sibling->gameObject().name, name)) return false;
        }
        t = parent;
    }
    return t == &owner;
}

bool SameObjects(const std::vector<engine::Ref<engine::GameObject>>& list, const std::vector<engine::GameObject*>& objects) {
    if (list.size() != objects.size()) return false;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() != objects[i]) return false;
    return true;
}

}  // namespace

engine::GameObject* enemy::Part(Piece piece) const {
    // Update asks for the same few parts every frame; a walk over the children each time was a
    // good share of the frame.
    const auto index = static_cast<std::size_t>(piece);
    const PiecePath& where = kPieces[index];
    engine::Ref<engine::GameObject>& kept = parts_[index];
    if (engine::GameObject* go = kept.get(); go && FoundAt(*go, where, transform())) return go;
    engine::Transform* t = transform().Find(where.path);
    kept = t ? &t->gameObject() : nullptr;
    return kept.get();
}

void enemy::RefreshRivals() {
    // The tag's answer moves only with the hierarchy version, so the list is made again only when
    // that moved on or something else changed the list.
    if (girlsKept_ && girlsVersion_ == engine::World::hierarchyVersion() && SameObjects(listGirls, girlsAnswer_)) return;
    girlsAnswer_ = engine::GameObject::FindGameObjectsWithTag(kRivalTag);
    girlsVersion_ = engine::World::hierarchyVersion();
    girlsKept_ = true;
    listGirls.assign(girlsAnswer_.begin(), girlsAnswer_.end());
}

void enemy::Show(Piece piece, bool shown) const { SetShown(Part(piece), shown); }

time_click* enemy::Meter() const {
    engine::GameObject* meter = Part(Piece::Meter);
    return meter ? meter->GetComponent<time_click>() : nullptr;
}

void enemy::Start() {
    traitim_scale = Part(Piece::HeartFill);
    nhanvat = engine::GameObject::FindWithTag("Player");
    if (nhanvat) {
        engine::Transform* body = nhanvat->transform().Find("nv");
        nv = body ? &body->gameObject() : nullptr;
    }
    nhacthua = ChildOf(nv, "nhac_thua");
    nhacthang = ChildOf(nv, "nhac_thang");
    line = ChildOf(nv, "line");
    toehong = ChildOf(nv, "toe_hong");
    listGirls.clear();
    for (engine::GameObject* g : engine::GameObject::FindGameObjectsWithTag(kRivalTag)) listGirls.emplace_back(g);
}

bool enemy::TakesPress() const { return !xxx && !nvLose && !Struck() && !click::auto_; }

void enemy::OnMouseDown() {
    if (TakesPress()) {
        lentim::kiemtra_scale_traitim = true;
        engine::GameObject* carrier = Carrier();
        if (CarriedByTeacher()) {
            if (auto* t = carrier->GetComponent<thaygiao>()) t->kt_dichuyen = false;
        } else if (carrier) {
            if (auto* w = carrier->GetComponent<dichuyen>()) w->kt_dichuyen = false;
        }
        kiemtra_thoigian_click = true;
        if (nhanvat) {
            click::canMove = false;
            if (nv && carrier) {
                const bool targetLeft = carrier->transform().position().x < nhanvat->transform().position().x;
                nv->transform().localScale = {targetLeft ? -1.f : 1.f, 1, 1};
            }
            // The carrier freezes in whatever pose it had.
            SetAnimator(carrier, false);
            if (tia_set* beam = BeamOf(line.get())) beam->draw(transform().position());
            Play(SoundOf(line));
            SetShown(toehong, true);
            Show(Piece::PinkGlow, true);
            Show(Piece::Heart, true);
            checkGirl();
            if (xxx) {
                if (time_click* meter = Meter()) {
                    meter->times = timeCount;
                    meter->im_cum = true;
                    meter->getSize();
                    meter->run();
                }
                // The contest decides now; the hold's own countdown stays out of it.
                kiemtra_thoigian_click = false;
            }
        }
    }
    // A refused press with no flirt going on only turns the character's head toward it.
    if (lentim::kiemtra_scale_traitim) return;
    LookToward(engine::Input::pressPosition());
}

void enemy::LookToward(engine::Vector3 screenPoint) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 p = cam->ScreenToWorldPoint(screenPoint);
    PlayState(nv, p.y > -1 ? "quay_trai" : (p.y > -2.5f && p.y < -1) ? "giua" : "quay_phai");
    if (nv && nhanvat) nv->transform().localScale = {p.x > nhanvat->transform().position().x ? 1.f : -1.f, 1, 1};
}

void enemy::checkGirl() {
    numChieu = 0;
    engine::GameObject* carrier = Carrier();
    const engine::Vector3 target = transform().position();
    for (const auto& ref : listGirls) {
        engine::GameObject* girl = ref.get();
        if (!girl || !OnScreen(*girl)) continue;
        lentim::kiemtra_scale_traitim = true;
        if (!dich1) dich1 = girl;
        xxx = true;
        const bool targetLeft = carrier && carrier->transform().position().x < girl->transform().position().x;
        girl->transform().localScale = {targetLeft ? -1.f : 1.f, 1, 1};
        engine::Transform* beamAt = girl->transform().Find("line1");
        engine::GameObject* beamObject = beamAt ? &beamAt->gameObject() : nullptr;
        if (tia_set* beam = BeamOf(beamObject)) {
            beam->draw(target);
            beam->chieu = true;  // engaged until released; a win's hide takes the rival out
        }
        Play(SoundOf(beamObject));
        if (engine::Transform* toe = girl->transform().Find("toe")) toe->gameObject().SetActive(true);
        Show(Piece::GoldGlow, true);
        Show(Piece::Meter, true);
        Show(Piece::Heart, false);
        kiemtra_thoigian_click = true;
        timeCount = kContestSeconds;
        if (auto* w = girl->GetComponent<dichuyen>()) w->Speed = 0;
        SetAnimator(girl, false);
        numChieu += 1;
    }
}

void enemy::OnMouseUp() {
    // Only an uncontested hold ends with the finger; a contest goes on until the meter decides.
    if (!kiemtra_thoigian_click || xxx) return;
    lentim::kiemtra_scale_traitim = false;
    kiemtra_thoigian_click = false;
    engine::GameObject* carrier = Carrier();
    if (CarriedByTeacher()) {
        // The male teacher stays where he was stopped.
        if (auto* t = carrier->GetComponent<thaygiao>()) t->kt_dichuyen = false;
    } else if (carrier) {
        if (auto* w = carrier->GetComponent<dichuyen>()) w->kt_dichuyen = true;
    }
    click::canMove = true;
    HidePlayerBeam();
    PauseBeamSound();
    Show(Piece::PinkGlow, false);
    Show(Piece::Heart, false);
    if (!CarriedByTeacher()) SetCarrierAnimator(true);
    // timeCount is left as it is: the seconds already held count toward the next hold.
}

void enemy::Update() {
    if (ClockOut() || lentim::count < 0) {
        StopFlirt();
        if (!CarriedByTeacher()) SetCarrierAnimator(true);
    } else {
        transform().localScale = {-1, 1, 1};
    }

    // Every target hands the tap to its own meter; only the contested one's bar is showing. A
    // press on a control (the pause button, the pause dialog, the sound button) is no tap.
    if (lentim::kiemtra_scale_traitim && engine::Input::GetMouseButtonDown(0) && xxx && !Struck() && !nvLose &&
        !PressOnControl()) {
        if (time_click* meter = Meter()) {
            if (lentim::kt_lenthan) meter->run3();
            else meter->run2();
        }
    }

    if (lentim::instance && lentim::instance->isShownContinue && !lentim::instance->isEndGame) return;

    if (!RivalListKept()) RefreshRivals();

    if (kiemtra_thoigian_click) {
        timeCount -= engine::Time::deltaTime;
        if (timeCount < 0) {
            kiemtra_thoigian_click = false;
            die();
        }
    }

    if (engine::GameObject* heart = Part(Piece::Heart); heart && heart->activeInHierarchy()) {
        if (scale_new <= kFillTop) scale_new += kFillRate * engine::Time::deltaTime;
        if (traitim_scale) traitim_scale->transform().localScale = {kFillWidth, scale_new, 0};
    }

    if (Struck()) StopFlirt();
}

void enemy::SetCarrierAnimator(bool on) { SetAnimator(Carrier(), on); }

// A flirt that ends without a win lets the carrier go: a walker walks on at the released speed,
// moving again; a teacher who carries the target stops walking.
void enemy::ReleaseCarrier() {
    engine::GameObject* carrier = Carrier();
    if (CarriedByTeacher()) {
        if (auto* t = carrier->GetComponent<thaygiao>()) t->kt_dichuyen = false;
    } else if (carrier) {
        if (auto* w = carrier->GetComponent<dichuyen>()) {
            w->kt_dichuyen = true;
            w->Speed = kReleasedSpeed;
        }
        SetAnimator(carrier, true);
    }
}

void enemy::die() {
    if (aaa) return;
    dich1 = nullptr;
    timeCount = kHoldSeconds;
    aaa = true;
    xxx = false;

    if (auto* c = GetComponent<engine::Collider2D>()) c->SetEnabled(false);
    if (auto* r = GetComponent<engine::SpriteRenderer>()) r->SetEnabled(false);

    engine::GameObject* carrier = Carrier();
    if (carrier) {
        if (engine::Transform* bong = carrier->transform().Find("bong")) bong->gameObject().SetActive(false);
        if (auto* r = carrier->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(false);
        if (engine::Transform* look = carrier->transform().Find("die")) look->gameObject().SetActive(true);
        if (engine::Transform* heart = carrier->transform().Find("tim_roi")) heart->gameObject().SetActive(true);
        SetAnimator(carrier, false);
    }

    Show(Piece::Set, false);  // glows, heart and meter together

    kiemtra_thoigian_click = false;
    click::canMove = true;

    HidePlayerBeam();
    Play(SoundOf(nhacthang));
    PauseBeamSound();

    // Every rival's beam collapses; those that joined are still engaged, so that takes them out.
    for (const auto& ref : listGirls) {
        engine::GameObject* girl = ref.get();
        if (!girl) continue;
        engine::Transform* beamAt = girl->transform().Find("line1");
        if (!beamAt) continue;
        if (tia_set* beam = BeamOf(&beamAt->gameObject())) beam->hide();
        if (auto* sound = SoundOf(&beamAt->gameObject())) sound->SetEnabled(true);
    }

    StartRoutine(changePos());
}

int enemy::WinPoints() {
    // The multiplier's whole part, so floors 1 to 3 pay the same and the top floor twice that.
    const float xscore = lentim::instance ? lentim::instance->Xscore : 1.f;
    return kWinScore * static_cast<int>(xscore);
}

engine::Routine enemy::changePos() {
    lentim::kiemtra_scale_traitim = false;
    load_diem::tongdiem += WinPoints();
    if (load_diem::instance) load_diem::instance->SetRunScore();
    co_await engine::Wait::Seconds(kFollowerAfter);

    engine::GameObject* carrier = Carrier();
    if (carrier)
        if (engine::Transform* look = carrier->transform().Find("die")) look->gameObject().SetActive(false);
    transform().localScale = {0, 0, 0};
    engine::Transform* row = nv ? nv->transform().Find("aa") : nullptr;
    engine::Ref<engine::GameObject> follower;
    int slot = 0;
    if (pref && row) {
        const engine::Vector3 from = carrier ? carrier->transform().position() : transform().position();
        follower = engine::Instantiate(pref, from, 0);
        slot = row->childCount();
        engine::Tween::MoveTo(follower.get(), row->position(), kFollowerMoveSeconds);
        follower->transform().SetParent(row, true);
        follower->transform().localScale = {1, 1, 1};
    }
    co_await engine::Wait::Seconds(kFollowerSettleAfter);

    if (follower) follower->transform().localPosition = {-kFollowerSpacing * static_cast<float>(slot), 0, 0};
    co_await engine::Wait::Seconds(kCarrierGoesAfter);

    if (engine::GameObject* c = Carrier()) c->SetActive(false);
}

void enemy::thua() {
    if (aaa) return;
    aaa = true;
    xxx = false;
    timeCount = kHoldSeconds;
    lentim::kiemtra_scale_traitim = false;
    kiemtra_thoigian_click = false;
    nvLose = true;
    click::nv_chet = true;  // the character ignores steering until it stands up

    PlayState(nv, "vacham_thua");
    Play(SoundOf(nhacthua));
    PauseBeamSound();

    ReleaseCarrier();

    Show(Piece::PinkGlow, false);
    Show(Piece::GoldGlow, false);
    ResetMeter();

    engine::Debug::Log("thua");

    // Tested before the heart goes: losing the last heart leaves the character down for good.
    if (!ClockOut() && lentim::count > 0) Invoke(&enemy::dunglen, kStandUpAfter);
    lentim::count -= 1;

    HidePlayerBeam();
    ReleaseRivals();
}

void enemy::dunglen() {
    PlayState(nv, "dungday");
    click::nv_chet = false;
    aaa = false;
    xxx = false;
    click::canMove = true;
    nvLose = false;
}

void enemy::StopFlirt() {
    Show(Piece::PinkGlow, false);
    Show(Piece::GoldGlow, false);
    // The reset writes only the meter's own fields and bar, so the meter it found is the one to hide.
    SetShown(ResetMeter(), false);

    PauseBeamSound();
    ReleaseCarrier();

    kiemtra_thoigian_click = false;
    HidePlayerBeam();
    lentim::kiemtra_scale_traitim = false;
    aaa = false;
    xxx = false;

    ReleaseRivals();
    // "set"/"tim" stays: a broken-off hold keeps its heart until the next release, contest or win.
}

engine::GameObject* enemy::ResetMeter() {
    engine::GameObject* meterObject = Part(Piece::Meter);
    if (time_click* meter = meterObject ? meterObject->GetComponent<time_click>() : nullptr) {
        meter->ResetForNextContest();
    } else if (engine::GameObject* bar = Part(Piece::MeterBar)) {
        bar->transform().localScale = {time_click::kRestValue, 1, 1};
    }
    return meterObject;
}

void enemy::ReleaseRivals() {
    // Only the rivals on screen now; the others are left as they are.
    for (const auto& ref : listGirls) {
        engine::GameObject* girl = ref.get();
        if (!girl || !OnScreen(*girl)) continue;
        if (engine::Transform* beamAt = girl->transform().Find("line1")) {
            engine::GameObject* beamObject = &beamAt->gameObject();
            if (tia_set* beam = BeamOf(beamObject)) {
                beam->chieu = false;  // released first, so hiding the beam leaves the rival in the scene
                beam->hide();
            }
            if (auto* sound = SoundOf(beamObject)) {
                sound->Pause();
                sound->SetEnabled(true);
            }
        }
        auto* walker = girl->GetComponent<dichuyen>();
        if (walker) walker->kt_dichuyen = true;
        if (engine::Transform* toe = girl->transform().Find("toe")) toe->gameObject().SetActive(false);
        if (walker) walker->Speed = kReleasedSpeed;
        if (girl->name != kFrozenRival) SetAnimator(girl, true);
    }
}


void enemy::HidePlayerBeam() {
    if (tia_set* beam = BeamOf(line.get())) beam->hide();
    SetShown(toehong, false);
}

void enemy::PauseBeamSound() { Pause(SoundOf(line)); }

}  // namespace game
