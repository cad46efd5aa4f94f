/*
 * Writes the current win value with a plus sign whenever the pop-up is enabled.
 */
#include "game/classroom/PopupPoints.h"

#include <string>

#include "engine/render/TextRenderer.h"
#include "game/charm/enemy.h"

namespace game {

void PopupPoints::OnEnable() {
    if (label) label->text = "+" + std::to_string(enemy::WinPoints());
}

}  // namespace game
