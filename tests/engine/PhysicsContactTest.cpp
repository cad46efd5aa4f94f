#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame/Frame.h"
#include "engine/base/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactPass.h"
#include "engine/physics/PhysicsSystem.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;
using testsupport::Trace;

namespace {

Trace* gTrace = nullptr;

// Writes "<object>.<hook>:<other object>" for every trigger call it gets.
class Recorder : public Behaviour {
public:
    void OnTriggerEnter2D(Collider2D& o) override { Note("Enter", o); }
    void OnTriggerStay2D(Collider2D& o) override { Note("Stay", o); }
    void OnTriggerExit2D(Collider2D& o) override { Note("Exit", o); }

private:
    void Note(const char* hook, Collider2D& o) { gTrace->Add(gameObject().name + "." + hook + ":" + o.gameObject().name); }
};

class ContactTest : public EngineTest {
protected:
    Trace trace;
    void SetUp() override {
        EngineTest::SetUp();
        gTrace = &trace;
        InstallPhysics();
        InstallPhysics();  // twice changes nothing
    }
    void TearDown() override {
        EngineTest::TearDown();
        UninstallPhysics();
        UninstallInput();
        ContactPass::UseBroadPhase(ContactPass::BroadPhaseKind::Grid);
    }

    template <class Shape = BoxCollider2D>
    static GameObject* Body(const std::string& name, Vector3 at, bool trigger, bool recorder = true) {
        GameObject* go = GameObject::Create(name);
        go->transform().localPosition = at;
        go->AddComponent<Shape>()->isTrigger = trigger;
        if (recorder) go->AddComponent<Recorder>();
        return go;
    }

