/*
 * Checks delayed callbacks tied to a component: they run once, count game time and are dropped
 * with their owner's routines. Scene 0 creates the owner, a test schedules on it, and stepping
 * frames moves the delay along. The callbacks record a count or a clock reading for the
 * assertions.
 */
#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "game/ui/TaskUtil.h"
#include "support/Fixture.h"

using namespace engine;
using game::TaskUtil;
using testsupport::EngineTest;

namespace {

struct Owner : Behaviour {};

class TaskUtilTest : public EngineTest {
protected:
    Owner* owner = nullptr;
    int runs = 0;
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::Register(0, "a", [this] { owner = GameObject::Create("controller")->AddComponent<Owner>(); });
        SceneManager::Register(1, "b", [] {});
        // This only requests the load; owner stays null until the pending load is applied and
        // scene 0's builder runs.
        SceneManager::LoadScene(0);
        SceneManager::ApplyPendingLoad();
    }
};

TEST_F(TaskUtilTest, RunsOnceAfterTheDelayNeverInsideSchedule) {
    TaskUtil::Schedule(owner, [this] { ++runs; }, 5);
    EXPECT_EQ(runs, 0);
    RunFor(4.9);
    EXPECT_EQ(runs, 0);
    RunFor(0.2);
    EXPECT_EQ(runs, 1);
    RunFor(10);
    EXPECT_EQ(runs, 1);
}

TEST_F(TaskUtilTest, TimeScaleZeroPostponesByThePause) {
    double ranAt = -1;
    TaskUtil::Schedule(owner, [&] { ranAt = Time::realtimeSinceStartup; }, 5);
    RunFor(2);
    Time::timeScale = 0;
    Step(600);  // 10 s of real time, frozen game time
    EXPECT_LT(ranAt, 0);
    Time::timeScale = 1;
    RunFor(3.1);
    // Real time adds up to 2 s before the pause, 10 s frozen and the 3 s left of the delay: 15.
    EXPECT_NEAR(ranAt, 15.0, 0.05);
}

TEST_F(TaskUtilTest, DroppedByStopAllRoutinesDeactivationAndSceneLoad) {
    struct Case { const char* name; std::function<void(Owner*)> cut; };
    const Case cases[] = {
        {"stop all", [](Owner* o) { o->StopAllRoutines(); }},
        {"deactivate", [](Owner* o) { o->gameObject().SetActive(false); }},
        {"scene load", [](Owner*) { SceneManager::LoadScene(1); }},
    };
    for (const Case& c : cases) {
        // A cut leaves the owner stopped, inactive or unloaded, so each case loads scene 0 again
        // for a fresh owner.
        SetUp();
        runs = 0;
        TaskUtil::Schedule(owner, [this] { ++runs; }, 1);
        RunFor(0.5);
        c.cut(owner);
        RunFor(2);
        EXPECT_EQ(runs, 0) << c.name;
        TearDown();
    }
}

TEST_F(TaskUtilTest, NestedScheduleStartsAFreshRoutine) {
    std::vector<double> times;
    TaskUtil::Schedule(owner, [&] {
        times.push_back(Time::timeAsDouble);
        TaskUtil::Schedule(owner, [&] { times.push_back(Time::timeAsDouble); }, 8);
    }, 5);
    RunFor(14);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0], 5, 0.02);
    // The inner delay counts from the outer callback, 5 + 8 = 13; the tolerance doubles because
    // both waits can end a frame late.
    EXPECT_NEAR(times[1], 13, 0.04);
}

TEST_F(TaskUtilTest, DelayRoutineRunBehavesTheSameOnAnyComponent) {
    owner->StartRoutine(game::DelayRoutine::Run([this] { ++runs; }, 1));
    EXPECT_EQ(runs, 0);
    RunFor(1.05);
    EXPECT_EQ(runs, 1);
}

}  // namespace
