#pragma once
#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/routine/Routine.h"

namespace game {

// Runs an action once, a few game seconds from now, as a routine of its owner: it pauses with
// game time and is dropped with the owner's routines.
class TaskUtil {
public:
    static engine::RoutineHandle Schedule(engine::Behaviour* mon, std::function<void()> action, float delay);

private:
    static engine::Routine DelayRoutine(std::function<void()> action, float delay);
};

// The same routine, for callers that start it on a component of their choice.
class DelayRoutine {
public:
    static engine::Routine Run(std::function<void()> task, float time);
};

}  // namespace game
