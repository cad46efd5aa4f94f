#include "game/scenes/Building.h"

#include <string>

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/len_xuong.h"
#include "game/art/Art.h"
#include "game/scenes/Classroom.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/Scenery.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

constexpr float kFloorTop = kCorridorY - kBodySize.y / 2;  // the feet stand here

// A stair is a doorway with steps, a little taller than a character.
constexpr Vector2 kStairSize{3.6f, 6.0f};
// Nearer the camera than the character's body, so a press on a stair the character stands at
// reaches the stair; still behind the charm zones (z -0.1), which stay the first to take a press.
constexpr float kStairZ = -0.05f;

struct Palette {
    Color wall, skirting, floor;
};
// Warmer and darker as the floors go up, so a floor change reads at a glance.
constexpr Palette kPalettes[kFloorCount] = {
    {{0.93f, 0.87f, 0.74f, 1}, {0.55f, 0.4f, 0.3f, 1}, {0.62f, 0.6f, 0.58f, 1}},
    {{0.80f, 0.90f, 0.82f, 1}, {0.35f, 0.5f, 0.38f, 1}, {0.56f, 0.6f, 0.56f, 1}},
    {{0.82f, 0.85f, 0.95f, 1}, {0.35f, 0.38f, 0.6f, 1}, {0.55f, 0.56f, 0.64f, 1}},
    {{0.95f, 0.80f, 0.84f, 1}, {0.6f, 0.32f, 0.4f, 1}, {0.64f, 0.56f, 0.6f, 1}},
};

using kit::Child;

using kit::Paint;

Transform* FloorOf(GameScene& scene, int number) {
    GameObject* floor = scene.floors[static_cast<std::size_t>(number - 1)];
    return floor ? &floor->transform() : nullptr;
}

// A group object at the floor's origin, so the stairs below it keep their world placement.
Transform* Group(Transform* parent, const char* name) {
    if (Transform* existing = parent ? parent->Find(name) : nullptr) return existing;
    return &Child(parent, name)->transform();
}

}  // namespace

void BuildBuilding(GameScene& scene) {
    GameObject* building = GameObject::Create(kBuildingName);
    scene.building = building;
    for (int n = 1; n <= kFloorCount; ++n) {
        GameObject* floor = Child(&building->transform(), std::to_string(n));
        PaintCorridor(&floor->transform(), n);
        scene.floors[static_cast<std::size_t>(n - 1)] = floor;
        // The game starts on floor 1.
        if (n > 1) floor->SetActive(false);
    }
    scene.floor1 = scene.floors[0];
}

void PaintCorridor(Transform* t, int number) {
    // The drawn corridor when the art is there; plain colours otherwise.
    if (DecorateCorridor(t, number, {kCorridorMinX, kCorridorMaxX, kFloorTop})) return;
    const Palette& p = kPalettes[(number - 1) % kFloorCount];
    const float length = kCorridorMaxX - kCorridorMinX;
    // Wall and floor reach a screen's half width past each end, so the view never shows the void.
    constexpr float kOverhang = 20;
    Paint(Child(t, "tuong", {0, kFloorTop + 6, 0}), {length + 2 * kOverhang, 12}, p.wall, "Background", 0);
    Paint(Child(t, "chan_tuong", {0, kFloorTop + 0.3f, 0}), {length + 2 * kOverhang, 0.6f}, p.skirting, "Background", 1);
    Paint(Child(t, "san", {0, kFloorTop - 1.5f, 0}), {length + 2 * kOverhang, 3}, p.floor, "Background", 1);
    // Below the floor: the slab and the storey underneath, darker, so the corridor reads as a level.
    Paint(Child(t, "tang_duoi", {0, kFloorTop - 9, 0}), {length + 2 * kOverhang, 12}, {0.36f, 0.33f, 0.38f, 1},
          "Background", 1);
    // A door every 25 units and a window between, so walking shows against the wall.
    for (int i = 0; i < 6; ++i) {
        const float x = kCorridorMinX + 12.5f + 25.f * static_cast<float>(i);
        Paint(Child(t, "cua_" + std::to_string(i + 1), {x, kFloorTop + 3, 0}), {3.2f, 6}, {0.5f, 0.33f, 0.2f, 1},
              "Background", 2);
        Paint(Child(t, "cuaso_" + std::to_string(i + 1), {x + 12.5f, kFloorTop + 6.5f, 0}), {5, 3},
              {0.68f, 0.84f, 0.95f, 1}, "Background", 2);
    }
    // The floor's number as a row of plaques above the middle door, for players who count.
    for (int i = 0; i < number; ++i)
        scenery::Paint(Child(t, "so_tang_" + std::to_string(i + 1), {-1.5f * (number - 1) / 2 + 1.5f * i, kFloorTop + 10.5f, 0}),
                       scenery::Shape::Circle, {1, 1}, p.skirting, "Background", 3);
    // The ends: the character is held back once it reaches them.
    Paint(Child(t, "tuong_trai", {kCorridorMinX - kOverhang / 2, kFloorTop + 6, 0}), {kOverhang, 28},
          {0.42f, 0.36f, 0.32f, 1}, "Background", 3);
    Paint(Child(t, "tuong_phai", {kCorridorMaxX + kOverhang / 2, kFloorTop + 6, 0}), {kOverhang, 28},
          {0.42f, 0.36f, 0.32f, 1}, "Background", 3);
}

