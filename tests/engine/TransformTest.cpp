/*
 * Checks how world placement is built from local position, rotation and scale up a chain of
 * parents, and what a change of parent does to it. Each test builds a small tree, reads the world
 * side and compares it with values worked out by hand or read just before. The later tests cover
 * reads that follow edits, a parent loop that must be refused, and the active state passed down by
 * a new parent.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

class TransformTest : public EngineTest {};

// The tolerance absorbs float rounding from turning and scaling, so only results of that kind go
// through here.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(TransformTest, WorldPositionThroughScaleRotationAndNegativeScale) {
    // Scale applies first, then rotation, then the parent's position. Child (1, 1) under scale (2,
    // 3) becomes (2, 3) and lands at (12, 8); child (2, 0) under a 90 degree turn becomes (0, 2)
    // and lands at (10, 7).
    struct Case { Vector3 parentScale; float parentRot; Vector3 childLocal; Vector3 expected; };
    const Case cases[] = {
        {{1, 1, 1}, 0, {2, 0, 0}, {12, 5, 0}},
        {{-1, 1, 1}, 0, {2, 0, 0}, {8, 5, 0}},      // mirrored parent flips the child's x
        {{2, 3, 1}, 0, {1, 1, 0}, {12, 8, 0}},
        {{1, 1, 1}, 90, {2, 0, 0}, {10, 7, 0}},
        {{1, 1, 1}, 0, {0, 0, -1}, {10, 5, -1}},   // z adds
    };
    for (const Case& c : cases) {
        World::Reset();
        auto* parent = GameObject::Create("p");
        parent->transform().localPosition = {10, 5, 0};
        parent->transform().localScale = c.parentScale;
        parent->transform().localRotation = c.parentRot;
        auto* child = GameObject::Create("c", &parent->transform());
        child->transform().localPosition = c.childLocal;
        ExpectNear(child->transform().position(), c.expected);
        // Writing the world position back gives the same local position.
        child->transform().SetPosition(c.expected);
        // Going back has to undo the parent's scale, so no case uses a scale of zero, which has no
        // single local answer.
        ExpectNear(child->transform().localPosition, c.childLocal);
    }
}

TEST_F(TransformTest, ReparentKeepsWorldPlacement) {
    auto* a = GameObject::Create("a");
    a->transform().localPosition = {5, 0, 0};
    a->transform().localScale = {-1, 2, 1};
    a->transform().localRotation = 30;
    auto* b = GameObject::Create("b");
    b->transform().localPosition = {1, 1, 0};
    auto* c = GameObject::Create("c", &a->transform());
    c->transform().localPosition = {1, 2, 0};
    Vector3 before = c->transform().position();
    float rotBefore = c->transform().rotation();
    c->transform().SetParent(&b->transform(), true);
    ExpectNear(c->transform().position(), before);
    EXPECT_NEAR(c->transform().rotation(), rotBefore, 1e-4);
    // b has no turn or scale of its own, so c has to take a's mirror and stretch into its own
    // local values.
    EXPECT_EQ(c->transform().lossyScale(), (Vector3{-1, 2, 1}));
    // Without keeping, the local values stay and the world moves.
    c->transform().SetParent(&a->transform(), false);
    EXPECT_EQ(c->transform().parent(), &a->transform());
    EXPECT_EQ(b->transform().childCount(), 0);
    // Detaching makes it a root again, still at its place.
    Vector3 w = c->transform().position();
    c->transform().SetParent(nullptr);
    ExpectNear(c->transform().position(), w);
}

// World placements are kept between reads; every later edit of any field up the chain, a new
// parent, or a parent made where a freed one was, shows in the next read.
TEST_F(TransformTest, WorldPlacementFollowsEditsMadeAfterAnEarlierRead) {
    auto* top = GameObject::Create("top");
    auto* mid = GameObject::Create("mid", &top->transform());
    auto* leaf = GameObject::Create("leaf", &mid->transform());
    leaf->transform().localPosition = {1, 0, 0};
    // This read comes before the edits, so a kept placement that misses a change shows up as a
    // stale result below.
    ExpectNear(leaf->transform().position(), {1, 0, 0});
    struct Case {
        const char* what;
        std::function<void()> edit;
        Vector3 expected;
    } cases[] = {
        {"the grandparent moves", [&] { top->transform().localPosition = {0, 5, 0}; }, {1, 5, 0}},
        {"the parent turns", [&] { mid->transform().localRotation = 90; }, {0, 6, 0}},
        {"the grandparent scales", [&] { top->transform().localScale = {2, 2, 1}; }, {0, 7, 0}},
        {"the leaf moves", [&] { leaf->transform().localPosition = {0, 1, 0}; }, {-2, 5, 0}},
        {"the parent turns back", [&] { mid->transform().localRotation = 0; }, {0, 7, 0}},
    };
    // The edits add up. After the first three, the leaf's (1, 0) turns to (0, 1), doubles to (0,
    // 2) and rises by 5 to (0, 7).
    for (const Case& c : cases) {
        c.edit();
        SCOPED_TRACE(c.what);
        ExpectNear(leaf->transform().position(), c.expected);
    }

    leaf->transform().SetParent(nullptr, false);
    ExpectNear(leaf->transform().position(), {0, 1, 0});
    // The leaf was detached first, so it is not part of what goes away. The Step lets the destroy
    // take effect before the next parent is made.
    Destroy(top);
    Step();
    auto* other = GameObject::Create("other");
    other->transform().localPosition = {3, 0, 0};
    leaf->transform().SetParent(&other->transform(), false);
    ExpectNear(leaf->transform().position(), {3, 1, 0});
}

TEST_F(TransformTest, ReparentUnderOwnChildIsRefused) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", &a->transform());
    // Accepting this would close a loop, and a walk up the parents would never reach a root. Both
    // links must stay as they were.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

TEST_F(TransformTest, ReparentUnderInactiveDeactivates) {
    auto* off = GameObject::Create("off");
    off->SetActive(false);
    auto* x = GameObject::Create("x");
    x->transform().SetParent(&off->transform());
    // The object's own flag is left alone; only the combined state follows the parent.
    EXPECT_TRUE(x->activeSelf());
    EXPECT_FALSE(x->activeInHierarchy());
}

}  // namespace
