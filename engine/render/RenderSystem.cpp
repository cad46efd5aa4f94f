#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Capture.h"
#include "engine/render/PaintTarget.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

namespace engine {

void RenderSystem::SetCanvasHook(std::function<void()> draw) { canvasHook_ = std::move(draw); }
void RenderSystem::SetGuiHook(std::function<void()> afterOnGUI) { guiHook_ = std::move(afterOnGUI); }

int RenderSystem::AddOverlayHook(std::function<void()> draw) {
    int id = nextOverlayId_++;
    overlayHooks_.emplace_back(id, std::move(draw));
    return id;
}

void RenderSystem::RemoveOverlayHook(int id) {
    std::erase_if(overlayHooks_, [id](auto& h) { return h.first == id; });
}

void RenderSystem::ClearHooks() {
    canvasHook_ = nullptr;
    guiHook_ = nullptr;
    overlayHooks_.clear();
}

namespace {
bool LiveCamera(const Camera* c) { return c->alive() && c->enabled() && c->gameObject().activeInHierarchy(); }

bool SeenBy(const Renderer& r, const std::vector<Rect>& views, Rect& b) {
    if (views.empty() || !r.alive() || !r.enabled() || !r.gameObject().activeInHierarchy()) return false;
    b = r.bounds();
    if (b.width <= 0 || b.height <= 0) return false;
    for (const Rect& v : views)
        if (b.Overlaps(v)) return true;
    return false;
}
}  // namespace

bool RenderSystem::SeenNow(const Renderer& renderer) {
    std::vector<Rect> views;
    for (Camera* c : Camera::all())
        if (LiveCamera(c)) views.push_back(c->WorldView());
    Rect b{};
    return SeenBy(renderer, views, b);
}

void RenderSystem::Cull(bool all) {
    cameras_.clear();
    for (Camera* c : Camera::all())
        if (LiveCamera(c)) cameras_.push_back(c);
    std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    views_.clear();
    for (Camera* c : cameras_) views_.push_back(c->WorldView());

    struct Change {
        Ref<GameObject> object;
        bool visible;
    };
    std::vector<Change> changes;
    visible_.clear();
    const auto& renderers = Renderer::all();
    const std::pair<uint64_t, uint64_t> key{World::hierarchyVersion(), Renderer::changes_};
    if (!all && key != watchedKey_) {
        watchedKey_ = key;
        watched_.clear();
        for (std::size_t i = 0; i < renderers.size(); ++i)
            if (renderers[i]->asked_ || (renderers[i]->alive() && renderers[i]->gameObject().listensForVisibility()))
                watched_.push_back(i);
    }
    if (all && key != liveKey_) {
        // Only an activation, a new renderer or a lost one can add to this list, and each moves the
        // key. Those still marked visible stay in it until a pass has cleared them.
        liveKey_ = key;
        live_.clear();
        for (std::size_t i = 0; i < renderers.size(); ++i)
            if (renderers[i]->visible_ || (renderers[i]->alive() && renderers[i]->gameObject().activeInHierarchy()))
                live_.push_back(i);
    }
    const std::vector<std::size_t>& walked = all ? live_ : watched_;
    // Renderers and their objects lie scattered, and drawing has just pushed them out of the cache,
    // so each is fetched a few renderers ahead of its turn: the renderer, then its object.
    constexpr std::size_t kAhead = 4;
    auto fetch = [](const void* p, std::size_t bytes) {
        for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(static_cast<const char*>(p) + at);
    };
    for (std::size_t k = 0; k < std::min(walked.size(), 2 * kAhead); ++k) fetch(renderers[walked[k]], sizeof(SpriteRenderer));
    for (std::size_t k = 0; k < walked.size(); ++k) {
        const std::size_t i = walked[k];
        if (k + 2 * kAhead < walked.size()) fetch(renderers[walked[k + 2 * kAhead]], sizeof(SpriteRenderer));
        if (k + kAhead < walked.size()) fetch(&renderers[walked[k + kAhead]]->gameObject(), sizeof(GameObject));
        Renderer* r = renderers[i];
        const bool active = r->alive() && r->gameObject().activeInHierarchy();
        Rect b{};
        const bool seen = SeenBy(*r, views_, b);
        if (seen) visible_.push_back({r, b, 0, 0, 0, i});  // sort keys are filled only when drawing
        if (seen != r->visible_) {
            r->visible_ = seen;
            // An inactive object hears nothing; it is told again once it is active and seen.
            if (active) changes.push_back({Ref<GameObject>(&r->gameObject()), seen});
        }
    }
    // Sent after the pass, since a handler may add or destroy renderers.
    for (Change& c : changes) {
        if (!c.object) continue;
        c.object->ForEachBehaviour([&](Behaviour& b) {
            if (!b.enabled()) return;
            if (c.visible) b.OnBecameVisible();
            else b.OnBecameInvisible();
        });
    }
}

namespace {

const Sprite kPlain{};  // no texture: DrawSprite fills the rect with the colour

void DrawSpriteRenderer(const SpriteRenderer& s, const Camera& camera, float pixelsPerUnit) {
    const Sprite* sprite = s.sprite ? s.sprite.get() : &kPlain;
    Vector2 size = s.sprite ? s.sprite->size : s.size;
    Vector2 pivot = s.sprite ? s.sprite->pivot : Vector2{0.5f, 0.5f};
    Affine2 m = s.transform().WorldMatrix();
    float cx = (0.5f - pivot.x) * size.x, cy = (0.5f - pivot.y) * size.y;
    if (s.flipX) cx = -cx;
    Vector3 centre = m.Apply({cx, cy, 0});

    // The world axes of the object give its drawn size, turn and mirroring exactly.
    float lenX = std::sqrt(m.a * m.a + m.b * m.b), lenY = std::sqrt(m.c * m.c + m.d * m.d);
    if (lenX <= 0 || lenY <= 0) return;
    // Most sprites are unturned; atan2 of a zero b is 0 or a half turn, so it is skipped then.
    float degrees = m.b == 0 ? (m.a < 0 ? 180.f : 0.f) : std::atan2(m.b, m.a) * 180.f / std::numbers::pi_v<float>;
    bool flipX = s.flipX, flipY = (m.a * m.d - m.b * m.c) < 0;
    // A half turn with both flips is the same picture; keep the turn small so plain mirrors
    // take the renderer's unrotated path.
    if (std::abs(degrees) > 90) {
        degrees -= degrees > 0 ? 180.f : -180.f;
        flipX = !flipX;
        flipY = !flipY;
    }
    if (std::abs(degrees) < 0.01f) degrees = 0;

    Vector3 sp = camera.WorldToScreenPoint(centre);
    float w = lenX * size.x * pixelsPerUnit, h = lenY * size.y * pixelsPerUnit;
    Painter::DrawSprite(*sprite, {sp.x - w / 2, sp.y - h / 2, w, h}, s.color, flipX, flipY, degrees);
}

void DrawLineRenderer(const LineRenderer& line, const Camera& camera, float pixelsPerUnit) {
    const auto& pts = line.points;
    if (pts.size() < 2) return;
    float total = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) total += (pts[i].xy() - pts[i - 1].xy()).magnitude();
    if (total <= 0) return;
    std::vector<Vector2> px;
    std::vector<float> widths;
    std::vector<Color> colors;
    float along = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i > 0) along += (pts[i].xy() - pts[i - 1].xy()).magnitude();
        float t = along / total;
        px.push_back(camera.WorldToScreenPoint(pts[i]).xy());
        widths.push_back(Mathf::Lerp(line.startWidth, line.endWidth, t) * pixelsPerUnit);
        colors.push_back(Color::Lerp(line.startColor, line.endColor, t));
    }
    Painter::DrawPolyline(px, widths, colors);
}

