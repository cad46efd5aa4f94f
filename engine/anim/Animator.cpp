#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"

namespace engine {

const Animator::State* Animator::Find(const std::string& name) const {
    for (const State& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::HasState(const std::string& name) const { return Find(name) != nullptr; }

void Animator::AddState(std::string name, float length, bool loop) {
    // A state declared twice keeps one entry; the later declaration wins, as a re-import would.
    const float safeLength = length > 0 ? length : 0.f;
    for (State& s : states_)
        if (s.name == name) {
            s.length = safeLength;
            s.loop = loop;
            return;
        }
    // The first state declared is the entry state, so a fresh animator has something to pose.
    if (state_.empty() && states_.empty()) {
        state_ = name;
        time_ = 0;
    }
    states_.push_back({std::move(name), safeLength, loop});
}

void Animator::WarnUnknown(const std::string& name) {
    if (Find(name) || std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.push_back(name);
    Debug::LogWarning("Animator on '" + gameObject().name + "': no state named '" + name + "'");
}

void Animator::Play(const std::string& state) {
    if (state == state_) return;
    WarnUnknown(state);
    state_ = state;
    time_ = 0;
}

void Animator::Play(const std::string& state, int /*layer*/, float normalizedTime) {
    // One layer is modelled; the argument is kept so callers written for layered animators compile.
    WarnUnknown(state);
    state_ = state;
    const State* s = Find(state);
    const float length = s ? s->length : 1.f;
    time_ = std::max(0.f, normalizedTime) * length;
    if (s && !s->loop) time_ = std::min(time_, length);
}

float Animator::normalizedTime() const {
    const State* s = Find(state_);
    if (!s) return time_;
    return s->length > 0 ? time_ / s->length : 1.f;
}

bool Animator::IsFinished() const {
    const State* s = Find(state_);
    return s && !s->loop && time_ >= s->length;
}

void Animator::Update() {
    // The frame skips disabled behaviours, so a disabled animator neither advances nor poses.
    if (state_.empty()) return;
    time_ += Time::deltaTime * speed;
    if (time_ < 0) time_ = 0;
    if (const State* s = Find(state_); s && !s->loop) time_ = std::min(time_, s->length);
    if (pose_) {
        // The hook may Play another state; pass copies so it never reads a string it just replaced.
        const std::string state = state_;
        pose_(state, time_);
    }
}

}  // namespace engine
