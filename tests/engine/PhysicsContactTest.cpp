/*
 * Runs scenes of small colliders through whole frames and compares the trigger calls they receive,
 * written as text, with the exact list expected. Body builds an object whose Recorder writes into
 * the trace behind gTrace, FixedStep advances to the next physics step, and Take returns what was
 * written since the last Take and empties it, so a check covers only what happened after the one
 * before. Later tests repeat their scenes on every broad phase and compare either the calls or the
 * number of contacts with a plain test of all pairs.
 */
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

// Recorders are made by AddComponent without arguments, so they find the running test's trace
// here. SetUp fills it before a test creates its first body; Note uses it without a null check.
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
    // The trace is a member of the fixture, so a call that a Recorder gets during the base
    // teardown still lands in a live object. The broad phase choice is static and would carry over
    // into the next test, hence the return to Adaptive.
    void TearDown() override {
        EngineTest::TearDown();
        UninstallPhysics();
        UninstallInput();
        ContactPass::UseBroadPhase(ContactPass::BroadPhaseKind::Adaptive);
    }

    // Makes a root object with one collider and, unless told otherwise, a Recorder. The Recorder
    // is added before anything a test adds later, and behaviours of one object hear in the order
    // they were added, so it writes its line before an Eater or Hider acts. The order of Body
    // calls matters as well: in a contact, the object made first hears first.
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
        // One frame of 1/60 s need not contain a fixed step, so frames repeat until the counter
        // moves. Because whole frames run, destroys asked for during the step have also taken
        // effect by the time this returns.
        const auto start = Time::fixedStepCount;
        while (Time::fixedStepCount == start) Frame::Run(1.0 / 60.0);
    }
    // A call whose result is dropped clears set-up calls away, so that they don't show up in the
    // next check.
    std::vector<std::string> Take() { return std::exchange(trace.events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(ContactTest, EnterThenStayThenExitOnSeparation) {
    GameObject* zone = Body("zone", {0, 0, 0}, true);
    zone->AddComponent<Recorder>()->SetEnabled(false);  // disabled behaviours hear triggers too
    GameObject* walker = Body("walker", {5, 0, 0}, false);

    FixedStep();
    EXPECT_TRUE(Take().empty());

    // Two boxes of size 1 overlap while their centres are less than 0.5 + 0.5 = 1 apart on both
    // axes, so 0.9 is inside by 0.1.
    walker->transform().localPosition = {0.9f, 0, 0};
    FixedStep();
    // The zone has two recorders, one of them disabled, so its line comes twice; both hear before
    // the walker does.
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
        // Drops the exits that the reset may have sent for the previous case.
        Take();
        Body("a", {0, 0, 0}, c.triggerA);
        // The circle's centre sits on the box's corner at (0.5, 0.5), so the shapes meet and only
        // the trigger flags decide whether a contact is made.
        Body<CircleCollider2D>("b", {0.5f, 0.5f, 0}, c.triggerB);
        FixedStep();
        const Events expected = c.contact ? Events{"a.Enter:b", "b.Enter:a"} : Events{};
        EXPECT_EQ(Take(), expected);
    }
}

// Each case ends the same contact in another way. The zone always hears the exit; the leaver hears
// it only when its collider is merely disabled, as in the other cases its object or the collider
// itself is gone or inactive.
TEST_F(ContactTest, ContactEndsWhenASideGoes) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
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
        // The holder stands at the origin with no turn or scale, so the leaver remains at x 0.5
        // and still overlaps the zone. The parent is there for the case that deactivates it.
        leaver->transform().SetParent(&holder->transform());
        FixedStep();
        ASSERT_EQ(Take(), (Events{"zone.Enter:leaver", "leaver.Enter:zone"}));

        c.end(leaver);
        // Disabling and deactivating have already sent their exits by now; the two destroy cases
        // need this call, because Destroy only queues the work.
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
    // Four triggers that all overlap give 4 * 3 / 2 = 6 pairs.
    EXPECT_EQ(ContactPass::contactCount(), 6u);
    Take();
    // Takes part in three of the six contacts, so three exits go out at once, without a fixed
    // step, and three contacts remain. The object switched off hears none of them.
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
    // An enter and not a stay: the contact that was ended is not picked up again.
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
    // The exit goes out from inside this call, while the enter is still being handed round.
    void OnTriggerEnter2D(Collider2D&) override { GetComponent<Collider2D>()->SetEnabled(false); }
};

