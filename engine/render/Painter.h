#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class TextAnchor;

// Immediate drawing on the frame being rendered, in screen pixels with the origin at the
// bottom-left. Calls are dropped when the frame draws no pixels (headless frames nobody captures),
// so callers never need to check.
class Painter {
public:
    static bool drawing();  // pixels are produced this frame
    static void FillRect(Rect px, Color color);
    static void FillTriangles(const std::vector<Vector2>& px, Color color);  // 3 points per triangle
    // `source` is a sub-rect of the sprite's region in 0..1 (for fills); rotation about the centre.
    static void DrawSprite(const Sprite& sprite, Rect px, Color tint, bool flipX = false, bool flipY = false,
                           float rotationDegrees = 0, Rect source = {0, 0, 1, 1});
    static void DrawLine(Vector2 a, Vector2 b, float widthA, float widthB, Color ca, Color cb);
    // UTF-8 text; `box` is where it is aligned. Supports "<color=#RRGGBB>..</color>" when rich.
    static void DrawText(const std::string& text, Rect box, float pixelSize, Color color, TextAnchor anchor,
                         bool rich = false, Color outline = Color::Clear());
    static Vector2 MeasureText(const std::string& text, float pixelSize, bool rich = false);
};

}  // namespace engine
