#include "game/classroom/dichuyen.h"

#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "game/classroom/Walking.h"

namespace game {

void dichuyen::Start() { x_nam = transform().position().x; }

void dichuyen::Update() {
    if (!kt_dichuyen) return;
    engine::Transform& t = transform();
    const float step = static_cast<float>(Speed) * engine::Time::deltaTime;
    // Both halves run in the same frame, so a walker that turns right at the left end already
    // takes its first step right before the frame is over.
    if (walking::FacesLeft(t)) {
        walking::StepX(t, -step);
        if (t.position().x < x_nam - 10) {
            t.localScale = {1, 1, 0};
            FlipMeter(-1);
        }
    }
    if (walking::FacesRight(t)) {
        walking::StepX(t, step);
        if (t.position().x > x_nam + 10) {
            t.localScale = {-1, 1, 0};
            FlipMeter(1);
        }
    }
}

void dichuyen::FlipMeter(float x) {
    // Rivals and the female teacher have no meter of their own, and the menu's walkers are scenery.
    engine::GameObject& self = gameObject();
    if (self.CompareTag("girls") || self.name == "cogiao") return;
    if (engine::SceneManager::GetActiveScene().buildIndex == 0) return;
    if (!transform().Find("vung_quyenru")) return;
    walking::SetMeterFacing(self, x);
}

}  // namespace game
