#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

// The way home from a scene the menu's music was carried into (the schoolyard): the menu builds
// its own music again, so the carried "nhacnen" goes as the menu loads, as it does on the game's
// home and replay.
class BackToMenu : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> BgBlack;  // shown at once, so the yard is not pressed again

    static constexpr int kMenuScene = 0;

    void Home();
};

}  // namespace game
