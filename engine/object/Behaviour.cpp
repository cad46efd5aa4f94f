/*
 * Turns a component on and off with paired OnEnable and OnDisable calls, and hands its routines
 * and delayed calls to Scheduler along with the component itself. SetEnabled sends a hook only
 * once the component is awoken and no longer waiting for a build. The enableCalled_ flag, shared
 * with GameObject's activation code, keeps the two hooks alternating.
 */
#include "engine/object/Behaviour.h"

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/routine/Scheduler.h"

namespace engine {

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    World::RefreshHooks(*this);
    if (!awoken_ || pendingBuild_) return;
    if (value && !enableCalled_ && gameObject().activeInHierarchy()) {
        // Set before the hook runs, so an OnEnable that calls SetEnabled(false) finds the flag up
        // and still gets its OnDisable.
        enableCalled_ = true;
        OnEnable();
    } else if (!value && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!gameObject().activeInHierarchy()) return {};  // an inactive object runs no routines
    return Scheduler::Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { Scheduler::Stop(handle); }
void Behaviour::StopAllRoutines() { Scheduler::StopAll(*this); }

void Behaviour::ScheduleInvoke(std::function<void()> call, float seconds, std::string key) {
    Scheduler::Invoke(*this, std::move(call), seconds, std::move(key));
}
void Behaviour::CancelInvoke() { Scheduler::CancelInvokes(*this, nullptr); }
void Behaviour::CancelInvokeKey(const std::string& key) { Scheduler::CancelInvokes(*this, &key); }
bool Behaviour::IsInvoking() const { return Scheduler::IsInvoking(*this, nullptr); }
bool Behaviour::IsInvokingKey(const std::string& key) const { return Scheduler::IsInvoking(*this, &key); }

}  // namespace engine