// Spawns a new overlapping trigger the first time anything enters.
class Spawner : public Behaviour {
public:
    bool done = false;
    void OnTriggerEnter2D(Collider2D&) override {
        // The extra object enters the zone on the next step and brings this hook a second call.
        // Setting the flag in the same expression that reads it lets only the first call spawn;
        // otherwise there would be another extra for every enter.
        if (std::exchange(done, true)) return;
        GameObject* extra = GameObject::Create("extra");
        extra->AddComponent<BoxCollider2D>()->isTrigger = true;
        extra->AddComponent<Recorder>();
    }
};

// The bodies a and b are 0.6 apart and overlap too, but neither is a trigger, so they make no
// contact with each other and the list holds only calls between them and the eater.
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
    // The recorder writes the enter, then Hider deactivates the victim and the exit is sent before
    // the pass goes on. When the victim's turn comes it is inactive, so it hears neither call.
    EXPECT_EQ(Take(), (Events{"hider.Enter:victim", "hider.Exit:victim"}));
    EXPECT_FALSE(victim->activeInHierarchy());
    FixedStep();
    EXPECT_TRUE(Take().empty());
}

// One enter, traced: the first recorder writes it, OneShot switches the collider off, and the exit
// goes at once to both recorders on the shot, even to the second, which has heard no enter. The
// pass then finds the contact over and skips the enter for the second recorder and for the target.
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
    // The extra object was left at the origin, so it overlaps both the zone at 0 and the visitor
    // at 0.2. It enters with both in this step, while the old pair has moved on to stay.
    FixedStep();
    Events e = Take();
    // After sorting, the check fixes which calls come but not their order.
    std::sort(e.begin(), e.end());
    EXPECT_EQ(e, (Events{"extra.Enter:visitor", "extra.Enter:zone", "visitor.Enter:extra", "visitor.Stay:zone",
                         "zone.Enter:extra", "zone.Stay:visitor"}));
}

// Both colliders are triggers on the same spot, so two separate objects placed like this would be
// in contact.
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
    // The ball reaches from 0.65 to 0.85 on both axes and so cuts into the diamond's bounds at
    // 0.707. The diamond's slanted side is only 0.5 from the origin along the diagonal, though,
    // while the ball's centre is about 1.06 away. A test on bounds alone would report a contact
    // here.
    ball->GetComponent<CircleCollider2D>()->radius = 0.1f;
    FixedStep();
    EXPECT_TRUE(Take().empty());
    ball->transform().localPosition = {0.75f, 0, 0};  // near the right corner, inside it
    FixedStep();
    EXPECT_EQ(Take(), (Events{"diamond.Enter:ball", "ball.Enter:diamond"}));
    // Clears the ball away and drops its exit, which leaves the diamond alone for the next part.
    Destroy(ball);
    FixedStep();
    Take();

    // Box against box: a small square in the diamond's bounds corner, then over its tip.
    GameObject* square = Body("square", {0.75f, 0.75f, 0}, false);
    // Half of 0.2 is 0.1, so the square covers the same 0.65 to 0.85 as the ball did.
    square->GetComponent<BoxCollider2D>()->size = {0.2f, 0.2f};
    FixedStep();
    EXPECT_TRUE(Take().empty());
    square->transform().localPosition = {0.75f, 0, 0};
    FixedStep();
    EXPECT_EQ(Take(), (Events{"diamond.Enter:square", "square.Enter:diamond"}));
    // Turned too, with the corners just apart along the diagonal.
    square->transform().localRotation = 45;
    // Half the diamond's diagonal is 0.707 and half the small square's is 0.2 * 1.414 / 2 =
    // 0.1414; with the centres that far apart the tips would just meet, and 0.02 more leaves a
    // gap.
    square->transform().localPosition = {0.707f + 0.1414f + 0.02f, 0, 0};
    FixedStep();
    EXPECT_EQ(Take(), (Events{"diamond.Exit:square", "square.Exit:diamond"}));
}

