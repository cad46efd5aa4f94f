#include "game/core/click.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/core/len_xuong.h"
#include "game/ui/ControlPress.h"

namespace game {

void click::Start() {
    Player = engine::GameObject::FindWithTag("Player");
    PlayBody("dungyen");
}

void click::Update() {
    // A knocked-down character ignores the pointer and any walk in progress until it stands up.
    if (nv_chet) return;
    if (canMove) Steer();
    if (auto_) AutoWalk();
}

void click::Steer() {
    if (engine::Input::GetMouseButton(0)) {
        engine::Camera* cam = engine::Camera::main();
        if (!cam || !Player) return;
        const engine::Vector3 world = cam->ScreenToWorldPoint(engine::Input::mousePosition());
        const float wx = world.x, wy = world.y;
        if (wy >= kTopBandY) return;
        // A hold that began on a button, a board or other screen furniture is that control's.
        if (PressOnControl()) return;
        const engine::Vector3 player = Player->transform().position();
        // Farther pointer, faster walk: the speed is proportional to the distance.
        Speed = 1.2f * engine::Vector3::Distance({wx, wy, 0}, player);
        if (wx < player.x) Speed = -Speed;
        const float bodyX = nv ? nv->transform().position().x : player.x;
        const float d = std::fabs(wx - bodyX);
        PlayBody(d > 10 ? "chay" : d > 5 ? "dinhanh" : "dicham");
        move();
    } else if (engine::Input::GetMouseButtonUp(0) && !len_xuong::kt_dicham) {
        PlayBody("dungyen");
    }
}

void click::AutoWalk() {
    if (!Player) return;
    engine::Transform& t = Player->transform();
    const engine::Vector3 here = t.position();
    endPoint.y = here.y;
    // A stair at or left of the character: this frame's step is the last one.
    if (endPoint.x <= here.x) auto_ = false;
    PlayBody("dicham");
    // One more every frame: the first to run ends the walk 0.6 s after it began.
    Invoke(&click::chamtre, kAutoWalkSeconds);
    t.SetPosition(engine::Vector3::MoveTowards(here, endPoint, kAutoWalkSpeed * engine::Time::deltaTime));
}

void click::move() {
    if (!Player) return;
    engine::Transform& t = Player->transform();
    // Along the object's own x axis, as the character walks along its floor.
    const float radians = t.rotation() * 3.14159265f / 180.f;
    const float step = Speed * engine::Time::deltaTime;
    const engine::Vector3 here = t.position();
    t.SetPosition({here.x + std::cos(radians) * step, here.y + std::sin(radians) * step, here.z});
    // A speed of exactly 0 has no direction: the body keeps the way it faces.
    if (Speed != 0 && nv) nv->transform().localScale = {Speed / std::fabs(Speed), 1, 1};
}

void click::chamtre() {
    auto_ = false;
    canMove = true;
}

void click::PlayBody(const char* state) {
    if (!nv) return;
    if (auto* anim = nv->GetComponent<engine::Animator>()) anim->Play(state);
}

}  // namespace game
