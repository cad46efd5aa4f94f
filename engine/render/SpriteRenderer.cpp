/*
 * Keeps the list of live renderers and works out the world-space boxes that culling tests.
 * Renderers enter the list when constructed and leave it when destroyed, and each change raises a
 * shared counter. Sprite and line bounds both go through BoundsOf, which boxes their world points.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <array>

#include "engine/object/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

int SortingLayerIndex(const std::string& layerName) {
    static const std::array<const char*, 7> kLayers = {"Background", "Default", "1", "2", "3", "4", "Foreground"};
    for (std::size_t i = 0; i < kLayers.size(); ++i)
        if (layerName == kLayers[i]) return static_cast<int>(i);
    return 1;  // an unknown name draws with "Default", as a missing layer does in an editor
}

Renderer::Renderer() {
    receivesFrameCalls_ = false;  // the render step walks renderers itself
    renderers_.push_back(this);
    ++changes_;
}

Renderer::~Renderer() {
    // Keeps the order of the others, since registration order breaks drawing ties.
    std::erase(renderers_, this);
    ++changes_;
}

const std::vector<Renderer*>& Renderer::all() { return renderers_; }

bool Renderer::isVisible() const {
    if (!asked_) {
        asked_ = true;
        ++changes_;
        // An object that listens is culled every frame, so its stored value is already kept up to
        // date.
        if (!gameObject().listensForVisibility()) visible_ = RenderSystem::SeenNow(*this);
    }
    return visible_;
}

namespace {
Rect BoundsOf(const Vector3* points, std::size_t n) {
    // No points give a zero rect, before points[0] is read.
    if (n == 0) return {};
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (std::size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, points[i].x);
        x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y);
        y1 = std::max(y1, points[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

std::array<Vector3, 4> SpriteRenderer::WorldCorners() const {
    Vector2 sz = sprite ? sprite->size : size;
    Vector2 pivot = sprite ? sprite->pivot : Vector2{0.5f, 0.5f};
    float left = -pivot.x * sz.x, right = (1 - pivot.x) * sz.x;
    // With pivot 0.25 and width 2, the edges -0.5 and 1.5 become -1.5 and 0.5; the swap keeps left
    // below right.
    if (flipX) {  // mirrored about the pivot, so the bounds follow the drawn image
        left = -left;
        right = -right;
        std::swap(left, right);
    }
    float bottom = -pivot.y * sz.y, top = (1 - pivot.y) * sz.y;
    Affine2 m = transform().WorldMatrix();
    return {m.Apply({left, bottom, 0}), m.Apply({right, bottom, 0}), m.Apply({right, top, 0}), m.Apply({left, top, 0})};
}

Rect SpriteRenderer::bounds() const {
    auto c = WorldCorners();
    return BoundsOf(c.data(), c.size());
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    // Never grows the line; SetPositionCount must make room first.
    if (index < 0 || index >= positionCount()) return;
    points[static_cast<std::size_t>(index)] = p;
}

Rect LineRenderer::bounds() const {
    Rect r = BoundsOf(points.data(), points.size());
    if (points.empty()) return r;
    // Pads by half the wider end: points (0,0) and (4,0) with widths 0.1 and 0.5 give a box from
    // (-0.25,-0.25), 4.5 by 0.5.
    float half = std::max(startWidth, endWidth) * 0.5f;
    return {r.x - half, r.y - half, r.width + 2 * half, r.height + 2 * half};
}

}  // namespace engine
