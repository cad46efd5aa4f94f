/*
 * Checks when routines and delayed calls run, and what ends them. A Worker component writes tagged
 * lines with frame or step numbers into its log, and the tests advance the engine by whole frames
 * with Step or by a time with RunFor, then compare the log or the tick count. A routine runs
 * inside StartRoutine up to its first wait, so its effects begin before any Step. Frames last 1/60
 * s and waits follow Time::timeScale, and the expected counts rest on both.
 */
#include <gtest/gtest.h>

#include "engine/frame/Frame.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/routine/Scheduler.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

class Worker : public Behaviour {
public:
    std::vector<std::string> log;
    int ticks = 0;
    // The tag is taken by value because the coroutine outlives the call: a reference to the
    // caller's temporary would dangle after the wait.
    Routine AfterSeconds(double s, std::string tag) {
        log.push_back(tag + ":start");
        co_await Wait::Seconds(s);
        log.push_back(tag + ":done@" + std::to_string(Time::frameCount));
    }
    // Has no end of its own, so it keeps ticking until something stops it. The first tick comes at
    // the start, before any frame.
    Routine EveryFrame() {
        for (;;) {
            ++ticks;
            co_await Wait::NextFrame();
        }
    }
    Routine Kinds() {
        co_await Wait::EndOfFrame();
        log.push_back("end-of-frame@" + std::to_string(Time::frameCount));
        co_await Wait::FixedStep();
        log.push_back("fixed@" + std::to_string(Time::fixedStepCount));
    }
    void Ping() { log.push_back("ping@" + std::to_string(Time::frameCount)); }
};

class RoutineTest : public EngineTest {
protected:
    Worker* w = nullptr;
    GameObject* go = nullptr;
    // Replaces both pointers, so a test that calls it again gets a new Worker with an empty log.
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("worker");
        w = go->AddComponent<Worker>();
    }
};

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWait) {
    w->StartRoutine(w->AfterSeconds(1, "a"));
    EXPECT_EQ(w->log, (std::vector<std::string>{"a:start"}));
}

TEST_F(RoutineTest, SecondsFollowScaledTime) {
    struct Case { float scale; double realSeconds; bool done; };
    // The wait is one scaled second: at scale 0.5, 1.9 real seconds make 0.95 and 2.1 make 1.05.
    // At scale 0 it never ends.
    const Case cases[] = {{1, 0.95, false}, {1, 1.05, true}, {0.5f, 1.9, false}, {0.5f, 2.1, true}, {0, 10, false}};
    for (const Case& c : cases) {
        SetUp();
        Time::timeScale = c.scale;
        w->StartRoutine(w->AfterSeconds(1, "a"));
        // Adding 0.5 rounds to the nearest frame, since a product just under a whole number would
        // otherwise lose one: 1.05 s gives 63 frames.
        int frames = static_cast<int>(c.realSeconds * 60 + 0.5);
        Step(frames);
        EXPECT_EQ(w->log.size() == 2, c.done) << "scale " << c.scale << " after " << c.realSeconds << " s";
        TearDown();
    }
}

// A wait of zero still gives up control: the routine goes on in frame 1, not inside StartRoutine.
TEST_F(RoutineTest, ZeroSecondsWaitsForALaterFrame) {
    w->StartRoutine(w->AfterSeconds(0, "z"));
    EXPECT_EQ(w->log.size(), 1u);
    Step();
    ASSERT_EQ(w->log.size(), 2u);
    EXPECT_EQ(w->log[1], "z:done@1");
}

TEST_F(RoutineTest, EndOfFrameAndFixedStep) {
    w->StartRoutine(w->Kinds());
    Step();  // 1/60 s: end of frame 1, but no fixed step yet (0.02 s)
    ASSERT_EQ(w->log.size(), 1u);
    EXPECT_EQ(w->log[0], "end-of-frame@1");
    // Two frames make 0.033 s, enough for one fixed step of 0.02 s.
    Step();
    ASSERT_EQ(w->log.size(), 2u);
    EXPECT_EQ(w->log[1], "fixed@1");
}

