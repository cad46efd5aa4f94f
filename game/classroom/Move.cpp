/*
 * Moves Player along x in the direction its scale faces, while this object's trigger contacts set
 * that scale and so the direction of later steps.
 */
#include "game/classroom/Move.h"

#include "engine/anim/Animator.h"
#include "engine/base/Time.h"
#include "engine/physics/Collider2D.h"
#include "game/classroom/Walking.h"

namespace game {

void Move::Start() {
    if (auto* anim = GetComponent<engine::Animator>()) anim->Play("dicham");
}

void Move::Update() {
    if (!Player) return;
    engine::Transform& t = Player->transform();
    const float step = speed * engine::Time::deltaTime;
    // A scale other than exactly -1 or 1 passes neither test, so Player stands still.
    if (walking::FacesLeft(t)) walking::StepX(t, -step);
    if (walking::FacesRight(t)) walking::StepX(t, step);
}

void Move::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!Player) return;
    const std::string& marker = other.gameObject().name;
    if (marker == "right") Player->transform().localScale = {-1, 1, 1};
    else if (marker == "left") Player->transform().localScale = {1, 1, 1};
}

}  // namespace game
