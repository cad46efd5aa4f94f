/*
 * Builds the set pieces of the front-end scenes from small child objects carrying flat shapes. A
 * builder makes a root with Piece and hangs parts below it, coloured through Paint, which picks a
 * texture by shape; Sky sets up its own renderer for a gradient. Sorting orders decide what covers
 * what, so the numbers inside one builder belong together. Person chooses between an animated
 * puppet and the plain Figure by whether the art loads, and both have the same kind of root, so
 * walking code need not tell them apart.
 */
#include "game/scenes/Scenery.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/art/Shapes.h"
#include "game/art/Art.h"
#include "game/art/WalkPose.h"

namespace game::scenery {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {
// Texture pixels per world unit for the soft shapes; enough for a 1280x720 view (36 px a unit).
constexpr float kPixelsPerUnit = 40;

int Pixels(float world) { return std::clamp(static_cast<int>(std::lround(world * kPixelsPerUnit)), 4, 320); }

// Alpha is left alone, so shading never changes transparency. A factor above 1 brightens, and
// nothing clamps the result: 1.1 takes a leaf's green from 0.62 to 0.682.
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The puppet stands 4 units tall at scale 1.
constexpr float kPuppetHeight = 4;
// The ground one stride cycle covers in a second at full size: two steps, each as long as the
// swing of the legs reaches (the puppet's leg is 1.42 units).
float StridePace(const std::string& state) {
    // Person scales these by height / 4, so a 3-unit walker in "dinhanh" gets 4.1 * 3 / 4 = 3.075.
    // A state without its own line strides at 1.6.
    if (state == "dinhanh") return 4.1f;
    if (state == "chay") return 8.3f;
    if (state == "cogiao") return 3.4f;
    if (state == "dichuyen") return 2.3f;
    return 1.6f;  // "dicham", "thaygiao"
}
// Walkers that cross keep their depth apart: a puppet uses some sixty orders above its body's.
constexpr int kOrdersPerDepth = 100;

void FigureParts(Transform* t, const FigureLook& look) {
    const float h = look.height;
    const float head = h * 0.3f;
    // Legs, body, arms, head, hair; the nose shows which way the figure faces.
    Paint(Piece(t, "chan", {0, h * 0.14f, 0}), Shape::Round, {h * 0.22f, h * 0.3f}, {0.2f, 0.22f, 0.35f, 1}, "1", 0);
    Paint(Piece(t, "than", {0, h * 0.42f, 0}), Shape::Round, {h * 0.34f, h * 0.4f}, look.body, "1", 1);
    Paint(Piece(t, "tay", {h * 0.05f, h * 0.42f, 0}), Shape::Round, {h * 0.1f, h * 0.3f}, Shade(look.body, 0.8f), "1", 2);
    if (look.longHair)
        Paint(Piece(t, "toc_dai", {-h * 0.03f, h * 0.7f, 0}), Shape::Round, {head * 1.05f, head * 1.15f}, look.hair, "1", 2);
    // A darker rim keeps the face readable against a wall of much the same colour.
    Paint(Piece(t, "vien_dau", {0, h * 0.82f, 0}), Shape::Circle, {head * 1.14f, head * 1.14f}, Shade(look.skin, 0.62f),
          "1", 2);
    // Order 3 hides all of the rim at 2 but a thin ring, 7% of the head's width on each side.
    Paint(Piece(t, "dau", {0, h * 0.82f, 0}), Shape::Circle, {head, head}, look.skin, "1", 3);
    Paint(Piece(t, "toc", {-h * 0.02f, h * 0.9f, 0}), Shape::Round, {head * 1.02f, head * 0.5f}, look.hair, "1", 4);
    // Set towards +x, so the figure faces right until its root is mirrored.
    Paint(Piece(t, "mat", {head * 0.25f, h * 0.83f, 0}), Shape::Circle, {head * 0.14f, head * 0.14f},
          {0.15f, 0.1f, 0.15f, 1}, "1", 5);
}
}  // namespace

GameObject* Piece(Transform* parent, const std::string& name, Vector3 local) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().localPosition = local;
    return go;
}

engine::SpriteRenderer* Paint(GameObject* go, Shape shape, Vector2 size, Color color, const char* layer, int order) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->size = size;
    r->color = color;
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    const int w = Pixels(size.x), h = Pixels(size.y);
    switch (shape) {
        case Shape::Box: break;  // a plain rectangle needs no texture
        // The corner is a quarter of the shorter side: 1.7 by 1.9 units make 68 by 76 pixels and a
        // corner of 17.
        case Shape::Round: r->sprite = art::RoundedRect(w, h, std::min(w, h) / 4, size); break;
        // These shapes take one pixel size, from the longer side, while the renderer keeps both
        // lengths. A circle of 4.5 by 1.6 is made at 180 pixels and shows as a flat ellipse; the
        // shadows rely on this.
        case Shape::Circle: r->sprite = art::Circle(std::max(w, h), size); break;
        case Shape::Heart: r->sprite = art::Heart(std::max(w, h), size); break;
        case Shape::Star: r->sprite = art::Star(std::max(w, h), size); break;
    }
    return r;
}

