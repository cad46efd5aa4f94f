#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/object/GameObject.h"

namespace engine {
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

}  // namespace game::scenery
