/*
 * Measures the screen as a ViewShape and passes it to `arrange`, again only when the width or
 * height differs from the last one applied.
 */
#include "game/frontend/ViewLayout.h"

#include <algorithm>

#include "engine/render/Screen.h"

namespace game {

ViewShape ViewShape::Current() {
    ViewShape v;
    // Raising both sides to at least 1 avoids a division by zero; 1920x1080 gives a canvas 1280
    // wide.
    v.aspect = static_cast<float>(std::max(1, engine::Screen::width)) / static_cast<float>(std::max(1, engine::Screen::height));
    v.canvasWidth = 720 * v.aspect;
    v.halfWidth = 10 * v.aspect;
    v.tall = v.aspect < 1;
    return v;
}

void ViewLayout::Start() { Apply(); }

void ViewLayout::Update() {
    if (engine::Screen::width != width_ || engine::Screen::height != height_) Apply();
}

void ViewLayout::Apply() {
    width_ = engine::Screen::width;
    height_ = engine::Screen::height;
    if (arrange) arrange(ViewShape::Current());
}

}  // namespace game
