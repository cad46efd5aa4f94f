/*
 * Drives pointer events through whole engine frames and checks which object hears the press calls,
 * in what order, and when they stop. A test places colliders, turns world points into screen
 * positions through the camera, queues the events and runs Step() to deliver them. The behaviours
 * on the objects write into one trace, reached through a global pointer, and the test takes that
 * trace out and compares it. Events must be queued before the Step that is to handle them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/frame/Frame.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PressDispatch.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;
using testsupport::Trace;

namespace {

// Set by the fixture's SetUp to its own trace. AddComponent is given no arguments for the
// behaviours, so they need a global to find it, and it is valid only while that fixture lives.
Trace* gTrace = nullptr;

// Writes "<object>.<hook>" for every press call, and what Update polls.
class PressRecorder : public Behaviour {
public:
    void OnMouseDown() override { gTrace->Add(gameObject().name + ".Down"); }
    void OnMouseDrag() override { gTrace->Add(gameObject().name + ".Drag"); }
    void OnMouseUp() override { gTrace->Add(gameObject().name + ".Up"); }
};

// Polls the button edges from inside Update, so the trace shows where Update falls relative to the
// press calls of the same frame. A tap within one frame makes both lines appear, down first.
class UpdatePoller : public Behaviour {
public:
    void Update() override {
        if (Input::GetMouseButtonDown(0)) gTrace->Add("update saw down");
        if (Input::GetMouseButtonUp(0)) gTrace->Add("update saw up");
    }
};

class PressTest : public EngineTest {
protected:
    Trace trace;
    Camera* camera = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        gTrace = &trace;
        Input::Reset();
        Screen::width = 1280;
        Screen::height = 720;
        GameObject* cam = GameObject::Create("camera");
        cam->tag = "MainCamera";
        // At z -10, with smaller z nearer the camera, a collider at -11 is behind it and one at 5
        // is in front.
        cam->transform().localPosition = {0, 0, -10};
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 10;
        InstallPhysics();
    }
    void TearDown() override {
        EngineTest::TearDown();
        UninstallPhysics();
        UninstallInput();
    }

    static GameObject* Target(const std::string& name, Vector3 at, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->transform().localPosition = at;
        go->AddComponent<BoxCollider2D>()->isTrigger = trigger;
        go->AddComponent<PressRecorder>();
        return go;
    }
    static SpriteRenderer* Sorted(GameObject* go, const char* layer, int order) {
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sortingLayerName = layer;
        r->sortingOrder = order;
        return r;
    }
    // Events carry screen positions, so the world point is projected with the camera as it stands
    // now. Nothing is delivered until the next Step.
    void Queue(InputEvent::Kind kind, Vector2 world) {
        const Vector3 s = camera->WorldToScreenPoint({world.x, world.y, 0});
        InputEvent e{kind};
        e.position = {s.x, s.y};
        Input::Queue(e);
    }
    // Exchanging with an empty list means a check sees just the calls made since the last Take.
    std::vector<std::string> Take() { return std::exchange(trace.events, {}); }
};

using Events = std::vector<std::string>;

TEST_F(PressTest, PressGoesToTheColliderNearestTheCamera) {
    struct Side {
        float z;
        const char* layer;  // null: no renderer
        int order;
    };
    // Ranking runs by z, then sorting layer, then order, then creation. In the third case order 50
    // on layer "1" loses to order 0 on layer "2", because order counts only within the same layer.
    struct Case {
        const char* name;
        Side a, b;
        const char* winner;
    } cases[] = {
        {"smaller z wins", {0, nullptr, 0}, {-1, nullptr, 0}, "b"},
        {"z wins over sorting", {0, "Foreground", 9}, {-1, "Background", 0}, "b"},
        {"equal z: higher layer", {0, "2", 0}, {0, "1", 50}, "a"},
        {"equal z: no renderer sorts as Default", {0, "Background", 5}, {0, nullptr, 0}, "b"},
        {"equal z and layer: higher order", {0, "3", 4}, {0, "3", 2}, "a"},
        {"all equal: the later one, drawn on top", {0, "Default", 0}, {0, "Default", 0}, "b"},
        {"behind the camera takes nothing", {-11, nullptr, 0}, {5, nullptr, 0}, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = Target("a", {0, 0, c.a.z});
        // b is a trigger and a is not, so the cases b wins also show that triggers take presses.
        // The two boxes overlap, and the press at (0.1, 0.1) lies in both.
        GameObject* b = Target("b", {0.2f, 0.1f, c.b.z}, true);
        if (c.a.layer) Sorted(a, c.a.layer, c.a.order);
        if (c.b.layer) Sorted(b, c.b.layer, c.b.order);
        Queue(InputEvent::Kind::PointerDown, {0.1f, 0.1f});
        Step();
        EXPECT_EQ(Take(), (Events{std::string(c.winner) + ".Down"}));
        // Releasing here keeps a held button from carrying over into the next case; the Up call it
        // records is thrown away by the Take below.
        Queue(InputEvent::Kind::PointerUp, {0.1f, 0.1f});
        Step();
        Destroy(a);
        Destroy(b);
        // Destroyed objects stay until the end of a frame, so this Step removes them before the
        // next pair is placed on the same spot.
        Step();
        Take();
    }
}

TEST_F(PressTest, SwitchedOffCollidersNeverTakePresses) {
    GameObject* back = Target("back", {0, 0, 5});
    GameObject* inactive = Target("inactive", {0, 0, 0});
    GameObject* disabled = Target("disabled", {0, 0, -1});
    // Both switched-off boxes are nearer than back and would win the press if they still counted.
    inactive->SetActive(false);
    disabled->GetComponent<Collider2D>()->SetEnabled(false);
    Queue(InputEvent::Kind::PointerDown, {0, 0});
    Queue(InputEvent::Kind::PointerUp, {0, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"back.Down", "back.Up"}));
    EXPECT_EQ(PressDispatch::Pick(5, 5), nullptr) << "nothing at the screen corner";
    (void)back;
}

TEST_F(PressTest, PressDragsWhileHeldAndReleasesToThePressedObject) {
    Target("pressed", {-5, 0, 0});
    Target("elsewhere", {5, 0, 0});
    GameObject* poller = GameObject::Create("poller");
    poller->AddComponent<UpdatePoller>();
    Step();  // let the poller start

    Queue(InputEvent::Kind::PointerDown, {-5, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"pressed.Down", "update saw down"})) << "presses come before Update";
    Queue(InputEvent::Kind::PointerMove, {0, 0});
    Step();
    // The pointer is now over elsewhere, yet the drag still goes to the object that took the
    // press.
    Queue(InputEvent::Kind::PointerMove, {5, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"pressed.Drag", "pressed.Drag"}));
    Queue(InputEvent::Kind::PointerUp, {5, 0});  // over the other object
    Step();
    EXPECT_EQ(Take(), (Events{"pressed.Up", "update saw up"}));
    Step();
    EXPECT_TRUE(Take().empty()) << "no drag after the release";
    EXPECT_EQ(PressDispatch::pressed(), nullptr);
}

TEST_F(PressTest, TapWithinOneFrameIsPressThenRelease) {
    Target("button", {0, 0, 0}, true);
    GameObject::Create("poller")->AddComponent<UpdatePoller>();
    Step();
    Queue(InputEvent::Kind::PointerDown, {0, 0});
    Queue(InputEvent::Kind::PointerUp, {0, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"button.Down", "button.Up", "update saw down", "update saw up"}));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // A quick flick off the button within one frame still presses what was under the press.
    Queue(InputEvent::Kind::PointerDown, {0, 0});
    Queue(InputEvent::Kind::PointerMove, {8, 0});
    Queue(InputEvent::Kind::PointerUp, {8, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"button.Down", "button.Up", "update saw down", "update saw up"}));
}

TEST_F(PressTest, OnlyEnabledBehavioursHearPresses) {
    GameObject* go = Target("target", {0, 0, 0});
    go->AddComponent<PressRecorder>()->SetEnabled(false);
    Queue(InputEvent::Kind::PointerDown, {0, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"target.Down"}));
    go->GetComponent<PressRecorder>()->SetEnabled(false);  // the first one
    Step();
    EXPECT_TRUE(Take().empty());
    Queue(InputEvent::Kind::PointerUp, {0, 0});
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(PressTest, DestroyedOrHiddenPressedObjectHearsNothingMore) {
    GameObject* doomed = Target("doomed", {-3, 0, 0});
    GameObject* hidden = Target("hidden", {3, 0, 0});

    Queue(InputEvent::Kind::PointerDown, {-3, 0});
    Step();
    Destroy(doomed);
    Step();  // a drag, then the destroy at the end of the frame
    Queue(InputEvent::Kind::PointerUp, {-3, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"doomed.Down", "doomed.Drag"}));

    Queue(InputEvent::Kind::PointerDown, {3, 0});
    Step();
    // Hiding works at once, so unlike the destroyed object this one gets no drag in the following
    // frame.
    hidden->SetActive(false);
    Step();
    Queue(InputEvent::Kind::PointerUp, {3, 0});
    Step();
    EXPECT_EQ(Take(), (Events{"hidden.Down"}));
}

TEST_F(PressTest, NoMainCameraNoPress) {
    Target("target", {0, 0, 0});
    camera->gameObject().tag = "Untagged";
    Queue(InputEvent::Kind::PointerDown, {0, 0});
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(Input::GetMouseButton(0)) << "polling still sees the press";
}

}  // namespace
