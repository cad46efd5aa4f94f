/*
 * Cuts the full sprite down to its bottom part, by day's y scale over kFillTop, whenever that
 * level changes.
 */
#include "game/charm/HeartFillLevel.h"

#include <algorithm>

#include "engine/render/SpriteRenderer.h"
#include "game/charm/enemy.h"

namespace game {

void HeartFillLevel::LateUpdate() {
    auto* r = GetComponent<engine::SpriteRenderer>();
    if (!r || !full || !day) return;
    const float level = std::clamp(day->transform().localScale.y / enemy::kFillTop, 0.f, 1.f);
    if (level == shown_ && r->sprite) return;
    shown_ = level;
    r->SetEnabled(level > 0);
    if (level <= 0) return;
    // Atlas rows run from the top: keep the bottom `level` of the region.
    auto part = std::make_shared<engine::Sprite>(*full);
    // At level 0.25 a region 100 high starts 75 lower and keeps 25.
    part->region.y += full->region.height * (1 - level);
    part->region.height = full->region.height * level;
    part->size.y = full->size.y * level;
    // With the pivot on the bottom edge, the fill grows upward.
    part->pivot = {0.5f, 0};
    r->sprite = std::move(part);
    r->size = r->sprite->size;
}

}  // namespace game
