/*
 * Builds a demo hierarchy under one root, with pixel art computed on the spot. The texture helpers
 * fill RGBA buffers, MakeSprite gives them a world size, and AddSprite places them on a sorting
 * layer. BuildDemoScene ties these together and adds a camera, a sprite-less square and a line
 * directly. Sprites are held by shared pointers, so the three discs use one texture, as do both
 * arrows.
 */
#include "engine/render/DemoScene.h"

#include <cmath>

#include "engine/frame/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Turns its object at a steady rate, so a running demo shows that frames advance.
class Turner : public Behaviour {
public:
    float degreesPerSecond = 45;
    // Scaling by deltaTime keeps the speed independent of the frame rate: 45 per second adds up to
    // 360 in 8 seconds.
    void Update() override { transform().localRotation += degreesPerSecond * Time::deltaTime; }
};

std::shared_ptr<Sprite> MakeSprite(const char* name, std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    // The region is in texture pixels and covers the whole image, while the size is in world
    // units: 64 pixels at 16 per unit make 4 units.
    s->region = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    s->size = {texture->width / pixelsPerUnit, texture->height / pixelsPerUnit};
    // Moved last, because the lines above still read the texture's width and height.
    s->texture = std::move(texture);
    return s;
}

// A vertical gradient, opaque, so it is drawn as a plain copy.
std::shared_ptr<Texture> Backdrop() {
    const int w = 64, h = 64;
    std::vector<uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
            // Dividing by h - 1 makes t reach exactly 1 on the last row, so the colour runs from
            // (40, 90, 160) to (100, 170, 230).
            float t = static_cast<float>(y) / (h - 1);
            p[0] = static_cast<uint8_t>(40 + 60 * t);
            p[1] = static_cast<uint8_t>(90 + 80 * t);
            p[2] = static_cast<uint8_t>(160 + 70 * t);
            p[3] = 255;
        }
    return Texture::FromPixels(w, h, std::move(px));
}

// A white disc with a soft edge; the renderer's colour tints it.
std::shared_ptr<Texture> Disc() {
    const int n = 64;
    std::vector<uint8_t> px(static_cast<std::size_t>(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Distances are taken from pixel centres, hence the 0.5, which keeps the disc
            // symmetric in an even-sized image.
            float dx = x + 0.5f - n / 2.f, dy = y + 0.5f - n / 2.f;
            // This is how far the pixel lies inside the radius of 32. Clamped to 0..1 it becomes a
            // fade one pixel wide: at x 63, y 32 the edge is about 0.496, giving alpha 126, while
            // corners are negative and give 0.
            float edge = n / 2.f - std::sqrt(dx * dx + dy * dy);
            // Only alpha is written; the buffer was filled with 255, so the colour stays white
            // even where the disc is transparent.
            px[static_cast<std::size_t>((y * n + x) * 4 + 3)] = static_cast<uint8_t>(255 * std::clamp(edge, 0.f, 1.f));
        }
    return Texture::FromPixels(n, n, std::move(px));
}

// An arrow pointing right, to show mirroring.
std::shared_ptr<Texture> Arrow() {
    const int w = 64, h = 32;
    std::vector<uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool shaft = x < 40 && y >= 12 && y < 20;
            // The head narrows to the right: at x 40 the limit is 15.84, which takes in all 32
            // rows, and at x 63 it is 0.66, which leaves only rows 15 and 16.
            bool head = x >= 40 && std::abs(y - h / 2 + 0.5f) <= (w - x) * 0.66f;
            if (!shaft && !head) continue;
            auto* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = 250;
            p[1] = 220;
            p[2] = 60;
            p[3] = 255;
        }
    return Texture::FromPixels(w, h, std::move(px));
}

// The position is local to the parent. The object is returned so that the caller can adjust it
// further, as the mirrored arrow does.
GameObject* AddSprite(const char* name, Transform* parent, std::shared_ptr<Sprite> sprite, Vector3 at, Color color,
                      const char* layer, int order = 0) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().localPosition = at;
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->color = color;
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    return go;
}

}  // namespace

GameObject* BuildDemoScene() {
    // A named local, so it lasts until the function returns and the whole hierarchy is built
    // within it.
    World::BuildScope build;
    GameObject* root = GameObject::Create("Demo");

    GameObject* cam = GameObject::Create("Main Camera", &root->transform());
    // Camera::main() finds its camera by this tag.
    cam->tag = "MainCamera";
    // The camera looks down +z, so from -10 it has the sprites at z 0 and the backdrop at z 5 in
    // front of it.
    cam->transform().localPosition = {0, 0, -10};
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 10;
    camera->backgroundColor = {0.08f, 0.08f, 0.1f, 1};

    auto backdrop = MakeSprite("demo/backdrop", Backdrop(), 1.5f);  // 43 units square: wider than a 16:9 view
    auto disc = MakeSprite("demo/disc", Disc(), 16);              // 4 units across
    auto arrow = MakeSprite("demo/arrow", Arrow(), 16);

    AddSprite("Backdrop", &root->transform(), backdrop, {0, 0, 5}, Color::White(), "Background");
    AddSprite("Disc A", &root->transform(), disc, {-3, 1, 0}, {0.9f, 0.3f, 0.3f, 1}, "Default");
    AddSprite("Disc B", &root->transform(), disc, {-1.5f, 0, 0}, {0.3f, 0.8f, 0.4f, 0.85f}, "1");
    // Shares a layer with Disc A and overlaps it between x -2 and -1; order 5 against A's 0 sets
    // the two apart.
    AddSprite("Disc C", &root->transform(), disc, {0, 1, 0}, {0.3f, 0.4f, 0.9f, 1}, "Default", 5);

    GameObject* square = GameObject::Create("Turning Square", &root->transform());
    square->transform().localPosition = {6, 3, 0};
    // No sprite is assigned here, so the renderer's own size and colour describe the square.
    auto* plain = square->AddComponent<SpriteRenderer>();
    plain->size = {3, 3};
    plain->color = {0.95f, 0.6f, 0.2f, 1};
    plain->sortingLayerName = "2";
    square->AddComponent<Turner>();

    AddSprite("Arrow", &root->transform(), arrow, {6, -3, 0}, Color::White(), "2");
    GameObject* mirrored = AddSprite("Arrow Mirrored", &root->transform(), arrow, {-6, -3, 0}, Color::White(), "2");
    // The negative x scale flips the shared arrow to point left without a second texture.
    mirrored->transform().localScale = {-1, 1, 1};

    GameObject* lineObject = GameObject::Create("Line", &root->transform());
    auto* line = lineObject->AddComponent<LineRenderer>();
    // The zigzag stays within the camera's view, which reaches 10 units up and down and about 17.8
    // to each side at 16:9.
    line->points = {{-12, -7, 0}, {-6, -5, 0}, {0, -7, 0}, {6, -5, 0}, {12, -7, 0}};
    line->startWidth = 0.2f;
    line->endWidth = 0.8f;
    line->startColor = {1, 1, 1, 1};
    line->endColor = {1, 0.3f, 0.6f, 1};
    line->sortingLayerName = "3";
    return root;
}

}  // namespace engine
