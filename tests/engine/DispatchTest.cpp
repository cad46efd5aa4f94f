// Each frame hook is called on the components whose class has it, inherited or private overrides
// included, in the order they were added, and no longer once they are gone.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

struct Calls {
    int update = 0, late = 0, fixed = 0, gui = 0;
};

class OnlyLate : public Behaviour {
public:
    Calls calls;
    void LateUpdate() override { ++calls.late; }
};
class FromOnlyLate : public OnlyLate {};  // inherits the hook
class PrivateUpdate : public Behaviour {
public:
    Calls calls;
private:
    void Update() override { ++calls.update; }
};
class EveryHook : public Behaviour {
public:
    Calls calls;
    void Update() override { ++calls.update; }
    void LateUpdate() override { ++calls.late; }
    void FixedUpdate() override { ++calls.fixed; }
    void OnGUI() override { ++calls.gui; }
};
class NoHook : public Behaviour {};

bool Holds(unsigned hook, const Behaviour* b) {
    const auto& list = World::HookBehaviours(hook);
    return std::find(list.begin(), list.end(), b) != list.end();
}

using DispatchTest = EngineTest;

TEST_F(DispatchTest, HookPassesHoldTheClassesThatHaveTheHook) {
    GameObject* go = GameObject::Create("o");
    auto* late = go->AddComponent<OnlyLate>();
    auto* derived = go->AddComponent<FromOnlyLate>();
    auto* priv = go->AddComponent<PrivateUpdate>();
    auto* every = go->AddComponent<EveryHook>();
    auto* none = go->AddComponent<NoHook>();
    struct Case {
        const Behaviour* b;
        bool update, late, fixed, gui;
    } cases[] = {{late, false, true, false, false},
                 {derived, false, true, false, false},
                 {priv, true, false, false, false},
                 {every, true, true, true, true},
                 {none, false, false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Holds(FrameHooks::Update, c.b), c.update);
        EXPECT_EQ(Holds(FrameHooks::LateUpdate, c.b), c.late);
        EXPECT_EQ(Holds(FrameHooks::FixedUpdate, c.b), c.fixed);
        EXPECT_EQ(Holds(FrameHooks::OnGUI, c.b), c.gui);
    }

    Step(3);  // 0.05 s: two fixed steps
    EXPECT_EQ(late->calls.late, 3);
    EXPECT_EQ(derived->calls.late, 3);
    EXPECT_EQ(priv->calls.update, 3);
    EXPECT_EQ(every->calls.update, 3);
    EXPECT_EQ(every->calls.gui, 3);
    EXPECT_EQ(every->calls.fixed, 2);
    EXPECT_TRUE(World::Unstarted().empty());

    Destroy(every);
    Step();
    EXPECT_FALSE(Holds(FrameHooks::Update, every));
    EXPECT_FALSE(Holds(FrameHooks::OnGUI, every));
    EXPECT_EQ(priv->calls.update, 4);
}

TEST_F(DispatchTest, ComponentsOnInactiveObjectsStartWhenTheyFirstRun) {
    GameObject* go = GameObject::Create("o");
    go->SetActive(false);
    auto* every = go->AddComponent<EveryHook>();
    Step(2);
    EXPECT_EQ(every->calls.update, 0);
    EXPECT_FALSE(every->started());
    go->SetActive(true);
    Step();
    EXPECT_TRUE(every->started());
    EXPECT_EQ(every->calls.update, 1);
    EXPECT_TRUE(World::Unstarted().empty());
}

}  // namespace
