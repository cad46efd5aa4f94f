#include "game/classroom/cogiao.h"

#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "game/classroom/Walking.h"

namespace game {

void cogiao::Start() { kt_dichuyen = true; }

void cogiao::Update() {
    if (hadTarget || !kt_dichuyen) return;
    engine::Transform& t = transform();
    const float step = Speed * engine::Time::deltaTime;
    // One after the other: a turn at the left end is followed by a step right in the same frame.
    if (walking::FacesLeft(t)) {
        walking::StepX(t, -step);
        if (t.position().x <= kPatrolLeft) t.localScale = {1, 1, 1};
    }
    if (walking::FacesRight(t)) {
        walking::StepX(t, step);
        if (t.position().x >= kPatrolRight) t.localScale = {-1, 1, 1};
    }
}

}  // namespace game
