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
    // `source` is a sub-rect of the sprite's region in 0..1 from its bottom-left (for fills), drawn
    // into `px`; flips mirror inside `px`; rotation is counter-clockwise about the centre of `px`.
    // A sprite with no texture fills `px` with the tint.
    static void DrawSprite(const Sprite& sprite, Rect px, Color tint, bool flipX = false, bool flipY = false,
                           float rotationDegrees = 0, Rect source = {0, 0, 1, 1});
    // Connected segments through `px` with mitred joins; `widths` and `colors` give one value a point.
    static void DrawPolyline(const std::vector<Vector2>& px, const std::vector<float>& widths,
                             const std::vector<Color>& colors);
    // Textured triangles, 3 points each; `uv` (one per point) is in 0..1 of the sprite's region from
    // its bottom-left. For shapes DrawSprite cannot make, such as radial fills.
    static void DrawSpriteTriangles(const Sprite& sprite, const std::vector<Vector2>& px,
                                    const std::vector<Vector2>& uv, Color tint);
    // Clips every later call to `px` (intersected with the clip already in force) until PopClip.
    static void PushClip(Rect px);
    static void PopClip();
    // UTF-8 text; `box` is where it is aligned, lines break at '\n' only. Supports
    // "<color=#RRGGBB>..</color>" when rich (see RichText.h). An outline with alpha > 0 is drawn
    // around the glyphs. Sizes are rounded to whole pixels.
    static void DrawText(const std::string& text, Rect box, float pixelSize, Color color, TextAnchor anchor,
                         bool rich = false, Color outline = Color::Clear());
    // The width of the widest line and the height of all lines, in pixels.
    static Vector2 MeasureText(const std::string& text, float pixelSize, bool rich = false);
};

}  // namespace engine
