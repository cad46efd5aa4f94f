/*
 * Checks when a behaviour's callbacks run as its object is created, switched, instantiated from a
 * prefab and destroyed. Probes write their id and the callback's name into the trace of the
 * running test, and the tests compare it with the expected order. Awake and OnEnable come at once
 * on an active object, Start waits for a frame, and destruction waits for the end of one.
 * References to destroyed objects and components must then test false.
 */
#include <gtest/gtest.h>

#include "engine/frame/Frame.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Prefab.h"
#include "engine/object/World.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;
using testsupport::Trace;

namespace {

// Set by the fixture's SetUp to its own trace, so each test begins with an empty one.
Trace* gTrace = nullptr;

class Probe : public Behaviour {
public:
    std::string id;
    explicit Probe(std::string i = "p") : id(std::move(i)) {}
    void Awake() override { gTrace->Add(id + ".Awake"); }
    void OnEnable() override { gTrace->Add(id + ".OnEnable"); }
    void Start() override { gTrace->Add(id + ".Start"); }
    void Update() override { gTrace->Add(id + ".Update"); }
    void LateUpdate() override { gTrace->Add(id + ".LateUpdate"); }
    void OnDisable() override { gTrace->Add(id + ".OnDisable"); }
    void OnDestroy() override { gTrace->Add(id + ".OnDestroy"); }
};

// Adds a new probe during its first Update.
class Spawner : public Behaviour {
public:
    bool done = false;
    void Update() override {
        if (done) return;
        // Set before the component is added, so later frames add no second probe.
        done = true;
        gTrace->Add("spawn");
        gameObject().AddComponent<Probe>("late");
    }
};

class LifecycleTest : public EngineTest {
protected:
    Trace trace;
    void SetUp() override {
        EngineTest::SetUp();
        gTrace = &trace;
    }
};

TEST_F(LifecycleTest, AwakeAndOnEnableAtCreationStartBeforeFirstUpdate) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    Step();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
    Step();
    // The second frame adds Update and LateUpdate to the five earlier events, and no second Start.
    EXPECT_EQ(trace.events.size(), 7u);
    EXPECT_EQ(std::count(trace.events.begin(), trace.events.end(), "p.Start"), 1);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Probe>();
    Step();
    EXPECT_TRUE(trace.events.empty());
    go->SetActive(true);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    go->SetActive(false);
    // Awake belongs to the first activation alone, while OnEnable and OnDisable follow each
    // switch: two on, one off.
    go->SetActive(true);
    EXPECT_EQ(std::count(trace.events.begin(), trace.events.end(), "p.Awake"), 1);
    EXPECT_EQ(std::count(trace.events.begin(), trace.events.end(), "p.OnEnable"), 2);
    EXPECT_EQ(std::count(trace.events.begin(), trace.events.end(), "p.OnDisable"), 1);
}

TEST_F(LifecycleTest, ComponentAddedMidFrameStartsNextFrame) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Spawner>();
    Step();
    // Awake ran inside the Update that added the probe; Start and Update wait for the next frame.
    ASSERT_TRUE(trace.Has("late.Awake"));
    EXPECT_FALSE(trace.Has("late.Start"));
    EXPECT_FALSE(trace.Has("late.Update"));
    Step();
    EXPECT_LT(trace.IndexOf("late.Start"), trace.IndexOf("late.Update"));
}

TEST_F(LifecycleTest, DisabledComponentWakesButDoesNotStartOrUpdate) {
    auto* go = GameObject::Create("a");
    // Holds back waking until EndBuild, so the component is already disabled when it wakes.
    // Without it AddComponent would run OnEnable at once, and the trace would hold more than
    // Awake.
    World::BeginBuild();
    auto* p = go->AddComponent<Probe>();
    p->SetEnabled(false);
    World::EndBuild();
    Step(2);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"p.Awake"}));
    // OnEnable runs for the first time here, and the following frame brings the Start that was
    // held back; Awake is not repeated.
    p->SetEnabled(true);
    Step();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyRunsOnDisableThenOnDestroyAtEndOfFrame) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    Ref<GameObject> ref(go);
    Step();
    trace.events.clear();
    Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame's end
    // The object still gets its Update and LateUpdate in this frame and is taken down after them.
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyWithDelayUsesScaledTime) {
    auto* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Destroy(go, 1.0f);
    RunFor(0.9);
    EXPECT_TRUE(ref);
    Time::timeScale = 0;
    // 120 frames pass at a scale of zero and use up none of the remaining 0.1 s. The 0.2 s after
    // that bring the scaled total to 1.1, past the delay of 1.0.
    Step(120);
    EXPECT_TRUE(ref);
    Time::timeScale = 1;
    RunFor(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ChildrenGoWithTheirParentAndRefsTestFalse) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", &parent->transform());
    auto* probe = child->AddComponent<Probe>("c");
    Ref<GameObject> childRef(child);
    Ref<Probe> probeRef(probe);
    Destroy(parent);
    Step();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    // A reference to something destroyed gives null rather than the old address.
    EXPECT_EQ(probeRef.get(), nullptr);
    EXPECT_TRUE(trace.Has("c.OnDestroy"));
    EXPECT_EQ(World::ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyComponentKeepsObject) {
    auto* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>();
    Ref<Probe> r(p);
    Destroy(p);
    Step();
    EXPECT_FALSE(r);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    // Destroying the component must leave its object alive.
    EXPECT_TRUE(Ref<GameObject>(go));
}

TEST_F(LifecycleTest, PrefabWakesAfterWholeSubtreeExists) {
    // Awake of the root looks for a child the builder adds after the root's component.
    struct LooksForChild : Behaviour {
        bool found = false;
        void Awake() override { found = transform().Find("kid") != nullptr; }
    };
    // The order in the builder matters: if Awake ran as soon as the component was added, "kid"
    // would not exist yet and found would stay false.
    Prefab prefab{"thing", [] {
        auto* root = GameObject::Create("thing");
        root->AddComponent<LooksForChild>();
        GameObject::Create("kid", &root->transform());
        return root;
    }};
    GameObject* made = Instantiate(prefab, Vector3{3, 4, 0});
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->GetComponent<LooksForChild>()->found);
    EXPECT_EQ(made->transform().position(), (Vector3{3, 4, 0}));
    auto* parent = GameObject::Create("holder");
    parent->transform().localPosition = {10, 0, 0};
    // Attached to the holder without an offset of its own, so its world position is the holder's,
    // (10, 0, 0).
    GameObject* second = Instantiate(prefab, &parent->transform());
    EXPECT_EQ(second->transform().parent(), &parent->transform());
    EXPECT_EQ(second->transform().position(), (Vector3{10, 0, 0}));
}

}  // namespace
