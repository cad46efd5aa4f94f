#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "game/art/Puppet.h"

namespace engine {
class Animator;
class SpriteRenderer;
}

namespace game::scenery {

// World-space pieces of the front-end scenes: sky, sun, clouds, trees, the school's front and
// simple walking figures, drawn from the soft shapes of game/art.

engine::GameObject* Piece(engine::Transform* parent, const std::string& name, engine::Vector3 local = {});

enum class Shape { Box, Round, Circle, Heart, Star };
// A sprite renderer of `shape` sized `size` world units on `go`.
engine::SpriteRenderer* Paint(engine::GameObject* go, Shape shape, engine::Vector2 size, engine::Color color,
                              const char* layer, int order = 0);

// A sky from `top` to `bottom` over the world rect `area`.
engine::GameObject* Sky(engine::Transform* parent, engine::Rect area, engine::Color top, engine::Color bottom);
engine::GameObject* Sun(engine::Transform* parent, engine::Vector3 at, float radius);
engine::GameObject* Cloud(engine::Transform* parent, engine::Vector3 at, float scale);
engine::GameObject* Tree(engine::Transform* parent, engine::Vector3 at, float scale);
// The school's front, centred on `at` (its foot), `width` x `height` world units, with `floors` rows
// of windows and a door.
engine::GameObject* SchoolFront(engine::Transform* parent, engine::Vector3 at, float width, float height, int floors);

struct FigureLook {
    engine::Color body{0.25f, 0.68f, 0.72f, 1};
    engine::Color hair{0.3f, 0.2f, 0.15f, 1};
    engine::Color skin{0.98f, 0.82f, 0.68f, 1};
    float height = 3.2f;     // world units, feet to the top of the head
    bool longHair = false;
};
// A figure standing with its feet at `feet`, facing right (1) or left (-1): a root object of x scale
// exactly ±1, so the walkers can turn it, with the body parts below it.
engine::GameObject* Figure(const std::string& name, engine::Transform* parent, engine::Vector3 feet,
                           const FigureLook& look, float facing);

// A person crossing a front-end scene: with the art, a puppet of `puppet` on a child "nguoi" as
// tall as `figure.height` that strides in `walkState` while the person moves and stands still
// otherwise; without it, the plain figure of `figure`. Either way the root `name` stands with its
// feet at `feet`, its x scale the ±1 of its facing, so the scene's walking code is the same for
// both. `depth` sorts people who cross: a higher depth draws in front (a lane nearer the viewer).
struct PersonLook {
    FigureLook figure;
    PuppetLook puppet;
    const char* walkState = "dinhanh";
};
engine::GameObject* Person(const std::string& name, engine::Transform* parent, engine::Vector3 feet,
                           const PersonLook& look, float facing, int depth = 0);

}  // namespace game::scenery