GameObject* Sky(Transform* parent, engine::Rect area, Color top, Color bottom) {
    // The rect is given by its corner but the sprite sits by its centre: corner (-24, -10) with
    // size 48 by 20 lands at (0, 0).
    GameObject* sky = Piece(parent, "bautroi", {area.x + area.width / 2, area.y + area.height / 2, 5});
    auto* r = sky->AddComponent<engine::SpriteRenderer>();
    r->sprite = art::Gradient(top, bottom, {area.width, area.height});
    r->size = {area.width, area.height};
    r->sortingLayerName = "Background";
    r->sortingOrder = -10;
    return sky;
}

GameObject* Sun(Transform* parent, Vector3 at, float radius) {
    GameObject* sun = Piece(parent, "mattroi", at);
    Paint(Piece(&sun->transform(), "quang"), Shape::Circle, {radius * 3.2f, radius * 3.2f}, {1, 0.95f, 0.7f, 0.25f},
          "Background", -9);
    Paint(sun, Shape::Circle, {radius * 2, radius * 2}, {1, 0.9f, 0.45f, 1}, "Background", -8);
    return sun;
}

GameObject* Cloud(Transform* parent, Vector3 at, float scale) {
    GameObject* cloud = Piece(parent, "may", at);
    const Color white{1, 1, 1, 0.92f};
    const struct { float x, y, r; } puffs[] = {{-1.4f, 0, 0.9f}, {0, 0.35f, 1.2f}, {1.3f, 0, 0.85f}, {0.4f, -0.2f, 0.9f}};
    // Offsets and radii scale together, so the puffs overlap equally at any size.
    for (const auto& p : puffs)
        Paint(Piece(&cloud->transform(), "bong", {p.x * scale, p.y * scale, 0}), Shape::Circle,
              {p.r * 2 * scale, p.r * 2 * scale}, white, "Background", -7);
    return cloud;
}

GameObject* Tree(Transform* parent, Vector3 at, float scale) {
    GameObject* tree = Piece(parent, "cay", at);
    Transform* t = &tree->transform();
    // Half of 2.4 is 1.2, so the trunk's foot rests on the tree's origin. The middle ball of
    // leaves reaches down to 1.9 and hides the trunk's top.
    Paint(Piece(t, "than", {0, 1.2f * scale, 0}), Shape::Round, {0.7f * scale, 2.4f * scale}, {0.5f, 0.33f, 0.2f, 1},
          "Background", 2);
    const Color leaf{0.3f, 0.62f, 0.3f, 1};
    Paint(Piece(t, "la_1", {0, 3.6f * scale, 0}), Shape::Circle, {3.4f * scale, 3.4f * scale}, leaf, "Background", 3);
    Paint(Piece(t, "la_2", {-1.1f * scale, 2.8f * scale, 0}), Shape::Circle, {2.4f * scale, 2.4f * scale},
          Shade(leaf, 0.9f), "Background", 3);
    Paint(Piece(t, "la_3", {1.1f * scale, 2.9f * scale, 0}), Shape::Circle, {2.4f * scale, 2.4f * scale},
          Shade(leaf, 1.1f), "Background", 3);
    return tree;
}