// Every broad phase must find exactly the pairs that checking all pairs finds.
TEST_F(ContactTest, BroadPhasesAgreeWithCheckingEveryPair) {
    using Kind = ContactPass::BroadPhaseKind;
    for (auto kind : {Kind::Adaptive, Kind::Grid, Kind::Tree, Kind::Sweep}) {
        SCOPED_TRACE(kind == Kind::Adaptive ? "adaptive" : kind == Kind::Grid ? "grid" : kind == Kind::Tree ? "tree" : "sweep");
        World::Reset();
        ContactPass::UseBroadPhase(kind);
        // The seed is the same for each kind, so all of them get the same scene. The values inside
        // one pair of braces are drawn from left to right, which keeps the order of draws fixed.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-12, 12), size(0.2f, 2.5f), angle(0, 360), unit(0, 1);
        std::vector<Collider2D*> colliders;
        for (int i = 0; i < 300; ++i) {
            GameObject* go = GameObject::Create("c" + std::to_string(i));
            go->transform().localPosition = {pos(rng), pos(rng), 0};
            go->transform().localRotation = angle(rng);
            // About three in ten objects are mirrored by a negative x scale, which a broad phase
            // must not turn into bounds with their ends swapped.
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
            // Counts the pairs by brute force before the step. Nothing moves between this count
            // and the pass, so both look at the same positions, and the pair rule is the one for
            // contacts: at least one trigger, and shapes that overlap.
            std::size_t expected = 0;
            for (std::size_t i = 0; i < colliders.size(); ++i)
                for (std::size_t j = i + 1; j < colliders.size(); ++j)
                    if ((colliders[i]->isTrigger || colliders[j]->isTrigger) && colliders[i]->Overlaps(*colliders[j]))
                        ++expected;
            FixedStep();
            ASSERT_GT(expected, 20u) << "the scene must be crowded enough to mean something";
            EXPECT_EQ(ContactPass::contactCount(), expected) << "round " << round;
            // Shifts each collider by up to 0.5 on either axis, so the second and third rounds
            // start from whatever the broad phase kept of the step before.
            for (Collider2D* c : colliders) c->transform().localPosition += Vector3{unit(rng) - 0.5f, unit(rng) - 0.5f, 0};
        }
    }
}

}  // namespace

namespace {

// The broad phases every contact test below runs on.
const ContactPass::BroadPhaseKind kKinds[] = {ContactPass::BroadPhaseKind::Adaptive, ContactPass::BroadPhaseKind::Grid,
                                              ContactPass::BroadPhaseKind::Tree, ContactPass::BroadPhaseKind::Sweep};

// Gives a failure message the name of the broad phase it ran on. The switch has no default, so a
// compiler that warns about unhandled enum values will point here when a kind is added; kKinds
// needs the new kind as well.
const char* KindName(ContactPass::BroadPhaseKind kind) {
    switch (kind) {
        case ContactPass::BroadPhaseKind::Adaptive: return "adaptive";
        case ContactPass::BroadPhaseKind::Grid: return "grid";
        case ContactPass::BroadPhaseKind::Tree: return "tree";
        case ContactPass::BroadPhaseKind::Sweep: return "sweep";
    }
    return "?";
}

// Stays of its own contacts, and on the first one switches another object off.
class StayDeactivator : public Behaviour {
public:
    GameObject* target = nullptr;
    void OnTriggerStay2D(Collider2D&) override {
        // The target is cleared before it is switched off, so this acts once, and a call that
        // arrives during SetActive finds nothing left to do.
        if (target) std::exchange(target, nullptr)->SetActive(false);
    }
};

// On its first enter, gives another object a recorder.
class RecorderGiver : public Behaviour {
public:
    GameObject* target = nullptr;
    void OnTriggerEnter2D(Collider2D&) override {
        // Clearing the target first keeps a second enter from adding another recorder.
        if (target) std::exchange(target, nullptr)->AddComponent<Recorder>();
    }
};

}  // namespace

