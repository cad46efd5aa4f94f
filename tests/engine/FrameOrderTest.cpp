/*
 * Runs frames by hand and checks the order of their steps and the values of the clocks. In the
 * order test a frame system, a behaviour, a routine and a posted call write into one shared trace,
 * which is compared as a whole with the expected list. These tests do not use the fixture, so each
 * resets the global frame state it relies on.
 */
#include <gtest/gtest.h>

#include "engine/base/MainThread.h"
#include "engine/frame/Frame.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;
using testsupport::Trace;

namespace {

// Points at a Trace local to the running test and must be set before anything here is called.
Trace* gTrace = nullptr;

struct Recorder : FrameSystem {
    void FixedStep() override { gTrace->Add("contacts"); }
    void Input() override { gTrace->Add("input"); }
    void Advance() override { gTrace->Add("tweens"); }
    void Render() override { gTrace->Add("render"); }
    void EndOfFrame() override { gTrace->Add("capture"); }
};

struct Hooks : Behaviour {
    void Start() override { gTrace->Add("Start"); }
    void FixedUpdate() override { gTrace->Add("FixedUpdate"); }
    void Update() override { gTrace->Add("Update"); }
    void LateUpdate() override { gTrace->Add("LateUpdate"); }
    void OnGUI() override { gTrace->Add("OnGUI"); }
    void OnDestroy() override { gTrace->Add("OnDestroy"); }
    void Delayed() { gTrace->Add("invoke"); }
    Routine Frames() {
        co_await Wait::FixedStep();
        gTrace->Add("routine-fixed");
        co_await Wait::NextFrame();
        gTrace->Add("routine-next");
        co_await Wait::EndOfFrame();
        gTrace->Add("routine-end");
        // Neither this nor the scene load acts at once: the routine runs on to its end, and
        // "OnDestroy" and "scene-built" come after "capture".
        Destroy(&gameObject());
        SceneManager::LoadScene(0);
    }
};

TEST(FrameOrder, StepsRunInTheDocumentedOrder) {
    World::Reset();
    SceneManager::Clear();
    Frame::Reset();
    Trace trace;
    gTrace = &trace;
    Recorder rec;
    Frame::AddSystem(&rec);
    SceneManager::Register(0, "s", [] { gTrace->Add("scene-built"); });
    auto* go = GameObject::Create("h");
    auto* h = go->AddComponent<Hooks>();
    // A delay of zero still waits for the frame's own step for delayed calls, right after Update.
    h->Invoke(&Hooks::Delayed, 0);
    h->StartRoutine(h->Frames());
    MainThread::Post([] { gTrace->Add("posted"); });
    Frame::Run(0.025);  // one fixed step
    Frame::Run(0.025);
    // The system is a local of this test, so it has to be taken out before it goes out of scope.
    Frame::RemoveSystem(&rec);
    const std::vector<std::string> want = {
        // FixedUpdate waits for Start, which comes in step 5
        "posted", "contacts", "routine-fixed", "input", "Start", "Update", "invoke", "tweens",
        "LateUpdate", "render", "OnGUI", "capture",
        // second frame: the routine waited for the next frame, then for its end
        "FixedUpdate", "contacts", "input", "Update", "routine-next", "tweens", "LateUpdate", "render", "OnGUI",
        "routine-end", "capture", "OnDestroy", "scene-built"};
    EXPECT_EQ(trace.events, want);
    World::Reset();
    SceneManager::Clear();
}

TEST(FrameOrder, DeltaTimeIsCappedThenScaled) {
    Frame::Reset();
    Time::timeScale = 0.5f;
    // The second is first cut to 1/3 and then halved, giving a deltaTime of about 0.167. The
    // unscaled delta keeps the full 1.
    Frame::Run(1.0);
    EXPECT_FLOAT_EQ(Time::deltaTime, (1.f / 3.f) * 0.5f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 1.f);
    EXPECT_EQ(Time::frameCount, 1);
    Time::timeScale = 0;
    // At a scale of zero game time stands still while real time goes on, from 1.0 to 1.1.
    Frame::Run(0.1);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup, 1.1f);
    Frame::Reset();
}

TEST(FrameOrder, UnscaledClocksDoNotDriftOverAnHourOfFrames) {
    Frame::Reset();
    for (int i = 0; i < 60 * 3600; ++i) Frame::Run(1.0 / 60.0);
    // A float sum of 1/60 drifts by seconds over an hour; the clocks keep their double sums.
    EXPECT_NEAR(Time::unscaledTime, 3600.0, 1e-3);
    // Near 3600 neighbouring floats lie about 0.00024 apart, so 1e-3 leaves room for rounding but
    // not for drift. The double clock is held to 1e-6.
    EXPECT_NEAR(Time::realtimeSinceStartup, 3600.0, 1e-3);
    EXPECT_NEAR(Time::unscaledTimeAsDouble, 3600.0, 1e-6);
    EXPECT_NEAR(Time::time, 3600.0, 1e-3);
    Frame::Reset();
}

}  // namespace
