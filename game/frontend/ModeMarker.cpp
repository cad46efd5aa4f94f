/*
 * Gives the two marks opposite states, read from GameMenu::modeEndLess at each enabling.
 */
#include "game/frontend/ModeMarker.h"

#include "game/frontend/GameMenu.h"

namespace game {

void ModeMarker::OnEnable() {
    if (normalMark) normalMark->SetActive(!GameMenu::modeEndLess);
    if (endlessMark) endlessMark->SetActive(GameMenu::modeEndLess);
}

}  // namespace game
