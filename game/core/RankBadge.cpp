/*
 * Chooses the layout from the text's length every frame; an empty text counts as a letter.
 */
#include "game/core/RankBadge.h"

#include "engine/ui/UI.h"

namespace game {

void RankBadge::LateUpdate() {
    if (!rank) return;
    const bool letter = rank->text.size() <= 1;
    if (medal) medal->SetActive(letter);
    rank->fontSize = letter ? letterSize : wordsSize;
}

}  // namespace game