// Moves and switches, each followed by a fixed step, with the calls that step must bring; the
// same on every broad phase, whatever each keeps between steps.
TEST_F(ContactTest, ScriptedMovesBringTheSameCallsOnEveryBroadPhase) {
    struct Scene {
        GameObject *zone, *holder, *mover;
    };
    // One change to the scene and the calls it must bring. The list covers both the calls sent at
    // once by the change itself and those of the fixed step after it, since both are taken
    // together.
    struct Move {
        void (*act)(Scene&);
        Events calls;
    };
    const Events none;
    const Events enter{"zone.Enter:mover", "mover.Enter:zone"};
    const Events stay{"zone.Stay:mover", "mover.Stay:zone"};
    const Events exit{"zone.Exit:mover", "mover.Exit:zone"};
    // The moves of a case build on each other, so their order matters. Contacts are tested only
    // where things stand at a step: going from x -3 to x 3 passes over the zone and brings no
    // call. In the growing case the mover at x 2 gets a width of 3.5, so its left edge is at 2 -
    // 1.75 = 0.25, inside the zone's 0.5; with a width of 0.5 the edge is back at 1.75.
    struct Case {
        const char* name;
        std::vector<Move> moves;
    } cases[] = {
        {"moving in small steps",
         {{[](Scene& s) { s.mover->transform().localPosition = {1.2f, 0, 0}; }, none},
          {[](Scene& s) { s.mover->transform().localPosition = {0.95f, 0, 0}; }, enter},
          {[](Scene& s) { s.mover->transform().localPosition = {0.6f, 0.1f, 0}; }, stay},
          {[](Scene& s) { s.mover->transform().localPosition = {-0.6f, 0.1f, 0}; }, stay},
          {[](Scene& s) { s.mover->transform().localPosition = {-1.05f, 0, 0}; }, exit},
          {[](Scene&) {}, none}}},
        {"teleporting far off and back",
         {{[](Scene& s) { s.mover->transform().localPosition = {0.5f, 0, 0}; }, enter},
          {[](Scene& s) { s.mover->transform().localPosition = {5000, -3000, 0}; }, exit},
          {[](Scene& s) { s.mover->transform().localPosition = {0, 0.5f, 0}; }, enter},
          {[](Scene& s) { s.mover->transform().localPosition = {-3, 0, 0}; }, exit},
          {[](Scene& s) { s.mover->transform().localPosition = {3, 0, 0}; }, none}}},
        {"parent moved",
         {{[](Scene& s) {
               // From here on only the holder moves and the mover follows at its centre. With the
               // holder at (0.5, 0.5) and scaled to 0.1, the mover covers 0.45 to 0.55 and still
               // holds the zone's corner, which is why the scaling brings a stay.
               s.mover->transform().SetParent(&s.holder->transform());
               s.mover->transform().localPosition = {};
               s.holder->transform().localPosition = {-3, 0, 0};
           },
           none},
          {[](Scene& s) { s.holder->transform().localPosition = {0.5f, 0.5f, 0}; }, enter},
          {[](Scene& s) { s.holder->transform().localScale = {0.1f, 0.1f, 1}; }, stay},
          {[](Scene& s) { s.holder->transform().localPosition = {40, 0, 0}; }, exit}}},
        {"disabled, re-enabled, deactivated, reactivated",
         {{[](Scene& s) { s.mover->transform().localPosition = {0.5f, 0, 0}; }, enter},
          {[](Scene& s) { s.mover->GetComponent<Collider2D>()->SetEnabled(false); }, exit},
          {[](Scene& s) { s.mover->GetComponent<Collider2D>()->SetEnabled(true); }, enter},
          {[](Scene& s) { s.mover->SetActive(false); }, {"zone.Exit:mover"}},
          {[](Scene& s) { s.mover->SetActive(true); }, enter},
          {[](Scene&) {}, stay}}},
        {"made a trigger in place, then not",
         {{[](Scene& s) {
               // With the zone made plain, two overlapping plain colliders give no contact. The
               // next moves flip only the mover's flag, without any motion, and that alone must
               // start and end the contact.
               s.zone->GetComponent<Collider2D>()->isTrigger = false;
               s.mover->transform().localPosition = {0.5f, 0, 0};
           },
           none},
          {[](Scene& s) { s.mover->GetComponent<Collider2D>()->isTrigger = true; }, enter},
          {[](Scene& s) { s.mover->GetComponent<Collider2D>()->isTrigger = false; }, exit}}},
        {"grown until it touches, shrunk until it does not",
         {{[](Scene& s) { s.mover->transform().localPosition = {2, 0, 0}; }, none},
          {[](Scene& s) { s.mover->GetComponent<BoxCollider2D>()->size = {3.5f, 1}; }, enter},
          {[](Scene& s) { s.mover->GetComponent<BoxCollider2D>()->size = {0.5f, 0.5f}; }, exit}}},
        {"destroyed by the zone on entering",
         {{[](Scene& s) { s.zone->AddComponent<Eater>(); }, none},
          {[](Scene& s) { s.mover->transform().localPosition = {0.5f, 0, 0}; },
           {"zone.Enter:mover", "mover.Enter:zone", "zone.Exit:mover"}},
          {[](Scene&) {}, none}}},
    };
    for (auto kind : kKinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.name);
            // The world is emptied before the switch, so the scene's colliders are all registered
            // with the kind under test.
            World::Reset();
            ContactPass::UseBroadPhase(kind);
            // The braces evaluate from left to right, so the zone is made before the mover and
            // hears first, as the lists expect. The mover starts at x 20, well clear of the zone.
            Scene scene{Body("zone", {0, 0, 0}, true), GameObject::Create("holder"), Body("mover", {20, 0, 0}, false)};
            FixedStep();
            Take();
            for (std::size_t i = 0; i < c.moves.size(); ++i) {
                c.moves[i].act(scene);
                // Runs even after a change that has already sent its exits, to show that the step
                // adds no stay and no second exit.
                FixedStep();
                EXPECT_EQ(Take(), c.moves[i].calls) << "move " << i;
            }
        }
    }
}

