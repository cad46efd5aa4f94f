/*
 * Builds a black image stretched over its own canvas and thins it a little each frame until its
 * object is destroyed.
 */
#include "game/ui/SceneFade.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/ui/UI.h"

namespace game {

void FadeFromBlack::Update() {
    if (!cover) return;
    shown_ += engine::Time::unscaledDeltaTime;
    // A length of zero or less gives t = 1 at once, which avoids the division and ends the fade on
    // the first update. Halfway, t = 0.5 leaves an alpha of 0.25.
    const float t = seconds > 0 ? std::clamp(shown_ / seconds, 0.f, 1.f) : 1.f;
    // Eased, so the scene comes up quickly and settles.
    cover->color.a = (1 - t) * (1 - t);
    if (t >= 1) {
        cover = {};
        engine::Destroy(&gameObject());
    }
}

engine::GameObject* AddFadeFromBlack(float seconds) {
    engine::GameObject* go = engine::GameObject::Create(FadeFromBlack::kObjectName);
    go->AddComponent<engine::Canvas>()->sortingOrder = FadeFromBlack::kCanvasOrder;
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* image = go->AddComponent<engine::Image>();
    image->color = {0, 0, 0, 1};
    image->raycastTarget = false;
    auto* fade = go->AddComponent<FadeFromBlack>();
    fade->seconds = seconds;
    fade->cover = image;
    return go;
}

}  // namespace game
