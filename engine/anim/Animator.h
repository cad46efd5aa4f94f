#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"

namespace engine {

// Named states played by name. A pose hook turns (state, time in state) into the puppet's pose.
class Animator : public Behaviour {
public:
    using PoseHook = std::function<void(const std::string& state, float secondsInState)>;

    // Switches to `state`; playing the current state again does not restart it.
    void Play(const std::string& state);
    // Restarts `state` at normalized time t (0..1 of its length).
    void Play(const std::string& state, int layer, float normalizedTime);
    const std::string& currentState() const { return state_; }
    bool IsInState(const std::string& state) const { return state_ == state; }
    float timeInState() const { return time_; }
    void AddState(std::string name, float length = 1, bool loop = true);
    bool HasState(const std::string& name) const;
    float speed = 1;
    void SetPoseHook(PoseHook hook) { pose_ = std::move(hook); }

    // Advances by scaled time while enabled; a disabled animator keeps its pose.
    void Update() override;

private:
    struct State { std::string name; float length; bool loop; };
    const State* Find(const std::string& name) const;
    std::vector<State> states_;
    std::string state_;
    float time_ = 0;
    PoseHook pose_;
};

}  // namespace engine
