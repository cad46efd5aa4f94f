#include "game/classroom/SpawnEnemy.h"

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/object/World.h"

namespace game {

void SpawnEnemy::Spawn() {
    if (!enemy) {
        // A scene set-up fault; say it once instead of every frame.
        if (!warnedNoTemplate_) engine::Debug::LogWarning("SpawnEnemy " + gameObject().name + " has no template");
        warnedNoTemplate_ = true;
        return;
    }
    // The template's own position becomes the copy's place relative to the spawner.
    engine::Instantiate(enemy, &transform());
}

void SpawnEnemy::Update() {
    if (transform().childCount() == 0) Spawn();
    engine::Transform* first = transform().GetChild(0);
    if (!first || first->gameObject().activeSelf()) return;
    engine::GameObject* old = &first->gameObject();
    if (removalAsked_ != old) {
        engine::Destroy(old, kRemoveAfter);
        removalAsked_ = old;
    }
    countTime += engine::Time::deltaTime;
    if (countTime >= kRespawnAfter) {
        Spawn();
        countTime = 0;
    }
}

void SpawnEnemy::OnEnable() { StartRoutine(ClearStoppedChild()); }

engine::Routine SpawnEnemy::ClearStoppedChild() {
    co_await engine::Wait::Seconds(0.1);
    // A won carrier keeps its animator switched off; a spawner switched off and on again must not
    // bring it back, so it goes now and the next frame spawns a fresh one.
    engine::Transform* first = transform().GetChild(0);
    if (!first) co_return;
    auto* anim = first->gameObject().GetComponent<engine::Animator>();
    if (!anim || !anim->isActiveAndEnabled()) engine::Destroy(&first->gameObject());
}

}  // namespace game
