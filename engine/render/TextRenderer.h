#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextAnchor.h"

namespace engine {

// Text in world space: drawn by the camera pass with the sprites and sorted with them (layer,
// order, z), so it can sit on a sprite or behind one. The box is centred on the object; the
// object's scale sizes box and letters, but a mirrored object still reads left to right.
class TextRenderer : public Renderer {
public:
    TextRenderer() { kind_ = Kind::Text; }
    std::string text;                // UTF-8, lines break at '\n'
    float fontSize = 1;              // world units at scale 1
    Vector2 size{4, 1};              // the box the text is aligned in, world units at scale 1
    TextAnchor alignment = TextAnchor::MiddleCenter;
    Color color = Color::White();
    Color outline = Color::Clear();  // alpha 0: none
    bool richText = false;           // "<color=#RRGGBB>" markup; off, so outside text shows as typed
    Rect bounds() const override;    // the box in the world
    // The world scale's magnitudes along the object's own axes.
    Vector2 worldScale() const;
};

}  // namespace engine
