/*
 * Polls the shared `kt` flag each frame and, once it is raised, picks the sprite's fade by the
 * active scene's name.
 */
#include "game/frontend/dont_destroy.h"

#include "engine/anim/Tween.h"
#include "engine/object/SceneManager.h"
#include "engine/object/Transform.h"

namespace game {

void dont_destroy::Start() { crown_dau = engine::GameObject::Find("crown"); }

void dont_destroy::Update() {
    if (!kt) return;
    // The flag is static, so the first instance to update takes the request for the whole class.
    kt = false;
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    if (scene == "show") {
        engine::Tween::FadeTo(&gameObject(), 1, 0);
        transform().localScale = {1.4f, 1.4f, 0};
        transform().SetPosition({0, 8, 0});
    } else if (scene == "dau") {
        engine::Tween::FadeTo(&gameObject(), 1, 0);
    } else {
        engine::Tween::FadeTo(&gameObject(), 0, 0);
    }
}

}  // namespace game