TEST_F(RoutineTest, FixedStepsCountScaledTimeAndStopAtScaleZero) {
    Step(50);  // 50/60 s
    // 50/60 s is 0.833 s, which holds 41 whole steps of 0.02 s; the remainder is not rounded up.
    EXPECT_EQ(Time::fixedStepCount, 41u);
    Time::timeScale = 0;
    Step(30);
    EXPECT_EQ(Time::fixedStepCount, 41u);
}

TEST_F(RoutineTest, StoppedByDeactivationDestroyAndStopAllButNotByDisabling) {
    w->StartRoutine(w->EveryFrame());
    Step(3);
    // One tick at the start and one for each of the three frames.
    EXPECT_EQ(w->ticks, 4);
    w->SetEnabled(false);
    Step(2);
    EXPECT_EQ(w->ticks, 6) << "disabling the component keeps its routines";
    go->SetActive(false);
    Step(2);
    EXPECT_EQ(w->ticks, 6) << "deactivating the object stops them";
    go->SetActive(true);
    w->SetEnabled(true);
    w->StartRoutine(w->EveryFrame());
    w->StopAllRoutines();
    Step(2);
    // The new routine ticked once inside StartRoutine, from 6 to 7, before StopAllRoutines ended
    // it.
    EXPECT_EQ(w->ticks, 7);
    w->StartRoutine(w->EveryFrame());
    Destroy(go);
    Step(3);
    EXPECT_EQ(Scheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOne) {
    auto a = w->StartRoutine(w->AfterSeconds(0.5, "a"));
    w->StartRoutine(w->AfterSeconds(0.5, "b"));
    w->StopRoutine(a);
    RunFor(1);
    // Two start lines and a single done line, which must be b's.
    EXPECT_EQ(w->log.size(), 3u);
    EXPECT_EQ(w->log[2].substr(0, 6), "b:done");
}

TEST_F(RoutineTest, InactiveObjectStartsNoRoutine) {
    go->SetActive(false);
    EXPECT_FALSE(w->StartRoutine(w->AfterSeconds(0, "x")));
    // Even the start line is missing: calling AfterSeconds only creates the routine, and
    // StartRoutine is what runs its body.
    EXPECT_TRUE(w->log.empty());
}

TEST_F(RoutineTest, InvokeRunsOnceOnScaledTimeEvenWhenDisabled) {
    w->Invoke(&Worker::Ping, 0.5f);
    EXPECT_TRUE(w->IsInvoking(&Worker::Ping));
    w->SetEnabled(false);
    Time::timeScale = 0.5f;
    RunFor(0.45);  // scaled: 0.45 s
    EXPECT_TRUE(w->log.empty());
    // 120 frames at half speed are one more scaled second, well past the delay. A repeating call
    // would have logged more than one line.
    Step(120);
    ASSERT_EQ(w->log.size(), 1u);
    EXPECT_FALSE(w->IsInvoking());
}

TEST_F(RoutineTest, CancelInvokeAndDeathWithComponent) {
    w->Invoke(&Worker::Ping, 0.1f);
    w->CancelInvoke(&Worker::Ping);
    RunFor(0.2);
    EXPECT_TRUE(w->log.empty());
    w->Invoke(&Worker::Ping, 0.1f);
    Destroy(w);
    RunFor(0.3);
    EXPECT_FALSE(Scheduler::IsInvoking(*w, nullptr));
}

TEST_F(RoutineTest, InvokeScheduledEveryFrameRunsEachCall) {
    // The delay is six frames and the calls come one frame apart, so all three are pending
    // together. If a new call replaced the pending one, only one ping would be logged.
    for (int i = 0; i < 3; ++i) {
        w->Invoke(&Worker::Ping, 0.1f);
        Step();
    }
    RunFor(0.2);
    EXPECT_EQ(w->log.size(), 3u);
}

}  // namespace
