#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "game/classroom/SpawnEnemy.h"
#include "game/core/GameState.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

class SpawnerTest : public EngineTest {
protected:
    game::SpawnEnemy* spawner = nullptr;
    int built = 0;

    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        SceneManager::Register(1, "game", [] {});
        SceneManager::LoadScene(1);
        SceneManager::ApplyPendingLoad();
    }
    // The spawner's first waking runs the re-enable check too; let it pass before the cases begin.
    static void Settle() { RunFor(0.2); }
    void TearDown() override {
        game::ResetGameState();
        EngineTest::TearDown();
    }
    // A walker template as the scene's are: an animator on its root, placed off the spawner's origin.
    Prefab Walker() {
        return {"walker", [this] {
                    GameObject* w = GameObject::Create("walker_" + std::to_string(++built));
                    w->transform().localPosition = {2, 1, 0};
                    w->AddComponent<Animator>()->AddState("dichuyen");
                    return w;
                }};
    }
    game::SpawnEnemy* Spawner(Vector3 at, bool withTemplate = true) {
        GameObject* go = GameObject::Create("spawn");
        go->transform().localPosition = at;
        auto* s = go->AddComponent<game::SpawnEnemy>();
        if (withTemplate) s->enemy = Walker();
        return s;
    }
    int children() const { return spawner->transform().childCount(); }
    GameObject* child(int i) const { return &spawner->transform().GetChild(i)->gameObject(); }
};

TEST_F(SpawnerTest, SpawnsOnItsFirstFrameAtTheTemplatesOwnPlace) {
    spawner = Spawner({10, -3, 0});
    EXPECT_EQ(children(), 0);
    Step(1);
    ASSERT_EQ(children(), 1);
    EXPECT_EQ(child(0)->transform().localPosition, Vector3(2, 1, 0));
    EXPECT_EQ(child(0)->transform().position(), Vector3(12, -2, 0));
    Step(120);
    EXPECT_EQ(children(), 1);  // an active child is left alone
    EXPECT_EQ(built, 1);
}

TEST_F(SpawnerTest, WithoutATemplateItWarnsOnceAndGoesOn) {
    spawner = Spawner({}, false);
    Step(30);
    EXPECT_EQ(children(), 0);
    EXPECT_EQ(LogCount("SpawnEnemy spawn has no template"), 1);
}

TEST_F(SpawnerTest, ReplacesASwitchedOffChildAfterTenSecondsAndDropsItHalfASecondLater) {
    spawner = Spawner({});
    Settle();
    GameObject* old = child(0);
    Ref<GameObject> oldRef(old);
    old->SetActive(false);  // a won carrier, a rival that left
    RunFor(9.9);
    EXPECT_EQ(children(), 1);
    RunFor(0.2);  // 10.1 s: the new copy is there, the old one still waits
    ASSERT_EQ(children(), 2);
    EXPECT_EQ(child(0), old);
    EXPECT_FALSE(child(0)->activeSelf());
    EXPECT_TRUE(child(1)->activeSelf());
    RunFor(0.3);  // 10.4 s
    EXPECT_EQ(children(), 2);
    RunFor(0.2);  // 10.6 s
    ASSERT_EQ(children(), 1);
    EXPECT_FALSE(oldRef);
    EXPECT_TRUE(child(0)->activeSelf());
    EXPECT_EQ(built, 2);
}

TEST_F(SpawnerTest, TimeGatheredAfterASpawnCountsTowardTheNextOne) {
    spawner = Spawner({});
    Settle();
    child(0)->SetActive(false);
    RunFor(10.6);  // respawned at 10 s; the old child stayed off for 0.5 s more
    ASSERT_EQ(children(), 1);
    child(0)->SetActive(false);
    // Half a second is already gathered, so the next copy comes 9.5 s after this switch-off.
    RunFor(9.3);
    EXPECT_EQ(children(), 1);
    RunFor(0.4);
    EXPECT_EQ(children(), 2);
}

TEST_F(SpawnerTest, ReEnablingClearsAChildWhoseAnimatorIsStopped) {
    struct Case {
        const char* what;
        void (*prepare)(GameObject* child);
        bool replaced;
    };
    const Case cases[] = {
        {"walking child", [](GameObject*) {}, false},
        {"charmed child, animator off", [](GameObject* c) { c->GetComponent<Animator>()->SetEnabled(false); }, true},
        {"switched-off child", [](GameObject* c) { c->SetActive(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spawner = Spawner({});
        Settle();
        Ref<GameObject> first(child(0));
        c.prepare(first.get());
        Step(1);
        spawner->gameObject().SetActive(false);
        Step(1);
        spawner->gameObject().SetActive(true);
        RunFor(0.05);
        EXPECT_TRUE(first);  // the check waits 0.1 s
        RunFor(0.1);
        EXPECT_EQ(!first, c.replaced);
        Step(1);
        ASSERT_EQ(children(), 1);
        EXPECT_TRUE(child(0)->activeSelf());
        if (c.replaced) {
            EXPECT_NE(child(0), first.get());
        }
        Destroy(&spawner->gameObject());
        Step(1);
    }
}

TEST_F(SpawnerTest, ASpawnerSwitchedOffGathersNoTime) {
    spawner = Spawner({});
    Settle();
    child(0)->SetActive(false);
    RunFor(5);
    spawner->SetEnabled(false);
    RunFor(20);
    // The old child still went 10.5 s after it was first seen off; no copy came while disabled.
    EXPECT_EQ(children(), 0);
    spawner->SetEnabled(true);
    Step(1);
    EXPECT_EQ(children(), 1);  // an empty spawner fills itself at once
    EXPECT_TRUE(child(0)->activeSelf());
}

}  // namespace
