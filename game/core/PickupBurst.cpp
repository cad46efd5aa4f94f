/*
 * Answers the first trigger contact with an object that carries lentim; done_ keeps further
 * contacts from bursting again while the pick-up still exists.
 */
#include "game/core/PickupBurst.h"

#include "engine/object/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/art/Art.h"
#include "game/art/ArtMotion.h"
#include "game/core/lentim.h"

namespace game {

void PickupBurst::OnTriggerEnter2D(engine::Collider2D& other) {
    if (done_ || !other.gameObject().GetComponent<lentim>()) return;
    done_ = true;
    // One unit toward the camera, which sits at negative z.
    SparkleBurst(transform().position() + engine::Vector3{0, 0, -1}, tint, 10, 1.5f);
    if (engine::Transform* shape = transform().Find("hinh")) shape->gameObject().SetActive(false);
    if (auto* halo = GetComponent<engine::SpriteRenderer>()) halo->SetEnabled(false);
}

}  // namespace game
