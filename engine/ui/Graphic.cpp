/*
 * Keeps a shared list of the live Graphic objects and paints the two basic kinds, images and text.
 * An image first settles its box, then draws it whole, as a pie or as a straight cut, using a
 * sprite if it has one and a flat colour otherwise. Text turns its font size into pixels and
 * leaves alignment to Painter.
 */
#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/render/Painter.h"
#include "engine/ui/ImageFill.h"
#include "engine/ui/UI.h"

namespace engine {

Graphic::Graphic() {
    receivesFrameCalls_ = false;
    graphics_.push_back(this);
}

// The list holds raw pointers, so an object left in it would dangle for whoever reads all().
Graphic::~Graphic() { std::erase(graphics_, this); }

RectTransform* Graphic::rect() const { return GetComponent<RectTransform>(); }

const std::vector<Graphic*>& Graphic::all() { return graphics_; }

void Graphic::Paint(Rect, float) const {}

namespace {

// The largest rect of the sprite's shape that fits the box, centred.
Rect FitAspect(Rect box, const Sprite& sprite) {
    float sw = sprite.region.width > 0 ? sprite.region.width : sprite.size.x;
    float sh = sprite.region.height > 0 ? sprite.region.height : sprite.size.y;
    if (sw <= 0 || sh <= 0 || box.width <= 0 || box.height <= 0) return box;
    // The tighter axis decides: a 100x50 sprite in a 200x200 box gets k = min(2, 4) = 2, so it is
    // drawn 200x100 with 50 free above and below.
    float k = std::min(box.width / sw, box.height / sh);
    float w = sw * k, h = sh * k;
    return {box.x + (box.width - w) / 2, box.y + (box.height - h) / 2, w, h};
}

}  // namespace

void Image::Paint(Rect screen, float) const {
    if (color.a <= 0) return;
    const Rect box = preserveAspect && sprite ? FitAspect(screen, *sprite) : screen;
    if (box.width <= 0 || box.height <= 0) return;
    // An amount of 1 or more takes the whole-image path whatever the method, and None ignores the
    // amount.
    const bool filling = fillMethod != FillMethod::None && fillAmount < 1;
    if (filling && fillAmount <= 0) return;
    if (!filling) {
        if (sprite) Painter::DrawSprite(*sprite, box, color);
        else Painter::FillRect(box, color);
        return;
    }
    if (fillMethod == FillMethod::Radial360) {
        std::vector<Vector2> tris = RadialFillTriangles(box, fillAmount, fillClockwise);
        if (!sprite) {
            Painter::FillTriangles(tris, color);
            return;
        }
        std::vector<Vector2> uv;
        uv.reserve(tris.size());
        // Fractions of the whole box, not of the pie, so the sprite is cut instead of squeezed.
        for (Vector2 p : tris) uv.push_back({(p.x - box.x) / box.width, (p.y - box.y) / box.height});
        Painter::DrawSpriteTriangles(*sprite, tris, uv, color);
        return;
    }
    const bool vertical = fillMethod == FillMethod::Vertical;
    Rect part = LinearFillRect(box, fillAmount, vertical);
    if (sprite) Painter::DrawSprite(*sprite, part, color, false, false, 0, LinearFillSource(fillAmount, vertical));
    else Painter::FillRect(part, color);
}

void Text::Paint(Rect screen, float pixelsPerUnit) const {
    if (text.empty() || color.a <= 0) return;
    const float size = static_cast<float>(fontSize) * pixelsPerUnit;
    if (size < 1) return;  // scaled away, as a scale-0 pop-in starts
    Painter::DrawText(text, screen, size, color, alignment, richText, outline);
    // The font has one weight, so bold is the same glyphs again a little to the right.
    if (bold) {
        // One pixel at size 24, two at 48, and at least one for small text.
        const float shift = std::max(1.f, std::round(size / 24));
        Painter::DrawText(text, {screen.x + shift, screen.y, screen.width, screen.height}, size, color, alignment, richText);
    }
}

}  // namespace engine
