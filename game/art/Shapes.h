#pragma once
#include <memory>

#include "engine/base/Math.h"
#include "engine/render/Sprite.h"

namespace game::art {

// Soft-edged white shapes drawn in code, for the renderer's or the image's colour to tint. Each
// is made once per size and kept. `world` is the size a sprite renderer draws it at (world units);
// UI images stretch sprites to their rect, so a UI shape is asked for at its rect's proportions.

// A rectangle of w x h pixels with corners of radius r pixels.
std::shared_ptr<engine::Sprite> RoundedRect(int w, int h, int r, engine::Vector2 world = {1, 1});
std::shared_ptr<engine::Sprite> Circle(int diameter, engine::Vector2 world = {1, 1});
std::shared_ptr<engine::Sprite> Heart(int size, engine::Vector2 world = {1, 1});
std::shared_ptr<engine::Sprite> Star(int size, engine::Vector2 world = {1, 1});
// A crown: a band with three points, each tipped with a ball.
std::shared_ptr<engine::Sprite> Crown(int size, engine::Vector2 world = {1, 1});
// A pointing hand (finger up), for hints.
std::shared_ptr<engine::Sprite> Hand(int size, engine::Vector2 world = {1, 1});
// An opaque top-to-bottom blend of two colours, for skies and panels.
std::shared_ptr<engine::Sprite> Gradient(engine::Color top, engine::Color bottom, engine::Vector2 world = {1, 1});

}  // namespace game::art
