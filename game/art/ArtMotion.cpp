/*
 * Moves decorative art by itself, either swaying one object about its starting pose or throwing
 * out a short burst of sparks. ArtMotion keeps the pose found in Start and works out each frame
 * from it and a running clock, so errors do not build up. SparkleBurst creates an object, gives it
 * a Burst and fills in the sparks; Burst then places, shrinks and fades them by its age and
 * destroys the object at the end.
 */
#include "game/art/ArtMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/art/Art.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

void ArtMotion::Start() {
    rest_ = transform().localPosition;
    restScale_ = transform().localScale;
    restTurn_ = transform().localRotation;
}

void ArtMotion::Update() {
    clock_ += engine::Time::deltaTime;
    // A period of zero or less gives a wave of 0, which avoids the division and holds bob and
    // pulse at rest. With period 2 and phase 0, half a second gives sin(pi/2) = 1, the top of the
    // bob.
    const float wave = period > 0 ? std::sin(2 * std::numbers::pi_v<float> * (clock_ + phase) / period) : 0.f;
    engine::Transform& t = transform();
    if (spin != 0) t.localRotation = std::fmod(restTurn_ + spin * clock_, 360.f);
    if (bob != 0) t.localPosition = rest_ + Vector3{0, bob * wave, 0};
    if (pulse != 0) {
        const float k = 1 + pulse * wave;
        t.localScale = {restScale_.x * k, restScale_.y * k, restScale_.z};
    }
}

namespace {

// Moves the sparks of a burst outward, slowing as they go, and fades them; then removes the burst.
class Burst : public engine::Behaviour {
public:
    struct Spark {
        engine::Ref<engine::SpriteRenderer> renderer;
        Vector3 toward{};
        float size = 1;
    };
    std::vector<Spark> sparks;
    Color tint = Color::White();
    float radius = 1.4f;

    void Update() override {
        age_ += engine::Time::deltaTime;
        const float t = std::clamp(age_ / kSparkleBurstSeconds, 0.f, 1.f);
        // Halfway, t = 0.5 gives 0.75, so a spark has already covered three quarters of its way.
        const float out = 1 - (1 - t) * (1 - t);  // fast out, then easing
        for (Spark& s : sparks) {
            if (!s.renderer) continue;
            engine::Transform& at = s.renderer->transform();
            at.localPosition = s.toward * (radius * out);
            const float k = s.size * (1 - 0.5f * t);
            at.localScale = {k, k, 1};
            at.localRotation = 180 * t;
            s.renderer->color.a = tint.a * (1 - t * t);
        }
        // The flag keeps Destroy from being called twice if another Update comes before the object
        // is gone.
        if (t >= 1 && !gone_) {
            gone_ = true;
            engine::Destroy(&gameObject());
        }
    }

private:
    float age_ = 0;
    bool gone_ = false;
};

}  // namespace

GameObject* SparkleBurst(Vector3 at, Color tint, int sparks, float radius) {
    if (!ArtSprite(sprites::kSparkle) || !ArtSprite(sprites::kFireworkSpark)) return nullptr;
    GameObject* burst = GameObject::Create("lap_lanh");
    burst->transform().localPosition = at;
    auto* motion = burst->AddComponent<Burst>();
    motion->tint = tint;
    motion->radius = radius;
    for (int i = 0; i < sparks; ++i) {
        // The quarter step turns the ring: eight sparks begin at 11.25 degrees and stand 45 apart.
        // With zero sparks the loop is skipped, so nothing divides by zero.
        const float angle = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.25f) / static_cast<float>(sparks);
        // Gold-white stars and tinted dots in turn; the dots fly a little further.
        const bool star = i % 2 == 0;
        engine::SpriteRenderer* r = AddArt(&burst->transform(), "tia_" + std::to_string(i + 1),
                                           star ? sprites::kSparkle : sprites::kFireworkSpark, {}, "4", 20);
        if (!r) continue;
        r->color = star ? Color{1, 1, 1, tint.a} : tint;
        const float reach = star ? 0.8f : 1.f;
        motion->sparks.push_back({r, Vector3{std::cos(angle) * reach, std::sin(angle) * reach, 0}, star ? 1.0f : 1.1f});
    }
    return burst;
}

}  // namespace game
