#include "game/classroom/lendiem.h"

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/classroom/Walking.h"

namespace game {

engine::GameObject* PopupBase::Sprite() {
    // Looked up on first use: a contact can arrive in the physics step before the first frame.
    if (!sprite_)
        if (engine::Transform* t = transform().Find(spriteChild_)) sprite_ = &t->gameObject();
    return sprite_.get();
}

void PopupBase::Update() {
    engine::Transform* level = transform().parent();
    engine::Transform* character = level ? level->parent() : nullptr;
    engine::GameObject* sprite = Sprite();
    if (!character || !sprite) return;
    if (walking::FacesLeft(*character)) sprite->transform().localScale = {-kPopupScale, kPopupScale, 1};
    else if (walking::FacesRight(*character)) sprite->transform().localScale = {kPopupScale, kPopupScale, 1};
}

void PopupBase::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("le")) return;
    // Shown for good: it goes with the character when that is switched off or removed.
    if (engine::GameObject* sprite = Sprite()) sprite->SetActive(true);
}

void lendiem::Start() {
    if (engine::GameObject* sprite = Sprite())
        if (auto* r = sprite->GetComponent<engine::SpriteRenderer>()) r->sortingLayerName = std::string(kSortingLayer);  // a temporary sidesteps a GCC 12 -Wrestrict false alarm
}

}  // namespace game