// Through the painter's one text path, so world and canvas texts share the glyph cache. Not turned
// and never mirrored: a label on a flipped character still reads.
void DrawTextRenderer(const TextRenderer& t, const Camera& camera, float pixelsPerUnit) {
    if (t.text.empty()) return;
    const Vector2 k = t.worldScale();
    if (k.x <= 0 || k.y <= 0) return;
    const Vector3 sp = camera.WorldToScreenPoint(t.transform().position());
    const float w = t.size.x * k.x * pixelsPerUnit, h = t.size.y * k.y * pixelsPerUnit;
    Painter::DrawText(t.text, {sp.x - w / 2, sp.y - h / 2, w, h}, t.fontSize * k.y * pixelsPerUnit, t.color, t.alignment,
                      t.richText, t.outline);
}

}  // namespace

void RenderSystem::DrawCamera(const Camera& camera) {
    PaintDevice* device = PaintTarget::device();
    Rect px = camera.PixelRect();
    if (px.width <= 0 || px.height <= 0) return;
    Painter::PushClip(px);
    if (camera.clearBackground) {
        Color bg = camera.backgroundColor;
        bg.a = 1;
        device->FillRect({px.x, static_cast<float>(device->height()) - px.yMax(), px.width, px.height}, bg, true);
    }
    Rect view = camera.WorldView();
    sorted_.clear();
    for (const Item& it : visible_)
        if (it.bounds.Overlaps(view)) sorted_.push_back(&it);
    // Layer, then order, then the farther (higher z) first.
    std::sort(sorted_.begin(), sorted_.end(), [](const Item* a, const Item* b) {
        if (a->layer != b->layer) return a->layer < b->layer;
        if (a->order != b->order) return a->order < b->order;
        if (a->z != b->z) return a->z > b->z;
        return a->index < b->index;
    });
    const float pixelsPerUnit = px.height / (2 * std::max(1e-6f, camera.orthographicSize));
    for (const Item* it : sorted_) {
        switch (it->renderer->kind_) {
            case Renderer::Kind::Sprite:
                DrawSpriteRenderer(static_cast<const SpriteRenderer&>(*it->renderer), camera, pixelsPerUnit);
                break;
            case Renderer::Kind::Line:
                DrawLineRenderer(static_cast<const LineRenderer&>(*it->renderer), camera, pixelsPerUnit);
                break;
            case Renderer::Kind::Text:
                DrawTextRenderer(static_cast<const TextRenderer&>(*it->renderer), camera, pixelsPerUnit);
                break;
            case Renderer::Kind::Other:
                break;
        }
    }
    Painter::PopClip();
}

