#include "engine/anim/TweenSystem.h"

#include "engine/anim/Tween.h"
#include "engine/base/Time.h"

namespace engine {

namespace {
TweenSystem& Instance() {
    static TweenSystem system;
    return system;
}
}  // namespace

void TweenSystem::Advance() { Tween::Advance(Time::deltaTime); }

void InstallTweens() { Frame::AddSystem(&Instance()); }

void UninstallTweens() { Frame::RemoveSystem(&Instance()); }

}  // namespace engine
