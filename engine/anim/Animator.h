#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"

namespace engine {

// Named states played by name. A pose hook turns (state, time in state) into the puppet's pose.
// The first state added is the entry state. Playing a state nobody declared still switches to it
// (scenes need not declare every state) and warns once per name and animator.
class Animator : public Behaviour {
public:
    using PoseHook = std::function<void(const std::string& state, float secondsInState)>;

    // Switches to `state`; playing the current state again does not restart it.
    void Play(const std::string& state);
    // Restarts `state` at normalized time t (0..1 of its length). One layer exists; `layer` is ignored.
    void Play(const std::string& state, int layer, float normalizedTime);
    const std::string& currentState() const { return state_; }
    bool IsInState(const std::string& state) const { return state_ == state; }
    float timeInState() const { return time_; }
    // Time in state over its length; past 1 on a looping state counts the loops. Unknown states use length 1.
    float normalizedTime() const;
    // A non-looping state that has reached its end.
    bool IsFinished() const;
    void AddState(std::string name, float length = 1, bool loop = true);
    bool HasState(const std::string& name) const;
    float speed = 1;
    void SetPoseHook(PoseHook hook) { pose_ = std::move(hook); }

    // Advances by Time::deltaTime x speed while enabled, then calls the pose hook with
    // (state, seconds in state); a non-looping state holds at its end. Disabled: no advance, no pose.
    void Update() override;

private:
    struct State { std::string name; float length; bool loop; };
    const State* Find(const std::string& name) const;
    void WarnUnknown(const std::string& name);
    std::vector<State> states_;
    std::string state_;
    float time_ = 0;
    PoseHook pose_;
    std::vector<std::string> warned_;
};

}  // namespace engine
