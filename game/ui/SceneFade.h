#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/UI.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

// A scene opens out of black: the menu's and the game's black covers hide the old scene as the
// load starts, and this cover, over everything the scene draws, lifts over `seconds` of real time
// (a paused game still fades in), then removes itself. It never takes a press.
class FadeFromBlack : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "man_den_mo";
    static constexpr float kSeconds = 0.35f;
    static constexpr int kCanvasOrder = 200;

    float seconds = kSeconds;
    engine::Ref<engine::Image> cover;

    void Update() override;

private:
    float shown_ = 0;
};

// The cover as a root object of the scene being built; returns its object.
engine::GameObject* AddFadeFromBlack(float seconds = FadeFromBlack::kSeconds);

}  // namespace game
