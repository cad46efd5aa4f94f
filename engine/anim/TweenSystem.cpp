#include "engine/anim/TweenSystem.h"

#include <algorithm>

#include "engine/anim/Tween.h"
#include "engine/base/Time.h"

namespace engine {

namespace {
TweenSystem& Instance() {
    static TweenSystem system;
    return system;
}
}  // namespace

// Real time is capped as the game's own step is, so a stall does not skip a UI animation.
void TweenSystem::Advance() { Tween::Advance(Time::deltaTime, std::min(Time::unscaledDeltaTime, Time::kMaxDeltaTime)); }

void InstallTweens() { Frame::AddSystem(&Instance()); }

void UninstallTweens() { Frame::RemoveSystem(&Instance()); }

}  // namespace engine
