#include "game/frontend/BackToMenu.h"

#include "engine/object/SceneManager.h"
#include "engine/object/World.h"

namespace game {

void BackToMenu::Home() {
    if (BgBlack) BgBlack->SetActive(true);
    engine::SceneManager::LoadScene(kMenuScene);
    // The load waits for the end of the frame; the carried music is destroyed with this one.
    if (engine::GameObject* music = engine::GameObject::Find("nhacnen")) engine::Destroy(music);
}

}  // namespace game
