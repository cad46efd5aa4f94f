#include "game/ui/TaskUtil.h"

#include <cassert>

namespace game {

namespace {
// Two steps: the first always waits, so the action never runs inside Schedule; the second ends
// the routine as it runs the action, so the action runs once.
engine::Routine WaitThenRun(std::function<void()> action, float delay) {
    co_await engine::Wait::Seconds(delay);
    action();
}
}  // namespace

engine::RoutineHandle TaskUtil::Schedule(engine::Behaviour* mon, std::function<void()> action, float delay) {
    assert(action && "scheduling an absent action is a caller error");
    if (!mon || !action) return {};
    return mon->StartRoutine(DelayRoutine(std::move(action), delay));
}

engine::Routine TaskUtil::DelayRoutine(std::function<void()> action, float delay) {
    return WaitThenRun(std::move(action), delay);
}

engine::Routine DelayRoutine::Run(std::function<void()> task, float time) { return WaitThenRun(std::move(task), time); }

}  // namespace game
