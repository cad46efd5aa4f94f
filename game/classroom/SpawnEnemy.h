#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Prefab.h"

namespace game {

// Keeps one walker alive below itself: a child that has been switched off (a charmed student, a
// rival that left with a won contest) is replaced by a fresh copy of the template 10 s later and
// destroyed 10.5 s after it went off.
class SpawnEnemy : public engine::Behaviour {
public:
    engine::Prefab enemy;  // the template; its root carries an animator

    void OnEnable() override;
    void Update() override;
    void Spawn();

    static constexpr float kRespawnAfter = 10.f;
    static constexpr float kRemoveAfter = 10.5f;

private:
    engine::Routine ClearStoppedChild();

    float countTime = 0;  // seconds gathered while the child is off; leftovers count toward the next wait
    // The switched-off child whose removal has been asked for: the first request decides when it
    // goes, so asking again every frame would change nothing.
    engine::Ref<engine::GameObject> removalAsked_;
    bool warnedNoTemplate_ = false;
};

}  // namespace game
