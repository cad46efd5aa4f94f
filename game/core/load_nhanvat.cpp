#include "game/core/load_nhanvat.h"

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "game/core/GamePause.h"
#include "game/core/click.h"
#include "game/core/lentim.h"

namespace game {

void load_nhanvat::Start() {
    if (engine::Transform* nv = transform().Find("nv")) body_ = nv->gameObject().GetComponent<engine::Animator>();
}

void load_nhanvat::Update() {
    if (kt_nv) return;
    const float x = transform().position().x;
    // The two ends are tested separately, as the character can only be at one of them.
    if (x >= kCorridorEnd) {
        float wx = 0;
        const bool known = PointerWorldX(wx);
        click::Speed = 0;
        if (known) {
            if (wx > kOutwardPointer) HoldBack();
            else Release();
        }
    }
    if (x <= -kCorridorEnd) {
        float wx = 0;
        const bool known = PointerWorldX(wx);
        click::Speed = 0;
        if (known) {
            if (wx < -kOutwardPointer) HoldBack();
            else Release();
        }
    }
}

bool load_nhanvat::PointerWorldX(float& wx) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    wx = cam->ScreenToWorldPoint(engine::Input::mousePosition()).x;
    return true;
}

void load_nhanvat::HoldBack() {
    click::canMove = false;
    // During a stair's automatic walk the walk keeps its own animation.
    if (!click::auto_ && body_) body_->Play("dungyen");
}

void load_nhanvat::Release() {
    // A flirt holds steering itself, and so does the pause; the guard must not hand it back in
    // the middle of either.
    if (!lentim::kiemtra_scale_traitim && !GamePause::active()) click::canMove = true;
}

}  // namespace game