// A stay hook that switches another object off ends that object's contacts then and there: its
// partner hears the exit and the object hears no stay later in the same step.
TEST_F(ContactTest, StayHookThatDeactivatesAnotherObjectSilencesItsLaterCalls) {
    for (auto kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        World::Reset();
        ContactPass::UseBroadPhase(kind);
        Take();  // what the reset ended
        GameObject* a = Body("a", {0, 0, 0}, true);
        Body("b", {0.3f, 0, 0}, false);
        GameObject* c = Body("c", {10, 0, 0}, true);
        Body("d", {10.3f, 0, 0}, false);
        // The two pairs are 10 apart and have no contact in common, so the only link between them
        // is this target. Nothing happens on the enter, as the behaviour has only a stay hook.
        a->AddComponent<StayDeactivator>()->target = c;
        FixedStep();
        EXPECT_EQ(Take(), (Events{"a.Enter:b", "b.Enter:a", "c.Enter:d", "d.Enter:c"}));
        FixedStep();
        // Within this step a's recorder writes its stay, then a's second behaviour deactivates c,
        // and d hears the exit before b gets its stay. The contact of c and d comes later in the
        // pass and is skipped, so neither of them hears a stay.
        EXPECT_EQ(Take(), (Events{"a.Stay:b", "d.Exit:c", "b.Stay:a"}));
        FixedStep();
        EXPECT_EQ(Take(), (Events{"a.Stay:b", "b.Stay:a"}));
    }
}

// A behaviour given to an object by a hook hears that object's calls later in the same step, and
// a behaviour with no trigger hooks changes nothing.
TEST_F(ContactTest, BehaviourAddedByAHookHearsTheLaterCallsOfTheStep) {
    for (auto kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        World::Reset();
        ContactPass::UseBroadPhase(kind);
        Take();  // what the reset ended
        GameObject* a = Body("a", {0, 0, 0}, true);
        Body("b", {0.3f, 0, 0}, false);
        Body("c", {10, 0, 0}, true);
        // Starts without a recorder and would stay silent if a's hook did not give it one.
        GameObject* d = Body("d", {10.3f, 0, 0}, false, false);
        a->AddComponent<RecorderGiver>()->target = d;
        FixedStep();
        // The recorder is added while a hears its enter, before the pass reaches the contact of c
        // and d, so d's very first enter is already written.
        EXPECT_EQ(Take(), (Events{"a.Enter:b", "b.Enter:a", "c.Enter:d", "d.Enter:c"}));
        FixedStep();
        EXPECT_EQ(Take(), (Events{"a.Stay:b", "b.Stay:a", "c.Stay:d", "d.Stay:c"}));
        d->GetComponent<Recorder>()->SetEnabled(false);  // disabled behaviours still hear
        d->AddComponent<Recorder>();
        FixedStep();
        // Two recorders on d now, the first of them disabled, and both write.
        EXPECT_EQ(Take(), (Events{"a.Stay:b", "b.Stay:a", "c.Stay:d", "d.Stay:c", "d.Stay:c"}));
    }
}

