/*
 * Gives SceneManager a name and a builder function for each scene of the game, so that a scene can
 * be opened without its caller knowing the builder.
 */
#include "game/scenes/Scenes.h"

#include "engine/object/SceneManager.h"
#include "game/scenes/AdCheckScene.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/MenuScene.h"
#include "game/scenes/Schoolyard.h"
#include "game/scenes/TutorialScene.h"

namespace game {

void RegisterScenes() {
    engine::SceneManager::Register(0, "menu", BuildMenuScene);
    engine::SceneManager::Register(1, "game", BuildGameScene);
    engine::SceneManager::Register(2, "tutorial", BuildTutorialScene);
    // Both remaining scenes pass -1, so only their names tell them apart.
    engine::SceneManager::Register(-1, "santruong", BuildSchoolyard);
    engine::SceneManager::Register(-1, "adcheck", BuildAdCheckScene);
}

}  // namespace game