    // Runs frames until exactly one more fixed step has run.
    static void FixedStep() {
        const auto start = Time::fixedStepCount;
        while (Time::fixedStepCount == start) Frame::Run(1.0 / 60.0);
    }
    std::vector<std::string> Take() { return std::exchange(trace.events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(ContactTest, EnterThenStayThenExitOnSeparation) {
    GameObject* zone = Body("zone", {0, 0, 0}, true);
    zone->AddComponent<Recorder>()->SetEnabled(false);  // disabled behaviours hear triggers too
    GameObject* walker = Body("walker", {5, 0, 0}, false);

    FixedStep();
    EXPECT_TRUE(Take().empty());

    walker->transform().localPosition = {0.9f, 0, 0};
    FixedStep();
    EXPECT_EQ(Take(), (Events{"zone.Enter:walker", "zone.Enter:walker", "walker.Enter:zone"}));
    FixedStep();
    EXPECT_EQ(Take(), (Events{"zone.Stay:walker", "zone.Stay:walker", "walker.Stay:zone"}));
    EXPECT_EQ(ContactPass::contactCount(), 1u);

    walker->transform().localPosition = {1.01f, 0, 0};  // boxes of size 1, just apart
    FixedStep();
    EXPECT_EQ(Take(), (Events{"zone.Exit:walker", "zone.Exit:walker", "walker.Exit:zone"}));
    FixedStep();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(ContactPass::contactCount(), 0u);
}

TEST_F(ContactTest, PairKindsThatMakeContacts) {
    struct Case {
        const char* name;
        bool triggerA, triggerB;
        bool contact;
    } cases[] = {
        {"trigger and plain collider", true, false, true},
        {"plain collider and trigger", false, true, true},
        {"two triggers", true, true, true},
        {"two plain colliders", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Take();
        Body("a", {0, 0, 0}, c.triggerA);
        Body<CircleCollider2D>("b", {0.5f, 0.5f, 0}, c.triggerB);
        FixedStep();
        const Events expected = c.contact ? Events{"a.Enter:b", "b.Enter:a"} : Events{};
        EXPECT_EQ(Take(), expected);
    }
}

TEST_F(ContactTest, ContactEndsWhenASideGoes) {
    struct Case {
        const char* name;
        void (*end)(GameObject* leaver);
        Events exits;  // sent by the time destroys have taken effect
    } cases[] = {
        {"collider disabled: its object stays, so both hear it",
         [](GameObject* g) { g->GetComponent<Collider2D>()->SetEnabled(false); },
         {"zone.Exit:leaver", "leaver.Exit:zone"}},
        {"object deactivated", [](GameObject* g) { g->SetActive(false); }, {"zone.Exit:leaver"}},
        {"parent deactivated", [](GameObject* g) { g->transform().parent()->gameObject().SetActive(false); },
         {"zone.Exit:leaver"}},
        {"object destroyed", [](GameObject* g) { Destroy(g); }, {"zone.Exit:leaver"}},
        {"collider destroyed", [](GameObject* g) { Destroy(g->GetComponent<Collider2D>()); }, {"zone.Exit:leaver"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Body("zone", {0, 0, 0}, true);
        GameObject* holder = GameObject::Create("holder");
        GameObject* leaver = Body("leaver", {0.5f, 0, 0}, false);
        leaver->transform().SetParent(&holder->transform());
        FixedStep();
        ASSERT_EQ(Take(), (Events{"zone.Enter:leaver", "leaver.Enter:zone"}));

        c.end(leaver);
        World::FlushDestroys();  // the end of the frame, with no fixed step before it
        EXPECT_EQ(Take(), c.exits);
        FixedStep();
        EXPECT_TRUE(Take().empty()) << "no stay and no second exit";
        EXPECT_EQ(ContactPass::contactCount(), 0u);
    }
}

TEST_F(ContactTest, ColliderInSeveralContactsEndsThemAll) {
    // The middle one is the later side of one contact and the earlier side of the other.
    Body("a", {0, 0, 0}, true);
    GameObject* b = Body("b", {0.1f, 0, 0}, true);
    Body("c", {0.2f, 0, 0}, true);
    Body("d", {-0.1f, 0, 0}, true);
    FixedStep();
    EXPECT_EQ(ContactPass::contactCount(), 6u);
    Take();
    b->SetActive(false);
    EXPECT_EQ(Take(), (Events{"a.Exit:b", "c.Exit:b", "d.Exit:b"}));
    EXPECT_EQ(ContactPass::contactCount(), 3u);
    FixedStep();
    EXPECT_EQ(Take(), (Events{"a.Stay:c", "c.Stay:a", "a.Stay:d", "d.Stay:a", "c.Stay:d", "d.Stay:c"}));
}

TEST_F(ContactTest, ReenabledColliderEntersAgain) {
    Body("zone", {0, 0, 0}, true);
    GameObject* other = Body("other", {0, 0.5f, 0}, false);
    FixedStep();
    Take();
    other->GetComponent<Collider2D>()->SetEnabled(false);
    EXPECT_EQ(Take(), (Events{"zone.Exit:other", "other.Exit:zone"})) << "disabling ends the contact at once";
    other->GetComponent<Collider2D>()->SetEnabled(true);
    FixedStep();
    EXPECT_EQ(Take(), (Events{"zone.Enter:other", "other.Enter:zone"}));
}

// Destroys whatever enters it, as a pickup does.
class Eater : public Behaviour {
public:
    void OnTriggerEnter2D(Collider2D& o) override { Destroy(&o.gameObject()); }
};

// Deactivates whatever enters it.
class Hider : public Behaviour {
public:
    void OnTriggerEnter2D(Collider2D& o) override { o.gameObject().SetActive(false); }
};

// Switches its own collider off on the first enter, as a one-shot trigger does.
class OneShot : public Behaviour {
public:
    void OnTriggerEnter2D(Collider2D&) override { GetComponent<Collider2D>()->SetEnabled(false); }
};

// Spawns a new overlapping trigger the first time anything enters.
class Spawner : public Behaviour {
public:
    bool done = false;
    void OnTriggerEnter2D(Collider2D&) override {
        if (std::exchange(done, true)) return;
        GameObject* extra = GameObject::Create("extra");
        extra->AddComponent<BoxCollider2D>()->isTrigger = true;
        extra->AddComponent<Recorder>();
    }
};

TEST_F(ContactTest, CallbackDestroysTheOther) {
    GameObject* eater = Body("eater", {0, 0, 0}, true);
    eater->AddComponent<Eater>();
    Body("a", {0.3f, 0, 0}, false);
    Body("b", {-0.3f, 0, 0}, false);
    FixedStep();  // the destroys take effect at the end of this frame
    // Both still exist during the pass, so both hear their enter; the eater hears them go.
    EXPECT_EQ(Take(), (Events{"eater.Enter:a", "a.Enter:eater", "eater.Enter:b", "b.Enter:eater", "eater.Exit:a",
                              "eater.Exit:b"}));
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    FixedStep();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(ContactPass::contactCount(), 0u);
}

TEST_F(ContactTest, CallbackDeactivatesTheOtherBeforeItHearsTheEnter) {
    GameObject* hider = Body("hider", {0, 0, 0}, true);  // created first, so it hears first
    hider->AddComponent<Hider>();
    GameObject* victim = Body("victim", {0.2f, 0, 0}, false);
    FixedStep();
    EXPECT_EQ(Take(), (Events{"hider.Enter:victim", "hider.Exit:victim"}));
    EXPECT_FALSE(victim->activeInHierarchy());
    FixedStep();
    EXPECT_TRUE(Take().empty());
}

TEST_F(ContactTest, EnterHookThatEndsTheContactSilencesTheRest) {
    GameObject* shot = Body("shot", {0, 0, 0}, true);  // its recorder hears before OneShot acts
    shot->AddComponent<OneShot>();
    shot->AddComponent<Recorder>();  // after OneShot: the contact is over by its turn
    Body("target", {0.2f, 0, 0}, false);
    FixedStep();
    // The target never heard the enter, so it hears no exit either.
    EXPECT_EQ(Take(), (Events{"shot.Enter:target", "shot.Exit:target", "shot.Exit:target"}));
    FixedStep();
    EXPECT_TRUE(Take().empty());
}

TEST_F(ContactTest, ObjectsMadeInACallbackJoinTheNextStep) {
    GameObject* zone = Body("zone", {0, 0, 0}, true);
    zone->AddComponent<Spawner>();
    Body("visitor", {0.2f, 0, 0}, false);
    FixedStep();
    EXPECT_EQ(Take(), (Events{"zone.Enter:visitor", "visitor.Enter:zone"}));
    FixedStep();
    Events e = Take();
    std::sort(e.begin(), e.end());
    EXPECT_EQ(e, (Events{"extra.Enter:visitor", "extra.Enter:zone", "visitor.Enter:extra", "visitor.Stay:zone",
                         "zone.Enter:extra", "zone.Stay:visitor"}));
}

TEST_F(ContactTest, TwoCollidersOfOneObjectNeverTouchEachOther) {
    GameObject* go = Body("one", {0, 0, 0}, true);
    go->AddComponent<CircleCollider2D>()->isTrigger = true;
    FixedStep();
    EXPECT_TRUE(Take().empty());
}

TEST_F(ContactTest, RotatedBoxTouchesOnlyWhereItReallyIs) {
    // A box turned 45 degrees: its bounds reach (0.707, 0.707), the box itself does not.
    GameObject* diamond = Body("diamond", {0, 0, 0}, true);
    diamond->transform().localRotation = 45;
    GameObject* ball = Body<CircleCollider2D>("ball", {0.75f, 0.75f, 0}, false);
    ball->GetComponent<CircleCollider2D>()->radius = 0.1f;
    FixedStep();
    EXPECT_TRUE(Take().empty());
    ball->transform().localPosition = {0.75f, 0, 0};  // near the right corner, inside it
    FixedStep();
    EXPECT_EQ(Take(), (Events{"diamond.Enter:ball", "ball.Enter:diamond"}));
    Destroy(ball);
    FixedStep();
    Take();

    // Box against box: a small square in the diamond's bounds corner, then over its tip.
    GameObject* square = Body("square", {0.75f, 0.75f, 0}, false);
    square->GetComponent<BoxCollider2D>()->size = {0.2f, 0.2f};
    FixedStep();
    EXPECT_TRUE(Take().empty());
    square->transform().localPosition = {0.75f, 0, 0};
    FixedStep();
    EXPECT_EQ(Take(), (Events{"diamond.Enter:square", "square.Enter:diamond"}));
    // Turned too, with the corners just apart along the diagonal.
    square->transform().localRotation = 45;
    square->transform().localPosition = {0.707f + 0.1414f + 0.02f, 0, 0};
    FixedStep();
    EXPECT_EQ(Take(), (Events{"diamond.Exit:square", "square.Exit:diamond"}));
}

// Every broad phase must find exactly the pairs that checking all pairs finds.
TEST_F(ContactTest, BroadPhasesAgreeWithCheckingEveryPair) {
    using Kind = ContactPass::BroadPhaseKind;
    for (auto kind : {Kind::Grid, Kind::Tree, Kind::Sweep}) {
        SCOPED_TRACE(kind == Kind::Grid ? "grid" : kind == Kind::Tree ? "tree" : "sweep");
        World::Reset();
        ContactPass::UseBroadPhase(kind);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-12, 12), size(0.2f, 2.5f), angle(0, 360), unit(0, 1);
        std::vector<Collider2D*> colliders;
        for (int i = 0; i < 300; ++i) {
            GameObject* go = GameObject::Create("c" + std::to_string(i));
            go->transform().localPosition = {pos(rng), pos(rng), 0};
            go->transform().localRotation = angle(rng);
            go->transform().localScale = {unit(rng) < 0.3f ? -1.f : 1.f, 1, 1};
            Collider2D* c = nullptr;
            if (i % 2) {
                auto* box = go->AddComponent<BoxCollider2D>();
                box->size = {size(rng), size(rng)};
                c = box;
            } else {
                auto* circle = go->AddComponent<CircleCollider2D>();
                circle->radius = size(rng) * 0.5f;
                c = circle;
            }
            c->isTrigger = unit(rng) < 0.4f;
            colliders.push_back(c);
        }
        for (int round = 0; round < 3; ++round) {
            std::size_t expected = 0;
            for (std::size_t i = 0; i < colliders.size(); ++i)
                for (std::size_t j = i + 1; j < colliders.size(); ++j)
                    if ((colliders[i]->isTrigger || colliders[j]->isTrigger) && colliders[i]->Overlaps(*colliders[j]))
                        ++expected;
            FixedStep();
            ASSERT_GT(expected, 20u) << "the scene must be crowded enough to mean something";
            EXPECT_EQ(ContactPass::contactCount(), expected) << "round " << round;
            for (Collider2D* c : colliders) c->transform().localPosition += Vector3{unit(rng) - 0.5f, unit(rng) - 0.5f, 0};
        }
    }
}

}  // namespace