// Scenes that push a broad phase to its edges, each checked against testing every pair.
TEST_F(ContactTest, BroadPhasesAgreeWithCheckingEveryPairAtTheEdges) {
    // One box to build: its centre, its full width and height, and whether it is a trigger.
    struct Shape {
        Vector2 at, size;
        bool trigger;
    };
    // Gives the same boxes for the same seed. Width and height are drawn separately, so a wide
    // range such as 0.05 to 6 also yields long, thin ones.
    auto crowd = [](std::uint32_t seed, int n, float spread, float minSize, float maxSize) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> pos(-spread, spread), size(minSize, maxSize), unit(0, 1);
        std::vector<Shape> out;
        for (int i = 0; i < n; ++i) out.push_back({{pos(rng), pos(rng)}, {size(rng), size(rng)}, unit(rng) < 0.5f});
        return out;
    };
    struct Case {
        const char* name;
        std::vector<Shape> shapes;
    } cases[] = {
        {"one trigger over all the rest", [&] {
             auto s = crowd(1, 200, 10, 0.2f, 1);
             // The centres lie within 10 and the boxes are at most 1 wide, so they end by 10.5;
             // the big trigger reaches 12.5 and touches all 200.
             s.push_back({{0, 0}, {25, 25}, true});
             return s;
         }()},
        {"a few wide boxes among many small", [&] {
             auto s = crowd(2, 300, 15, 0.3f, 1);
             for (auto& w : crowd(3, 12, 15, 4, 9)) s.push_back(w);
             return s;
         }()},
        {"long thin boxes", crowd(4, 200, 10, 0.05f, 6)},
        {"spread far apart in small clusters", [&] {
             // Neighbouring clusters are 20000 apart in x, which leaves huge empty stretches.
             // Floats are coarse out there, with steps of about 0.016 near 140000, but the
             // expected count is taken from the placed colliders and so sees the same rounded
             // positions.
             std::vector<Shape> s;
             for (int k = 0; k < 8; ++k)
                 for (auto& b : crowd(10 + static_cast<std::uint32_t>(k), 15, 1.5f, 0.5f, 1.5f))
                     s.push_back({{b.at.x + 20000.f * static_cast<float>(k), b.at.y - 15000.f * static_cast<float>(k % 3)}, b.size, b.trigger});
             return s;
         }()},
        {"all on one point", [] {
             std::vector<Shape> s;
             // Every third box is a trigger, 14 of 40. Of the 780 pairs, the 26 * 25 / 2 = 325
             // between plain boxes drop out, which leaves 455 contacts on a single point.
             for (int i = 0; i < 40; ++i) s.push_back({{3, 3}, {1, 1}, i % 3 == 0});
             return s;
         }()},
        {"edges exactly touching on a lattice", [] {
             // Boxes of size 1 on whole numbers share edges and corners but no area, so this scene
             // has contacts only because touching counts as overlapping. A broad phase that
             // compared bounds strictly would lose them. Side neighbours differ in the parity of x
             // + y, so exactly one of the two is a trigger.
             std::vector<Shape> s;
             for (int x = 0; x < 12; ++x)
                 for (int y = 0; y < 12; ++y) s.push_back({{static_cast<float>(x), static_cast<float>(y)}, {1, 1}, (x + y) % 2 == 0});
             return s;
         }()},
    };
    for (const auto& c : cases) {
        for (auto kind : kKinds) {
            SCOPED_TRACE(std::string(c.name) + " on " + KindName(kind));
            World::Reset();
            ContactPass::UseBroadPhase(kind);
            std::vector<Collider2D*> colliders;
            for (const Shape& sh : c.shapes) {
                GameObject* go = GameObject::Create("s");
                go->transform().localPosition = {sh.at.x, sh.at.y, 0};
                auto* box = go->AddComponent<BoxCollider2D>();
                box->size = sh.size;
                box->isTrigger = sh.trigger;
                colliders.push_back(box);
            }
            // The same brute-force count as in the random scenes, taken before the step from the
            // colliders as they stand.
            std::size_t expected = 0;
            for (std::size_t i = 0; i < colliders.size(); ++i)
                for (std::size_t j = i + 1; j < colliders.size(); ++j)
                    if ((colliders[i]->isTrigger || colliders[j]->isTrigger) && colliders[i]->Overlaps(*colliders[j])) ++expected;
            FixedStep();
            // Without this, a scene with no contacts would pass on a broad phase that finds
            // nothing.
            ASSERT_GT(expected, 10u) << "the scene must have contacts to find";
            EXPECT_EQ(ContactPass::contactCount(), expected);
        }
    }
}

