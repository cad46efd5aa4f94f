/*
 * Checks the world-space geometry of box and circle colliders under moved, scaled, mirrored and
 * turned transforms, and then the point queries that use them. Shapes in the geometry tests are
 * placed under a parent with its own scale, so that both levels of the transform can take part.
 * Boxes are compared through their bounds and through exact point tests, because for a turned box
 * the bounds cover more than the shape. The last test adds depth order and colliders that are
 * switched off.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

using ShapeTest = EngineTest;

// A Rect is given by its lowest corner and its size: a 2x1 box at (2, 3) gives {1, 2.5, 2, 1}. The
// tolerance absorbs rounding from rotation.
void ExpectRect(const Rect& got, const Rect& want) {
    constexpr float kEps = 1e-4f;
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
    EXPECT_NEAR(got.width, want.width, kEps);
    EXPECT_NEAR(got.height, want.height, kEps);
}

// The defaults leave the shape unmoved, so a case lists values only up to the last one it needs.
// Rotation is in degrees.
struct Placement {
    Vector3 parentScale{1, 1, 1};
    Vector3 position{};
    float rotation = 0;
    Vector3 scale{1, 1, 1};
};

GameObject* Place(const Placement& p) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().localScale = p.parentScale;
    GameObject* go = GameObject::Create("shape", &parent->transform());
    go->transform().localPosition = p.position;
    go->transform().localRotation = p.rotation;
    go->transform().localScale = p.scale;
    return go;
}

TEST_F(ShapeTest, BoxBoundsFollowTheTransform) {
    // Worked through for the scaled parent: position 1 and offset 0.5 both double, putting the
    // centre at x = 2 + 1 = 3. The size 1x2 becomes 2x4, so the bounds start at (2, -2).
    struct Case {
        const char* name;
        Placement at;
        Vector2 offset, size;
        Rect bounds;
    } cases[] = {
        {"placed", {{1, 1, 1}, {2, 3, 0}}, {0, 0}, {2, 1}, {1, 2.5f, 2, 1}},
        {"mirrored in x moves the offset too", {{1, 1, 1}, {}, 0, {-1, 1, 1}}, {1, 0}, {1, 1}, {-1.5f, -0.5f, 1, 1}},
        {"mirrored in both", {{1, 1, 1}, {}, 0, {-1, -1, 1}}, {1, 1}, {1, 2}, {-1.5f, -2, 1, 2}},
        {"parent scale reaches position, offset and size", {{2, 2, 1}, {1, 0, 0}}, {0.5f, 0}, {1, 2}, {2, -2, 2, 4}},
        {"mirrored parent", {{-1, 1, 1}, {3, 0, 0}}, {0, 0}, {2, 1}, {-4, -0.5f, 2, 1}},
        {"quarter turn swaps the sides", {{1, 1, 1}, {}, 90}, {0, 0}, {2, 1}, {-0.5f, -1, 1, 2}},
        {"negative size is its size", {{1, 1, 1}, {}}, {0, 0}, {-2, 1}, {-1, -0.5f, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = Place(c.at)->AddComponent<BoxCollider2D>();
        box->offset = c.offset;
        box->size = c.size;
        ExpectRect(box->bounds(), c.bounds);
    }
}

TEST_F(ShapeTest, CircleRadiusTakesTheLargerScale) {
    // Scale counts by magnitude: with -2 and 1 the radius 0.5 grows by 2 to 1, while the offset
    // keeps the sign and moves the centre to x = -2.
    struct Case {
        const char* name;
        Placement at;
        Vector2 offset;
        float radius, worldRadius;
        Vector2 center;
    } cases[] = {
        {"mirrored and stretched", {{1, 1, 1}, {}, 0, {-2, 1, 1}}, {1, 0}, 0.5f, 1, {-2, 0}},
        {"parent and own scale multiply", {{3, 3, 1}, {1, 1, 0}, 0, {0.5f, 0.5f, 1}}, {0, 0}, 1, 1.5f, {3, 3}},
        {"negative radius is nothing", {}, {0, 0}, -1, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* circle = Place(c.at)->AddComponent<CircleCollider2D>();
        circle->offset = c.offset;
        circle->radius = c.radius;
        EXPECT_NEAR(circle->worldRadius(), c.worldRadius, 1e-5f);
        EXPECT_NEAR(circle->worldCenter().x, c.center.x, 1e-5f);
        EXPECT_NEAR(circle->worldCenter().y, c.center.y, 1e-5f);
        const float r = c.worldRadius;
        ExpectRect(circle->bounds(), {c.center.x - r, c.center.y - r, 2 * r, 2 * r});
    }
}

TEST_F(ShapeTest, OverlapPointIsExactForTurnedAndMirroredBoxes) {
    // A 4x1 bar turned 30 degrees: bounds reach about (1.98, 1.43), the bar itself is thin.
    auto* bar = Place({{1, 1, 1}, {}, 30})->AddComponent<BoxCollider2D>();
    bar->size = {4, 1};
    // Mirrored, with the box off to the side: the mirror moves the box to the other side.
    auto* side = Place({{1, 1, 1}, {10, 0, 0}, 0, {-1, 1, 1}})->AddComponent<BoxCollider2D>();
    side->offset = {1, 0};
    // Mirrored then turned: a symmetric bar looks the same as the plain turned one.
    auto* mirrored = Place({{1, 1, 1}, {0, 10, 0}, 30, {-1, 1, 1}})->AddComponent<BoxCollider2D>();
    mirrored->size = {4, 1};
    // To test a point by hand, turn it back by 30 degrees: (1.9, 0) becomes about (1.65, -0.95),
    // beyond the half height of 0.5, while (1.6, 0.9) becomes about (1.84, -0.02) and is inside.
    struct Case {
        BoxCollider2D* box;
        Vector2 point;
        bool inside;
    } cases[] = {
        {bar, {0, 0}, true},
        {bar, {1.6f, 0.9f}, true},  // near the end of the long side
        {bar, {-1.6f, -0.9f}, true},
        {bar, {1.9f, 0}, false},    // inside the bounds, outside the bar
        {bar, {0, 1.2f}, false},
        {bar, {1.6f, -0.9f}, false},
        {side, {9, 0}, true},
        {side, {11, 0}, false},
        {mirrored, {1.6f, 10.9f}, true},
        {mirrored, {1.6f, 9.1f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(c.box->OverlapPoint(c.point), c.inside);
        if (c.box == bar) {
            EXPECT_TRUE(bar->bounds().Contains(c.point)) << "every point tried is inside the bounds";
        }
    }
    // A flattened object has no area: it is never under any point.
    auto* flat = Place({{1, 1, 1}, {}, 0, {1, 0, 1}})->AddComponent<BoxCollider2D>();
    EXPECT_FALSE(flat->OverlapPoint({0, 0}));
}

TEST_F(ShapeTest, PointQueriesSkipSwitchedOffCollidersAndOrderByDepth) {
    // Holds the colliders in creation order, z 1, -2, 0. Nearest first is therefore byZ[1],
    // byZ[2], byZ[0].
    std::vector<Collider2D*> byZ;
    for (float z : {1.f, -2.f, 0.f}) {
        GameObject* go = GameObject::Create("z" + std::to_string(static_cast<int>(z)));
        go->transform().localPosition = {5, 5, z};
        byZ.push_back(go->AddComponent<CircleCollider2D>());
    }
    EXPECT_EQ(Physics2D::OverlapPointAll({5.2f, 5}), (std::vector<Collider2D*>{byZ[1], byZ[2], byZ[0]}));
    EXPECT_EQ(Physics2D::OverlapPoint({5.2f, 5}), byZ[1]);
    EXPECT_EQ(Physics2D::OverlapPoint({7, 5}), nullptr);

    byZ[1]->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({5.2f, 5}), byZ[2]);
    byZ[2]->gameObject().SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({5.2f, 5}), byZ[0]);
    // The re-enabled collider is first again by its depth; byZ[2] stays out because its object is
    // still inactive.
    byZ[1]->SetEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPointAll({5.2f, 5}), (std::vector<Collider2D*>{byZ[1], byZ[0]}));
}

}  // namespace
