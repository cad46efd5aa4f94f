#include "game/classroom/diqua.h"

#include "engine/base/Time.h"
#include "game/classroom/Walking.h"

namespace game {

void diqua::Start() { kt_dichuyen = true; }

void diqua::Update() {
    if (!kt_dichuyen) return;
    engine::Transform* body = transform().parent();
    if (!body) return;  // nothing to carry
    const float step = Speed * engine::Time::deltaTime;
    // The facing is read on this object, the movement applied to the parent it belongs to.
    if (walking::FacesLeft(transform())) walking::StepX(*body, -step);
    else if (walking::FacesRight(transform())) walking::StepX(*body, step);
}

}  // namespace game
