#pragma once
#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

// A decoration that moves by itself: it turns, bobs and breathes about the pose it had at its
// first frame. Put it only on art-only objects (never on one the game moves or reads), so the
// game's own transforms stay exactly as the components set them.
class ArtMotion : public engine::Behaviour {
public:
    float spin = 0;     // degrees per second, counter-clockwise
    float bob = 0;      // world units up and down
    float pulse = 0;    // scale swing, as a fraction of the rest scale
    float period = 1;   // seconds of one bob or breath
    float phase = 0;    // seconds ahead, so neighbours do not move in step

    void Start() override;
    void Update() override;

private:
    engine::Vector3 rest_{}, restScale_{1, 1, 1};
    float restTurn_ = 0, clock_ = 0;
};

// A burst of sparkles flying apart from world point `at` and fading, on top of the characters; the
// object removes itself when they are gone. Null (and nothing made) without the art.
engine::GameObject* SparkleBurst(engine::Vector3 at, engine::Color tint, int sparks = 8, float radius = 1.4f);
inline constexpr float kSparkleBurstSeconds = 0.6f;

}  // namespace game
