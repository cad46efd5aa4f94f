/*
 * Supplies the small building steps for boards: child objects, shapes, colliders, skins, sounds
 * and a looping burst effect. The skin helpers report whether the art was applied, so a caller can
 * keep its plain look. Bloom differs from the rest in that it leaves a hook on an Animator, which
 * goes on changing the bursts after the call returns.
 */
#include "game/scenes/Boards.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "game/art/Art.h"

namespace game::boards {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

GameObject* Child(Transform* parent, const std::string& name, Vector3 local, bool active) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().localPosition = local;
    go->SetActive(active);
    return go;
}

engine::SpriteRenderer* Sprite(GameObject* go, scenery::Shape shape, Vector2 size, Color color, int order) {
    return scenery::Paint(go, shape, size, color, "Foreground", order);
}

engine::BoxCollider2D* Collider(GameObject* go, Vector2 size) {
    auto* c = go->AddComponent<engine::BoxCollider2D>();
    c->size = size;
    return c;
}

bool SkinPanel(engine::Image* image, const char* sprite) { return ApplySprite(image, sprite); }

bool SkinSpriteButton(GameObject* button, const char* pill, const char* icon, Vector2 size, int order) {
    auto* r = button->GetComponent<engine::SpriteRenderer>();
    // Without the pill art the button keeps its placeholder and gets no icon.
    if (!ApplySprite(r, pill)) return false;
    // For a 4 by 1 button the icon sits at x -1.45, just inside the left end, with 0.625 as its
    // last argument.
    AddArt(&button->transform(), "icon", icon, {-size.x / 2 + size.y * 0.55f, size.y * 0.03f, -0.01f}, "Foreground",
           order + 1, size.y * 0.8f / 1.28f);
    return true;
}

engine::AudioSource* Sound(GameObject* go, std::shared_ptr<engine::AudioClip> clip) {
    auto* source = go->AddComponent<engine::AudioSource>();
    source->clip = std::move(clip);
    return source;
}


// `period` must not be zero, since the hook divides by it.
void Bloom(GameObject* holder, const std::vector<engine::SpriteRenderer*>& bursts, float period) {
    auto* anim = holder->AddComponent<engine::Animator>();
    anim->AddState("no", period, true);
    std::vector<engine::Ref<engine::SpriteRenderer>> refs(bursts.begin(), bursts.end());
    std::vector<float> alphas;
    // The starting alphas are kept because the hook overwrites each burst's alpha; later fades
    // scale from these.
    for (auto* b : bursts) alphas.push_back(b->color.a);
    anim->SetPoseHook([refs, alphas, period](const std::string&, float t) {
        for (std::size_t i = 0; i < refs.size(); ++i) {
            if (!refs[i]) continue;
            // Each burst runs 0.37 of a cycle ahead of the one before: at t 0 the first three are
            // at 0, 0.37 and 0.74.
            const float phase = std::fmod(t / period + 0.37f * static_cast<float>(i), 1.f);
            const float grow = 1 - (1 - phase) * (1 - phase);
            const float k = 0.35f + 0.75f * grow;
            refs[i]->transform().localScale = {k, k, 1};
            // Full alpha holds until phase is about 0.45, then falls to 0 at the end, hiding the
            // jump in scale from 1.1 back to 0.35.
            refs[i]->color.a = alphas[i] * std::clamp(1.25f * (1 - phase * phase), 0.f, 1.f);
        }
    });
}


}  // namespace game::boards
