#include "game/charm/CharmMarker.h"

#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/charm/enemy.h"
#include "game/core/lentim.h"

namespace game {

void CharmMarker::LateUpdate() {
    auto* r = GetComponent<engine::SpriteRenderer>();
    if (!r) return;
    // Over a target that would take a press now and is still to be won, while no flirt goes on.
    bool shown = target && target->TakesPress() && !target->spent() && !lentim::kiemtra_scale_traitim;
    if (shown) {
        // The target keeps these parts between frames.
        const engine::GameObject* heart = target->Part(enemy::Piece::Heart);
        const engine::GameObject* meter = target->Part(enemy::Piece::Meter);
        shown = !(heart && heart->activeSelf()) && !(meter && meter->activeSelf());
    }
    if (r->enabled() != shown) r->SetEnabled(shown);
}

}  // namespace game
