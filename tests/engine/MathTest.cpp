/*
 * Checks the engine's float maths and seeded random numbers where a caller could easily assume
 * wrongly: ties in rounding, arrival at a target, malformed colours and the ends of a range. The
 * tests share no fixture and build no objects.
 */
#include <gtest/gtest.h>

#include "engine/base/Math.h"
#include "engine/base/Random.h"

using namespace engine;

TEST(MathTest, RoundToIntTakesHalvesToEven) {
    // Rounding halves up would give 3 for 2.5; here a tie goes to the even neighbour, so 2.5 gives
    // 2 and 3.5 gives 4.
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {1500.f, 1500}};
    for (auto [v, want] : cases) EXPECT_EQ(Mathf::RoundToInt(v), want) << v;
}

TEST(MathTest, SmoothDampApproachesWithoutOvershoot) {
    Vector3 pos{0, 0, 0}, vel{};
    const Vector3 target{10, -4, 0};
    float lastDist = 1e9f;
    // 240 steps of 1/60 s make 4 s, over 13 times the 0.3 s smoothing time, so the distance left
    // must be tiny.
    for (int i = 0; i < 240; ++i) {
        pos = Vector3::SmoothDamp(pos, target, vel, 0.3f, 1.f / 60);
        float d = Vector3::Distance(pos, target);
        EXPECT_LE(d, lastDist + 1e-5f);
        EXPECT_LE(pos.x, 10.f + 1e-4f);
        EXPECT_GE(pos.y, -4.f - 1e-4f);
        lastDist = d;
    }
    EXPECT_LT(lastDist, 0.01f);
}

TEST(MathTest, MoveTowardsStopsOnTarget) {
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 5), (Vector3{1, 0, 0}));
    Vector3 step = Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 0.2f);
    EXPECT_FLOAT_EQ(step.x, 0.2f);
}

TEST(MathTest, ColorFromHex) {
    Color c;
    EXPECT_TRUE(Color::FromHex("#FF8000", 7, c));
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, 128 / 255.f, 1e-6);
    EXPECT_FALSE(Color::FromHex("#GG0000", 7, c));
    EXPECT_FALSE(Color::FromHex("FF0000", 6, c));
}

TEST(RandomTest, IntegerTopIsExclusiveAndFloatRangeInclusive) {
    Random::InitState(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawMin |= v == 0;
        float f = Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // The same seed must bring the same first draw.
    Random::InitState(42);
    int a = Random::Range(0, 1000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000), a);
}
