// Each frame hook is called on the components whose class has it, inherited or private overrides
// included, in the order they were added, and no longer once they are gone. The hook lists hold only
// enabled components of active objects, yet one switched on or off keeps its place in that order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

// Each test class bumps the counters of the hooks it overrides; the others stay at zero, so a call
// to a wrong hook would show as well.
struct Calls {
    int update = 0, late = 0, fixed = 0, gui = 0;
};

class OnlyLate : public Behaviour {
public:
    Calls calls;
    void LateUpdate() override { ++calls.late; }
};
class FromOnlyLate : public OnlyLate {};  // inherits the hook
// C++ checks access against the static type, so a virtual call through Behaviour reaches this
// override although it is private. Whatever decides which hooks a class has must count it too, or
// the component would silently miss its updates.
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

// Compares addresses and does not read through b, which lets the first test ask about a component
// after its destruction.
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
    // One row per component, with the hooks it should be listed under. The derived row matches the
    // late row because the override comes from the base class.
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

    // FixedUpdate follows simulated time rather than frames: three frames give three calls of the
    // other hooks but two of this one. Both fixed steps fall after the Start in the first frame,
    // or the count would be lower.
    Step(3);  // 0.05 s: two fixed steps
    EXPECT_EQ(late->calls.late, 3);
    EXPECT_EQ(derived->calls.late, 3);
    EXPECT_EQ(priv->calls.update, 3);
    EXPECT_EQ(every->calls.update, 3);
    EXPECT_EQ(every->calls.gui, 3);
    EXPECT_EQ(every->calls.fixed, 2);
    // This covers the component without hooks as well: being in no hook list must not leave it
    // waiting to start.
    EXPECT_TRUE(World::Unstarted().empty());

    // Destruction takes effect at the end of a frame, so the lists are checked after a Step. The
    // count of 4 for priv shows that another component on the same object goes on being called.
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
    // Two frames pass without Start or Update, since the object is inactive.
    Step(2);
    EXPECT_EQ(every->calls.update, 0);
    EXPECT_FALSE(every->started());
    go->SetActive(true);
    // One frame both starts the component and updates it, so the count goes from 0 to 1 with no
    // frame lost in between.
    Step();
    EXPECT_TRUE(every->started());
    EXPECT_EQ(every->calls.update, 1);
    EXPECT_TRUE(World::Unstarted().empty());
}

// Records its name on each Update, and may switch another behaviour or object in it.
class Named : public Behaviour {
public:
    std::string name;
    // Not owned. It has to be set before the first Update, which writes through it without a
    // check.
    std::vector<std::string>* out = nullptr;
    // Optional action for the next Update; it is used up by that call.
    std::function<void()> during;
    void Update() override {
        // The name is recorded before the action runs, so a behaviour that switches itself off
        // still appears in that frame's order.
        out->push_back(name);
        // The exchange empties the member before the call, so the action runs once, and the
        // function being run lives in a temporary that a new assignment to during cannot destroy.
        if (during) std::exchange(during, nullptr)();
    }
};

TEST_F(DispatchTest, HookListsHoldOnlyEnabledBehavioursOfActiveObjects) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    auto* onParent = parent->AddComponent<EveryHook>();
    auto* onChild = child->AddComponent<EveryHook>();
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    auto* onOff = off->AddComponent<EveryHook>();
    const unsigned hooks[] = {FrameHooks::Update, FrameHooks::LateUpdate, FrameHooks::FixedUpdate, FrameHooks::OnGUI};
    auto heldEverywhere = [&](const Behaviour* b) {
        return std::all_of(std::begin(hooks), std::end(hooks), [&](unsigned h) { return Holds(h, b); });
    };
    // Not the opposite of heldEverywhere: a component left in some of the four lists fails both
    // checks, so a partial update of the lists is caught.
    auto heldNowhere = [&](const Behaviour* b) {
        return std::none_of(std::begin(hooks), std::end(hooks), [&](unsigned h) { return Holds(h, b); });
    };
    EXPECT_TRUE(heldEverywhere(onParent));
    EXPECT_TRUE(heldEverywhere(onChild));
    EXPECT_TRUE(heldNowhere(onOff));
    const auto& unstarted = World::Unstarted();
    EXPECT_EQ(std::count(unstarted.begin(), unstarted.end(), onOff), 0);  // nothing to start there yet
    // Counted rather than searched for: four hooks must still mean a single entry among those
    // waiting to start.
    EXPECT_EQ(std::count(unstarted.begin(), unstarted.end(), onChild), 1);

    parent->SetActive(false);  // takes the child's out too
    EXPECT_TRUE(heldNowhere(onParent));
    EXPECT_TRUE(heldNowhere(onChild));
    // Disabled while its object is inactive, when it is in no list anyway. The flag has to be
    // remembered, so that activating the parent brings back onParent alone.
    onChild->SetEnabled(false);
    parent->SetActive(true);  // the child's component stays out: it is disabled
    EXPECT_TRUE(heldEverywhere(onParent));
    EXPECT_TRUE(heldNowhere(onChild));
    onChild->SetEnabled(true);
    EXPECT_TRUE(heldEverywhere(onChild));

    // No SetActive or SetEnabled is called here; the move alone changes whether the child counts
    // as active, so reparenting has to update the lists as well.
    child->transform().SetParent(&off->transform());  // moved under an inactive object
    EXPECT_TRUE(heldNowhere(onChild));
    off->SetActive(true);
    EXPECT_TRUE(heldEverywhere(onChild));
    EXPECT_TRUE(heldEverywhere(onOff));
    // Activating off brought in onChild and onOff together, and onChild had left the lists twice
    // before. Appending on return could put onOff ahead of it; the order of adding must give
    // onParent, onChild, onOff.
    for (unsigned h : hooks) {
        const auto& list = World::HookBehaviours(h);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0], onParent);  // in the order they were added, whatever came and went
        EXPECT_EQ(list[1], onChild);
        EXPECT_EQ(list[2], onOff);
    }
    // The first frame of this test, so a count of 1 means one call each, however often they left
    // and rejoined the lists.
    Step();
    EXPECT_EQ(onOff->calls.update, 1);
    EXPECT_EQ(onChild->calls.update, 1);
}