GameObject* BuildStair(Transform* parent, const char* name, float x, bool up) {
    GameObject* stair = Child(parent, name);
    stair->transform().SetPosition({x, kFloorTop + kStairSize.y / 2, kStairZ});
    auto* doorway = Paint(stair, kStairSize, {0.3f, 0.24f, 0.2f, 1}, "Background", 4);
    // The drawn stairs keep the doorway's box (the same proportions) and carry their own arrow.
    if (ApplySprite(doorway, up ? sprites::kStairsUp : sprites::kStairsDown)) {
        // Drawn climbing to the right: mirrored where the steps lead the other way.
        const bool risesRight = up == (x > 0);
        if (!risesRight) doorway->flipX = true;
        auto* collider = stair->AddComponent<engine::BoxCollider2D>();
        collider->size = kStairSize;
        stair->AddComponent<len_xuong>();
        return stair;
    }
    // Steps rising toward the far side of the doorway: up climbs away from the corridor's middle.
    const float rise = up == (x > 0) ? 1.f : -1.f;
    for (int i = 0; i < 4; ++i) {
        const float step = static_cast<float>(i);
        Paint(Child(&stair->transform(), "bac_" + std::to_string(i + 1),
                    {rise * (-1.2f + 0.8f * step), -kStairSize.y / 2 + 0.45f + (up ? 1.1f * step : 1.1f * (3 - step)), 0}),
              {0.8f, 0.5f}, {0.75f, 0.68f, 0.55f, 1}, "Background", 5);
    }
    // An arrow over the doorway: pointing up or down.
    GameObject* sign = Child(&stair->transform(), "mui_ten", {0, kStairSize.y / 2 + 0.8f, 0});
    scenery::Paint(sign, scenery::Shape::Round, {1.6f, 1.0f}, up ? Color{0.25f, 0.65f, 0.3f, 1} : Color{0.8f, 0.45f, 0.2f, 1},
                   "Background", 5);
    scenery::Paint(Child(&sign->transform(), "dau", {0, up ? 0.15f : -0.15f, 0}), scenery::Shape::Circle, {0.45f, 0.45f},
                   Color::White(), "Background", 6);
    auto* collider = stair->AddComponent<engine::BoxCollider2D>();
    collider->size = kStairSize;
    stair->AddComponent<len_xuong>();
    return stair;
}

void BuildStairs(GameScene& scene) {
    // The stair's floor change finds the floors three or four levels up; the groups below the
    // floor make up the difference.
    struct Place {
        int floor;
        const char* name;
        bool up;
        const char* group;     // below the floor
        const char* subgroup;  // below the group, or null
    };
    constexpr Place kPlaces[] = {
        {1, "len", true, "cauthang", nullptr},
        {2, "len_1", true, "cauthang", nullptr},
        {3, "len_2", true, "cauthang", nullptr},
        {2, "xuong_1", false, "cauthang", "xuong"},
        {3, "xuong_2", false, "cauthang", "xuong"},
        {4, "xuong_3", false, "cauthang", nullptr},
    };
    for (const Place& p : kPlaces) {
        Transform* parent = Group(FloorOf(scene, p.floor), p.group);
        if (p.subgroup) parent = Group(parent, p.subgroup);
        BuildStair(parent, p.name, p.up ? kStairX : -kStairX, p.up);
    }
}

}  // namespace game
