/*
 * Draws a beam as a two-point line between this object and a world-space target, or folds it to
 * zero length at this object.
 */
#include "game/charm/tia_set.h"

#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

engine::LineRenderer* tia_set::Line() {
    auto* line = GetComponent<engine::LineRenderer>();
    // The callers write indices 0 and 1, so both points must exist first.
    if (line && line->positionCount() != 2) line->SetPositionCount(2);
    return line;
}

void tia_set::draw(engine::Vector3 target) {
    engine::LineRenderer* line = Line();
    if (!line) return;
    line->SetPosition(0, transform().position());
    line->SetPosition(1, target);
    line->sortingLayerName = kSortingLayer;
}

void tia_set::hide() {
    if (engine::LineRenderer* line = Line()) {
        const engine::Vector3 here = transform().position();
        line->SetPosition(0, here);
        line->SetPosition(1, here);
        line->sortingLayerName = kSortingLayer;
    }
    // A won contest hides the rivals' beams without releasing them first: that is how they leave.
    if (chieu)
        if (engine::Transform* rival = transform().parent()) rival->gameObject().SetActive(false);
}

}  // namespace game
