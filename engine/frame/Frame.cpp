#include "engine/frame/Frame.h"

#include <algorithm>
#include <array>

#include "engine/base/MainThread.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/routine/Scheduler.h"

namespace engine {

void Frame::AddSystem(FrameSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Frame::RemoveSystem(FrameSystem* system) { std::erase(systems_, system); }

void Frame::Reset() {
    Time::Reset();
    fixedAccumulator_ = 0;
}

namespace {
// Calls `fn` on each system registered when the pass began, so one added or removed during the pass
// takes effect at the next. The copy lives on the stack for the usual few systems: five copies a
// frame on the heap were a visible share of a headless frame.
template <class Fn>
void ForEachSystem(const std::vector<FrameSystem*>& systems, Fn fn) {
    constexpr std::size_t kFew = 16;
    if (systems.size() > kFew) {
        for (FrameSystem* s : std::vector<FrameSystem*>(systems)) fn(s);
        return;
    }
    std::array<FrameSystem*, kFew> copy;
    const std::size_t n = systems.size();
    std::copy(systems.begin(), systems.end(), copy.begin());
    for (std::size_t i = 0; i < n; ++i) fn(copy[i]);
}

// Calls `hook` on every started behaviour of the hook's list that existed when the pass began; the
// list holds only enabled behaviours of active objects, and the destroyed until the frame's end.
template <class Hook>
void ForEachLive(unsigned which, Hook hook) {
    World::ForEachInHookList(which, [&](Behaviour& b) {
        if (b.alive() && b.started()) hook(b);
    });
}
}  // namespace

void Frame::StartAndUpdate() {
    // Only enabled components of active objects not yet started are looked at; those added during
    // the pass wait a frame.
    bool anyStarted = false;
    World::ForEachInHookList(World::kUnstarted, [&](Behaviour& b) {
        if (b.started_ || !b.alive() || !b.awoken_) return;
        b.started_ = true;
        anyStarted = true;
        b.Start();
    });
    if (anyStarted) World::ForgetStarted();
    ForEachLive(FrameHooks::Update, [](Behaviour& b) { b.Update(); });
}

void Frame::Run(double realDeltaSeconds) {
    // 1. Time.
    const double realExact = std::max(0.0, realDeltaSeconds);
    const float real = static_cast<float>(realExact);
    Time::unscaledDeltaTime = real;
    Time::deltaTime = std::min(real, Time::kMaxDeltaTime) * Time::timeScale;
    Time::timeAsDouble += Time::deltaTime;
    Time::time = static_cast<float>(Time::timeAsDouble);
    Time::unscaledTimeAsDouble += realExact;
    Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
    Time::realtimeAsDouble += realExact;
    Time::realtimeSinceStartup = static_cast<float>(Time::realtimeAsDouble);
    ++Time::frameCount;

    // 2. Completions posted by service threads.
    MainThread::Drain();

    // 3. Fixed steps.
    if (Time::timeScale > 0) {
        fixedAccumulator_ += Time::deltaTime;
        const float frameDelta = Time::deltaTime;
        while (fixedAccumulator_ >= Time::fixedDeltaTime - 1e-6) {
            fixedAccumulator_ -= Time::fixedDeltaTime;
            ++Time::fixedStepCount;
            Time::deltaTime = Time::fixedDeltaTime;
            ForEachLive(FrameHooks::FixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
            ForEachSystem(systems_, [](FrameSystem* s) { s->FixedStep(); });
            Scheduler::Resume({WaitKind::FixedStep});
            Time::deltaTime = frameDelta;
        }
    }

    // 4. Input.
    ForEachSystem(systems_, [](FrameSystem* s) { s->Input(); });

    // 5. Start, then Update.
    StartAndUpdate();

    // 6. Delayed calls, routines, tweens.
    Scheduler::RunDueInvokes();
    Scheduler::Resume({WaitKind::NextFrame, WaitKind::Seconds});
    ForEachSystem(systems_, [](FrameSystem* s) { s->Advance(); });

    // 7. LateUpdate.
    ForEachLive(FrameHooks::LateUpdate, [](Behaviour& b) { b.LateUpdate(); });

    // 8. Render.
    bool guiDone = false;
    ForEachSystem(systems_, [&guiDone](FrameSystem* s) {
        s->Render();
        guiDone = guiDone || s->DispatchesOnGUI();
    });
    if (!guiDone) DispatchOnGUI();

    // 9. End of frame.
    Scheduler::Resume({WaitKind::EndOfFrame});
    ForEachSystem(systems_, [](FrameSystem* s) { s->EndOfFrame(); });

    // 10. Destroys, then a pending scene load.
    World::FlushDestroys();
    SceneManager::ApplyPendingLoad();
}

void Frame::DispatchOnGUI() {
    ForEachLive(FrameHooks::OnGUI, [](Behaviour& b) { b.OnGUI(); });
}

}  // namespace engine