void RenderSystem::DrawFrame() {
    PaintTarget::BeginFrame(Color::Black());
    // The first frame drawn of a scene decides what the device keeps: the last scene's images go.
    const Scene scene = SceneManager::GetActiveScene();
    if (drawnScene_.first != scene.buildIndex || drawnScene_.second != scene.name) {
        drawnScene_ = {scene.buildIndex, scene.name};
        PaintTarget::ReleaseUnusedAfterThisFrame();
    }
    for (Item& it : visible_) {
        it.layer = SortingLayerIndex(it.renderer->sortingLayerName);
        it.order = it.renderer->sortingOrder;
        it.z = it.renderer->transform().position().z;
    }
    for (Camera* c : cameras_) DrawCamera(*c);
    if (canvasHook_) canvasHook_();
}

void RenderSystem::Render() {
    drewThisFrame_ = PaintTarget::device() && (PaintTarget::drawsEveryFrame() || Capture::Pending());
    Cull(drewThisFrame_);
    if (drewThisFrame_) DrawFrame();
    Frame::DispatchOnGUI();  // labels drawn only when the frame is open
    if (!drewThisFrame_) return;
    if (guiHook_) guiHook_();
    for (auto& [id, draw] : std::vector(overlayHooks_)) draw();
    PaintTarget::EndFrame();
}

void RenderSystem::EndOfFrame() {
    if (!Capture::Pending()) return;
    if (!drewThisFrame_ && PaintTarget::device()) {
        // Asked for after the render step: draw it now, all but the OnGUI pass.
        Cull(true);
        DrawFrame();
        if (guiHook_) guiHook_();
        for (auto& [id, draw] : std::vector(overlayHooks_)) draw();
        PaintTarget::EndFrame();
        drewThisFrame_ = true;
    }
    Capture::Serve();
}

}  // namespace engine
