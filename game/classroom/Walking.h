#pragma once
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace game::walking {

// Characters face right at a horizontal scale of exactly 1 and left at exactly -1; anything else
// (a squashed or growing sprite) means "not walking", so the tests are exact on purpose.
inline bool FacesLeft(const engine::Transform& t) { return t.localScale.x == -1.f; }
inline bool FacesRight(const engine::Transform& t) { return t.localScale.x == 1.f; }

// Walks along world x only, whatever the parents' placement; y and z stay where they are.
inline void StepX(engine::Transform& t, float dx) {
    engine::Vector3 p = t.position();
    p.x += dx;
    t.SetPosition(p);
}

// The contest bar sits under "vung_quyenru"/"set"/"quyenru". Students and the male teacher mirror it
// as they turn so that, under the charm zone's own (-1, 1, 1), it still fills left to right.
inline void SetMeterFacing(engine::GameObject& carrier, float x) {
    if (engine::Transform* meter = carrier.transform().Find("vung_quyenru/set/quyenru"))
        meter->localScale = {x, 1, 1};
}

}  // namespace game::walking
