/*
 * Checks how an Animator switches between named states and advances time in them, frame by frame.
 * The fixture builds one with two looping states and a one-shot, and its pose hook appends each
 * call to a vector. Play changes the reported state and time at once, while the hook fires only
 * when a frame is stepped, so tests compare the accessors with the recorded poses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

// Expected times are multiples of this, so it must match the frame length that the fixture's Step
// uses.
constexpr float kFrame = 1.f / 60.f;

// One call of the pose hook: the state and the time in it, after that frame's advance.
struct Pose {
    std::string state;
    float seconds;
};

// A character with three states whose pose hook records every call.
class AnimatorTest : public EngineTest {
protected:
    GameObject* go = nullptr;
    Animator* anim = nullptr;
    std::vector<Pose> poses;

    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("hero");
        anim = go->AddComponent<Animator>();
        // Added first, so it is the entry state. The lengths differ so that normalized time and
        // seconds can be told apart.
        anim->AddState("idle", 1.f, true);
        anim->AddState("walk", 0.5f, true);
        anim->AddState("die", 1.f, false);
        anim->SetPoseHook([this](const std::string& s, float t) { poses.push_back({s, t}); });
    }
};

TEST_F(AnimatorTest, FirstStateIsTheEntryStateAndPosesEveryFrame) {
    EXPECT_EQ(anim->currentState(), "idle");
    Step(3);
    ASSERT_EQ(poses.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(poses[i].state, "idle");
        // Time advances before the pose is made, so the first pose is at 1/60 s and not at 0.
        EXPECT_NEAR(poses[i].seconds, kFrame * (i + 1), 1e-5);
    }
}

TEST_F(AnimatorTest, PlayingTheCurrentStateDoesNotRestartIt) {
    Step(30);
    const float before = anim->timeInState();
    ASSERT_NEAR(before, 0.5f, 1e-4);
    // Without a normalized time, playing the current state changes nothing: the next pose is at
    // 31/60 s, not 1/60 s.
    anim->Play("idle");
    EXPECT_EQ(anim->timeInState(), before);
    Step();
    EXPECT_NEAR(poses.back().seconds, before + kFrame, 1e-5);

    anim->Play("walk");
    EXPECT_EQ(anim->currentState(), "walk");
    EXPECT_EQ(anim->timeInState(), 0.f);
    Step();
    EXPECT_EQ(poses.back().state, "walk");
    EXPECT_NEAR(poses.back().seconds, kFrame, 1e-5);
}

TEST_F(AnimatorTest, PlayWithNormalizedTimeRestarts) {
    struct Case {
        const char* state;
        float normalized;
        float seconds;  // time in state right after the call
    };
    const Case cases[] = {
        {"idle", 0.f, 0.f},     // the current state, restarted from the top
        {"idle", 0.5f, 0.5f},
        {"walk", 0.5f, 0.25f},  // normalized to the state's own length
        {"die", 3.f, 1.f},      // a one-shot cannot start past its end
        {"jump", 0.5f, 0.5f},   // undeclared: length 1
    };
    for (const Case& c : cases) {
        // Moves time on by a third of a second, so that a restart to 0 differs from leaving the
        // state alone.
        Step(20);
        anim->Play(c.state, 0, c.normalized);
        EXPECT_EQ(anim->currentState(), c.state);
        EXPECT_NEAR(anim->timeInState(), c.seconds, 1e-6) << c.state << " at " << c.normalized;
    }
}

TEST_F(AnimatorTest, DisabledFreezesTimeAndPose) {
    Step(10);
    anim->SetEnabled(false);
    const float frozen = anim->timeInState();
    const std::size_t calls = poses.size();
    Step(30);
    EXPECT_EQ(anim->timeInState(), frozen);
    EXPECT_EQ(poses.size(), calls);

    // A switch while disabled is remembered but not posed until the animator runs again.
    anim->Play("walk");
    Step(5);
    EXPECT_EQ(poses.size(), calls);
    anim->SetEnabled(true);
    Step();
    ASSERT_EQ(poses.size(), calls + 1);
    EXPECT_EQ(poses.back().state, "walk");
    // One frame, not six: the five frames stepped while disabled add no time to "walk".
    EXPECT_NEAR(poses.back().seconds, kFrame, 1e-5);
}

TEST_F(AnimatorTest, AdvancesByScaledTimeTimesSpeed) {
    struct Case {
        float timeScale;
        float speed;
    };
    const Case cases[] = {{1, 1}, {0.5f, 1}, {1, 2}, {0, 1}, {0.5f, 0.5f}};
    for (const Case& c : cases) {
        // Restarts at 0 so that time from the previous case does not carry over. The last case
        // then expects 12/60 x 0.5 x 0.5 = 0.05 s.
        anim->Play("idle", 0, 0);
        Time::timeScale = c.timeScale;
        anim->speed = c.speed;
        Step(12);
        EXPECT_NEAR(anim->timeInState(), 12 * kFrame * c.timeScale * c.speed, 1e-5)
            << "scale " << c.timeScale << " speed " << c.speed;
    }
}

TEST_F(AnimatorTest, OneShotHoldsAtItsEndWhileLoopsKeepCounting) {
    anim->Play("die");
    // 90 frames are 1.5 s, past the one-shot's 1 s length, so time is clamped to exactly 1.
    Step(90);
    EXPECT_EQ(anim->timeInState(), 1.f);
    EXPECT_TRUE(anim->IsFinished());
    EXPECT_EQ(poses.back().seconds, 1.f);

    anim->Play("walk");
    Step(90);
    EXPECT_FALSE(anim->IsFinished());
    // Loops are counted rather than wrapped: 1.5 s in a 0.5 s state gives 3, not 0.
    EXPECT_NEAR(anim->normalizedTime(), 90 * kFrame / 0.5f, 1e-3);
}

TEST_F(AnimatorTest, UnknownStateSwitchesAndWarnsOncePerName) {
    const std::string warning = "Animator on 'hero': no state named 'jump'";
    anim->Play("jump");
    EXPECT_EQ(anim->currentState(), "jump");
    Step();
    EXPECT_EQ(poses.back().state, "jump");
    anim->Play("idle");
    anim->Play("jump");
    // The third request for "jump" also forces a restart, and still adds no second warning.
    anim->Play("jump", 0, 0);
    EXPECT_EQ(LogCount(warning), 1);
    EXPECT_EQ(LogCount("Animator on 'hero': no state named 'idle'"), 0);

    // Another animator has not warned yet, so it does.
    auto* other = GameObject::Create("villain")->AddComponent<Animator>();
    other->Play("jump");
    EXPECT_EQ(LogCount("Animator on 'villain': no state named 'jump'"), 1);
}

}  // namespace
