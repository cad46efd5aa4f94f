#include "game/classroom/thaygiao.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/classroom/Walking.h"

namespace game {

namespace {
engine::AudioSource* RescueSound(engine::Transform& teacher) {
    engine::Transform* cuu = teacher.Find("cuu");
    return cuu ? cuu->gameObject().GetComponent<engine::AudioSource>() : nullptr;
}
}  // namespace

void thaygiao::Start() { kt_dichuyen = true; }

void thaygiao::Face(float x) {
    transform().localScale = {x, 1, 1};
    engine::GameObject& self = gameObject();
    if (self.CompareTag("girls") || self.name == "cogiao") return;
    // Facing right needs the bar mirrored once more to read left to right under the zone's (-1, 1, 1).
    walking::SetMeterFacing(self, -x);
}

void thaygiao::Update() {
    if (!kt_dichuyen) return;
    engine::Transform& t = transform();
    const float step = Speed * engine::Time::deltaTime;
    if (hadTarget) {
        // Walking past the point turns him back, so he hovers around it until the rescue.
        const float x = t.position().x;
        if (target.x > x) {
            Face(1);
            walking::StepX(t, step);
        } else if (target.x < x) {
            Face(-1);
            walking::StepX(t, -step);
        }
        return;
    }
    // The patrol bounds are fixed world positions, not relative to where he started.
    if (walking::FacesLeft(t)) {
        walking::StepX(t, -step);
        if (t.position().x <= kPatrolLeft) Face(1);
    } else if (walking::FacesRight(t)) {
        walking::StepX(t, step);
        if (t.position().x >= kPatrolRight) Face(-1);
    }
}

void thaygiao::OnTriggerStay2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("nv") || !hadTarget) return;
    auto* body = GetComponent<engine::SpriteRenderer>();
    if (body && body->isVisible()) {
        kt_dichuyen = false;
        if (auto* anim = GetComponent<engine::Animator>()) anim->Play("cuu_nv");
        if (auto* sound = RescueSound(transform())) sound->Play();
        if (auto* nvAnim = other.gameObject().GetComponent<engine::Animator>()) nvAnim->Play("dungday");
        if (engine::Transform* zone = transform().Find("vung_quyenru")) zone->gameObject().SetActive(true);
        Invoke(&thaygiao::ditiep, kBackToWorkAfter);
    }
    // Only the first contact counts; off screen it just ends the walk to his point.
    hadTarget = false;
}

void thaygiao::ditiep() {
    kt_dichuyen = true;
    if (auto* anim = GetComponent<engine::Animator>()) anim->Play("thaygiao");
    if (auto* sound = RescueSound(transform())) sound->Pause();
}

}  // namespace game
