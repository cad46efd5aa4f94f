#include "game/scenes/Scenes.h"

#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/render/Camera.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/Services.h"

namespace game {

namespace {
void MainCamera() {
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->orthographicSize = 10;
}
}  // namespace

void StartServices() { CreateServices(); }

void StopServices() {}

void RegisterScenes() {
    engine::SceneManager::Register(0, "menu", [] { MainCamera(); });
    engine::SceneManager::Register(1, "game", BuildGameScene);
    engine::SceneManager::Register(2, "tutorial", [] { MainCamera(); });
    engine::SceneManager::Register(-1, "santruong", [] { MainCamera(); });
}

}  // namespace game