// The default broad phase changes from the tree to the grid as colliders join and back as they
// leave; the contacts carry on across each change, with no call lost or repeated.
TEST_F(ContactTest, ContactsCarryOnWhenTheBroadPhaseChangesWithTheCrowd) {
    ContactPass::UseBroadPhase(ContactPass::BroadPhaseKind::Adaptive);
    // Counts the calls of one kind. Objects share the names k and c, so single calls can't be told
    // apart; the colon and dot in the searched text keep it from matching a name.
    auto count = [](const Events& events, const std::string& hook) {
        return std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.find(hook) != std::string::npos; });
    };
    // 100 touching pairs stay on throughout; 250 more pairs come and go, taking the scene from
    // 200 colliders to 700 and back.
    for (int i = 0; i < 100; ++i) {
        // The two of a pair are 0.5 apart and overlap, while the next pair begins 2.5 further on,
        // so an object touches only its partner. 100 pairs with two hearers each make the 200
        // enters below.
        Body("k", {3.f * static_cast<float>(i), 0, 0}, true);
        Body("k", {3.f * static_cast<float>(i) + 0.5f, 0, 0}, false);
    }
    FixedStep();
    EXPECT_EQ(count(Take(), ".Enter:"), 200);
    std::vector<GameObject*> crowd;
    auto addCrowd = [&] {
        for (int i = 0; i < 250; ++i) {
            // The row at y 10 is far from the one at y 0, so the crowd adds its own 250 contacts
            // and none with the lasting pairs.
            crowd.push_back(Body("c", {3.f * static_cast<float>(i), 10, 0}, true));
            crowd.push_back(Body("c", {3.f * static_cast<float>(i), 10.5f, 0}, false));
        }
    };
    addCrowd();
    FixedStep();
    Events e = Take();
    EXPECT_EQ(count(e, ".Enter:"), 500);
    // The lasting pairs must go on with stays through the change of broad phase; an enter here
    // would mean that a contact was forgotten and found anew.
    EXPECT_EQ(count(e, ".Stay:"), 200);
    EXPECT_EQ(count(e, ".Exit:"), 0);
    for (GameObject* go : crowd) Destroy(go);
    // The pointers would dangle after the flush, so they are dropped before it.
    crowd.clear();
    World::FlushDestroys();
    // When the first of a pair goes, its partner is still there and hears the exit. That ends the
    // contact, so the partner's own end sends nothing: one exit for a pair, 250 in all.
    EXPECT_EQ(count(Take(), ".Exit:"), 250) << "the side destroyed second hears the first go";
    FixedStep();
    e = Take();
    EXPECT_EQ(count(e, ".Enter:") + count(e, ".Exit:"), 0);
    EXPECT_EQ(count(e, ".Stay:"), 200);
    EXPECT_EQ(ContactPass::contactCount(), 100u);
    // Grows the scene a second time, after it has shrunk, so the switch is crossed again with the
    // 100 old contacts in place.
    addCrowd();
    FixedStep();
    e = Take();
    EXPECT_EQ(count(e, ".Enter:"), 500);
    EXPECT_EQ(count(e, ".Stay:"), 200);
    // Deactivating takes effect at once, so the exits are there to take before the next step, and
    // the pointers remain valid, as nothing is destroyed.
    for (GameObject* go : crowd) go->SetActive(false);
    e = Take();
    EXPECT_EQ(count(e, ".Exit:"), 250) << "the side switched off second hears the first go";
    FixedStep();
    e = Take();
    EXPECT_EQ(count(e, ".Stay:"), 200);
    // The step after the crowd has left must neither repeat its exits nor enter the lasting pairs
    // again.
    EXPECT_EQ(count(e, ".Enter:") + count(e, ".Exit:"), 0);
    EXPECT_EQ(ContactPass::contactCount(), 100u);
}