GameObject* SchoolFront(Transform* parent, Vector3 at, float width, float height, int floors) {
    GameObject* school = Piece(parent, "truonghoc", at);
    Transform* t = &school->transform();
    const Color wall{0.96f, 0.84f, 0.66f, 1};
    Paint(Piece(t, "tuong", {0, height / 2, 0}), Shape::Box, {width, height}, wall, "Background", 0);
    // The roof overhangs a little; a clock sits in the gable.
    Paint(Piece(t, "mai", {0, height + 0.5f, 0}), Shape::Round, {width + 1.2f, 1.4f}, {0.75f, 0.3f, 0.28f, 1},
          "Background", 1);
    Paint(Piece(t, "dau_hoi", {0, height + 1.6f, 0}), Shape::Round, {width * 0.3f, 2.2f}, {0.75f, 0.3f, 0.28f, 1},
          "Background", 1);
    Paint(Piece(t, "dongho", {0, height + 1.7f, 0}), Shape::Circle, {1.5f, 1.5f}, {1, 1, 0.95f, 1}, "Background", 2);
    Paint(Piece(t, "kim", {0.15f, height + 1.85f, 0}), Shape::Box, {0.35f, 0.1f}, {0.2f, 0.15f, 0.2f, 1}, "Background", 3);
    Paint(Piece(t, "kim_dai", {0, height + 1.95f, 0}), Shape::Box, {0.08f, 0.5f}, {0.2f, 0.15f, 0.2f, 1}, "Background", 3);
    const float floorHeight = height / static_cast<float>(floors);
    // A width of 30 truncates to 9 columns, 3.33 apart. The minimum of two leaves a narrow front
    // one ground-floor window beside its door. Windows keep a fixed height of 1.9, so floors lower
    // than that would make the rows overlap.
    const int columns = std::max(2, static_cast<int>(width / 3.2f));
    const float spacing = width / static_cast<float>(columns);
    for (int f = 0; f < floors; ++f) {
        const float y = floorHeight * (static_cast<float>(f) + 0.55f);
        // A ledge between floors reads as storeys from afar.
        if (f > 0)
            Paint(Piece(t, "go", {0, floorHeight * static_cast<float>(f), 0}), Shape::Box, {width, 0.25f},
                  Shade(wall, 0.82f), "Background", 1);
        for (int c = 0; c < columns; ++c) {
            const float x = -width / 2 + spacing * (static_cast<float>(c) + 0.5f);
            if (f == 0 && c == columns / 2) continue;  // the door's place
            GameObject* window = Piece(t, "cuaso", {x, y, 0});
            Paint(window, Shape::Round, {1.7f, 1.9f}, {0.55f, 0.78f, 0.95f, 1}, "Background", 2);
            Paint(Piece(&window->transform(), "khung", {0, 0, 0}), Shape::Box, {0.12f, 1.9f}, {1, 1, 1, 0.8f},
                  "Background", 3);
        }
    }
    // This repeats the window formula for the column the loop skipped, so the two must change
    // together. With 9 columns the door falls at x 0; an even count puts it half a spacing right
    // of centre.
    const float doorX = -width / 2 + spacing * (static_cast<float>(columns / 2) + 0.5f);
    Paint(Piece(t, "cua", {doorX, 1.3f, 0}), Shape::Round, {2.4f, 2.8f}, {0.55f, 0.33f, 0.2f, 1}, "Background", 2);
    Paint(Piece(t, "bac", {doorX, 0.1f, 0}), Shape::Box, {3.4f, 0.3f}, Shade(wall, 0.7f), "Background", 3);
    return school;
}

GameObject* Figure(const std::string& name, Transform* parent, Vector3 feet, const FigureLook& look, float facing) {
    GameObject* root = Piece(parent, name, feet);
    // Only exactly -1 mirrors; any other facing, 0 included, gives 1, which keeps the scale at ±1.
    root->transform().localScale = {facing == -1 ? -1.f : 1.f, 1, 1};
    FigureParts(&root->transform(), look);
    const float h = look.height;
    Paint(Piece(&root->transform(), "bong", {0, 0, 0}), Shape::Circle, {h * 0.4f, h * 0.08f}, {0, 0, 0, 0.25f},
          "Default", -1);
    return root;
}

GameObject* Person(const std::string& name, Transform* parent, Vector3 feet, const PersonLook& look, float facing,
                   int depth) {
    // Tested before Person creates its root, so the fallback leaves no second root behind.
    if (!LoadArt()) return Figure(name, parent, feet, look.figure, facing);
    GameObject* root = Piece(parent, name, feet);
    root->transform().localScale = {facing == -1 ? -1.f : 1.f, 1, 1};
    const float h = look.figure.height;
    // The body's box stands on the feet; the puppet fills it and draws in its place.
    GameObject* body = Piece(&root->transform(), "nguoi", {0, h / 2, 0});
    // Depth 2 starts at order 200, and a puppet's sixty or so orders end well before the next
    // lane's 300.
    Paint(body, Shape::Box, {h * 0.45f, h}, Color::White(), "1", depth * kOrdersPerDepth);
    auto* anim = body->AddComponent<engine::Animator>();
    // The same state name goes to the Animator, the puppet and WalkPose; a mismatch would leave
    // them speaking of different gaits.
    anim->AddState(look.walkState, 1, true);
    anim->AddState("dungyen", 1, true);
    AttachPuppet(body, look.puppet, look.walkState);
    auto* pose = body->AddComponent<WalkPose>();
    pose->walkState = look.walkState;
    pose->stridePace = StridePace(look.walkState) * h / kPuppetHeight;
    auto* shadow = Paint(Piece(&root->transform(), "bong", {0, 0.02f, 0}), Shape::Circle, {h * 0.42f, h * 0.1f},
                         {0, 0, 0, 0.25f}, "Default", -1);
    // With the picture in place the tint turns white, since the black meant for the plain ellipse
    // would blot out its colours.
    if (ApplySprite(shadow, sprites::kShadow)) shadow->color = {1, 1, 1, 0.8f};
    return root;
}

}  // namespace game::scenery
