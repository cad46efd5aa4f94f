#include "game/core/load_diem.h"

#include <string>

#include "engine/anim/Tween.h"
#include "engine/base/Math.h"
#include "engine/object/GameObject.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"
#include "game/frontend/GameMenu.h"

namespace game {

void load_diem::Start() {
    instance = this;
    tongdiem = 0;
    highestScore = engine::Prefs::GetInt(GameMenu::modeEndLess ? "tongdiemEndLess" : "tongdiem", 0);
    if (txtBestScore) txtBestScore->text = std::to_string(highestScore);
    currentScore = static_cast<float>(tongdiem);
}

void load_diem::Update() {
    Show(txtScore, currentScore);
    // Only the end of the game raises the best, so during play this label stays as it started;
    // once the end has stored a new best it reads it, as the end screen does.
    if (txtBestScore) txtBestScore->text = std::to_string(highestScore);
}

void load_diem::SetRunScore() {
    // Each gain starts its own count-up; one already running goes on, and the latest ends last.
    engine::Ref<engine::Text> label = txtScore;
    engine::Tween::Value(
        currentScore, static_cast<float>(tongdiem), kCountUpSeconds,
        [label](float v) {
            currentScore = v;
            Show(label, v);
        },
        &gameObject());
}

void load_diem::Show(const engine::Ref<engine::Text>& label, float value) {
    // Whole points only; a half goes to the even neighbour.
    if (label) label->text = std::to_string(engine::Mathf::RoundToInt(value));
}

}  // namespace game