TEST_F(DispatchTest, SwitchedDuringAPassTheyKeepTheirPlaceInIt) {
    std::vector<std::string> order;
    std::vector<Named*> all;
    // One object per behaviour, so a case can switch either the component or its whole object
    // without touching the others.
    for (const char* n : {"a", "b", "c", "d", "e"}) {
        GameObject* go = GameObject::Create(n);
        auto* b = go->AddComponent<Named>();
        b->name = n;
        b->out = &order;
        all.push_back(b);
    }
    Named *a = all[0], *b = all[1], *c = all[2], *d = all[3], *e = all[4];
    // Gets every Start out of the way, so the cases below depend on the pass order alone.
    Step();  // every one started
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "e"}));

    // Switched off ahead of its place in the pass: not called; off behind it or itself: no one
    // after is skipped. Switched on ahead: called in this pass; behind: from the next.
    d->SetEnabled(false);
    e->gameObject().SetActive(false);
    // The rows build on each other and cannot be reordered. They begin with a, b and c running;
    // the first switches c off, leaving a and b, and the second switches on c and d, giving a, b,
    // c, d. The last row ends with all five running.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        Named* actor;
        std::function<void()> during;
        std::vector<std::string> thisFrame, nextFrame;
    } cases[] = {
        {"off ahead", [] {}, a, [&] { c->SetEnabled(false); }, {"a", "b"}, {"a", "b"}},
        {"on ahead", [] {}, a, [&] { c->SetEnabled(true); d->SetEnabled(true); }, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"itself off", [] {}, b, [&] { b->SetEnabled(false); }, {"a", "b", "c", "d"}, {"a", "c", "d"}},
        {"on behind", [] {}, c, [&] { b->SetEnabled(true); }, {"a", "c", "d"}, {"a", "b", "c", "d"}},
        {"off behind", [] {}, c, [&] { a->gameObject().SetActive(false); }, {"a", "b", "c", "d"}, {"b", "c", "d"}},
        {"object on ahead", [] {}, b, [&] { e->gameObject().SetActive(true); }, {"b", "c", "d", "e"}, {"b", "c", "d", "e"}},
        {"object on behind", [] {}, d, [&] { a->gameObject().SetActive(true); }, {"b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.setUp();
        // The actor must be running when its row begins, or the action would stay pending and fire
        // in a later frame.
        k.actor->during = k.during;
        order.clear();
        Step();
        EXPECT_EQ(order, k.thisFrame);
        order.clear();
        // The action was used up in the frame before, so this one shows the settled state. With
        // "on behind", b is missing from the first frame, as its place had passed, and is back in
        // the second.
        Step();
        EXPECT_EQ(order, k.nextFrame);
    }
}

TEST_F(DispatchTest, AddedDuringAPassWaitsForTheNextFrame) {
    std::vector<std::string> order;
    GameObject* go = GameObject::Create("a");
    auto* a = go->AddComponent<Named>();
    a->name = "a";
    a->out = &order;
    Named* added = nullptr;
    // The new component comes after its creator in the order, just like one switched on ahead, yet
    // it must sit out the current pass because it has not started.
    a->during = [&] {
        added = GameObject::Create("b")->AddComponent<Named>();
        added->name = "b";
        added->out = &order;
    };
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    order.clear();
    // The second frame starts b and then calls it after a, its creator.
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
