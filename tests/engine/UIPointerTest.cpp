// UI pointer events driven by queued input: clicks, what is hit, bubbling and the drag sequence.
#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PressDispatch.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// Builds small canvases on a 1280 x 720 screen, sends pointer input to hand-computed screen points
// and checks which components heard about it. Clicks are counted in ints handed to AddButton,
// while the small Behaviour types append to a log owned by the test, so order can be checked
// across objects. The later tests cover what surrounds the dispatch: the hook masks, physics
// presses that happen beside the UI, and a button that goes away during or before its click.
// Screen y grows upward, so a button at {0, -250} is centred on (640, 110).
class UIPointerTest : public uitest::UIFixture {};

struct ClickCase {
    const char* what;
    Vector2 press, release;
    // True puts down, move and up into the queue before a single Step, so the whole gesture is
    // handled in one frame.
    bool oneFrame;
    int clicksA, clicksB;
};

TEST_F(UIPointerTest, AClickIsAPressAndAReleaseOnTheSameButton) {
    GameObject* canvas = MakeCanvas();
    int a = 0, b = 0;
    AddButton(canvas, "A", {-200, 0}, {160, 80}, a);  // centre (440, 360)
    AddButton(canvas, "B", {200, 0}, {160, 80}, b);   // centre (840, 360)
    // Each button is 160 x 80, so A covers x 360..520 and y 320..400. The point `off` lies above
    // and between the two.
    const Vector2 onA{440, 360}, onB{840, 360}, off{640, 600};
    const ClickCase cases[] = {
        {"press and release on A", onA, onA, false, 1, 0},
        {"a tap within one frame", onA, onA, true, 1, 0},
        {"near A's edge, inside", {365, 325}, {515, 395}, false, 1, 0},
        {"released off the button", onA, off, false, 0, 0},
        {"pressed off, released on", off, onA, false, 0, 0},
        {"pressed on A, released on B", onA, onB, false, 0, 0},
        {"a one-frame tap that slid off", onA, off, true, 0, 0},
    };
    for (const ClickCase& c : cases) {
        // The counters are shared by all the cases, so they start again from zero here.
        a = b = 0;
        if (c.oneFrame) {
            Queue(InputEvent::Kind::PointerDown, c.press);
            Queue(InputEvent::Kind::PointerMove, c.release);
            Queue(InputEvent::Kind::PointerUp, c.release);
            Step();
        } else {
            Press(c.press);
            EXPECT_EQ(a + b, 0) << c.what << ": a press alone is not a click";
            Release(c.release);
        }
        // One more frame before counting, so a click that came late or came twice would show up in
        // the totals.
        Step();
        EXPECT_EQ(a, c.clicksA) << c.what;
        EXPECT_EQ(b, c.clicksB) << c.what;
    }
    // Sliding off and back before letting go still clicks, as on a phone.
    a = 0;
    Press(onA);
    MoveTo(off);
    MoveTo(onA);
    Release(onA);
    EXPECT_EQ(a, 1);
}

struct HitCase {
    const char* what;
    // The lambdas in the table capture nothing, which is what lets them convert to this plain
    // function pointer. All they can change is what they are handed.
    void (*change)(GameObject& upper, GameObject& lowerCanvas);
    int lower, upper;
};

TEST_F(UIPointerTest, TheTopmostRaycastTargetTakesThePress) {
    const HitCase cases[] = {
        {"the later sibling draws on top", [](GameObject&, GameObject&) {}, 0, 1},
        {"an inactive one is not there", [](GameObject& up, GameObject&) { up.SetActive(false); }, 1, 0},
        {"a disabled image does not hit", [](GameObject& up, GameObject&) { up.GetComponent<Image>()->SetEnabled(false); }, 1, 0},
        {"raycastTarget off lets the press through",
         [](GameObject& up, GameObject&) { up.GetComponent<Image>()->raycastTarget = false; }, 1, 0},
        // The image still takes the press; with its button off nobody handles the click.
        {"a disabled button blocks and does nothing", [](GameObject& up, GameObject&) { up.GetComponent<Button>()->SetEnabled(false); }, 0, 0},
        {"a non-interactable button blocks and does nothing",
         [](GameObject& up, GameObject&) { up.GetComponent<Button>()->interactable = false; }, 0, 0},
        {"a canvas of a higher sorting order is on top",
         [](GameObject&, GameObject& lowerCanvas) { lowerCanvas.GetComponent<Canvas>()->sortingOrder = 5; }, 1, 0},
        {"scaled to zero it is hidden", [](GameObject& up, GameObject&) { up.transform().localScale = {0, 0, 1}; }, 1, 0},
    };
    for (const HitCase& c : cases) {
        // A case leaves its objects changed, for example with a raised sortingOrder, so each one
        // builds its two canvases afresh.
        World::Reset();
        int lower = 0, upper = 0;
        GameObject* lowerCanvas = MakeCanvas("LowerCanvas");
        AddButton(lowerCanvas, "Lower", {0, 0}, {300, 300}, lower);
        GameObject* upperCanvas = MakeCanvas("UpperCanvas");
        // Depth-first order: a child of the first holder is under the second holder's button.
        GameObject* holder = GameObject::Create("Holder", &upperCanvas->transform());
        // The 100 x 100 button lies wholly inside the 300 x 300 one, so the tap at the centre is
        // over both. When the upper one lets the press through, the lower one counts it.
        Button* up = AddButton(holder, "Upper", {0, 0}, {100, 100}, upper);
        c.change(up->gameObject(), *lowerCanvas);
        Tap({640, 360});
        EXPECT_EQ(lower, c.lower) << c.what;
        EXPECT_EQ(upper, c.upper) << c.what;
        // Something is hit in every case, so the rows that expect 0 and 0 mean a press that was
        // blocked, not a tap that missed.
        EXPECT_EQ(UI::Raycast({640, 360}) != nullptr, true) << c.what;
    }
}

// Writes "name:kind" for each event it gets. `log` must be set before the first event, because Add
// dereferences it unchecked.
struct Recorder : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string name;
    Vector2 dragged{};
    void Add(const char* kind) { log->push_back(name + ":" + kind); }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnBeginDrag(PointerEventData& e) override {
        EXPECT_TRUE(e.dragging);
        Add("begin");
    }
    void OnDrag(PointerEventData& e) override {
        // Summing the deltas shows whether any movement was lost or counted twice, which the list
        // of event names cannot tell.
        dragged = dragged + e.delta;
        Add("drag");
    }
    void OnEndDrag(PointerEventData& e) override {
        // The press position must stay where the pointer went down, although the drag ends
        // elsewhere. The point is fixed here, so a test using this type has to press at the
        // centre.
        EXPECT_EQ(e.pressPosition, (Vector2{640, 360}));
        Add("end");
    }
};

// Handles the click and nothing else, so a press that starts on a child has to find its click
// handler further up.
struct ClickOnly : Behaviour {
    std::vector<std::string>* log = nullptr;
    void OnPointerClick(PointerEventData&) override { log->push_back("parent:click"); }
};

struct DownOnly : Behaviour {
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back("child:down"); }
};

TEST_F(UIPointerTest, DragEventsComeInOrderAfterTheThreshold) {
    GameObject* canvas = MakeCanvas();
    std::vector<std::string> log;
    // The pad covers x 440..840 and y 160..560, so the whole gesture, release included, stays on
    // it.
    auto* rec = AddImage(canvas, "Pad", {0, 0}, {400, 400})->gameObject().AddComponent<Recorder>();
    rec->log = &log;
    rec->name = "pad";
    Press({640, 360});
    MoveTo({644, 360});  // under the threshold: still a tap
    EXPECT_EQ(log, (std::vector<std::string>{"pad:down"}));
    // A single move past the threshold gives both the begin and the first drag. That drag has to
    // carry 30 pixels, counted from the press at 640, not 26 from the last point at 644.
    MoveTo({670, 360});
    MoveTo({700, 380});
    Step();  // holding still sends no drag
    Release({700, 380});
    // The click still arrives after a drag here, because the pad handles the drag itself. In the
    // scroll view test the drag belongs to a parent of the button, and there the click is lost.
    // The end comes last, after up and click.
    const std::vector<std::string> want = {"pad:down", "pad:begin", "pad:drag", "pad:drag", "pad:up", "pad:click", "pad:end"};
    EXPECT_EQ(log, want);
    // Every pixel of the way, the part before the threshold included.
    EXPECT_EQ(rec->dragged, (Vector2{60, 20}));
}

TEST_F(UIPointerTest, EachEventBubblesToTheNearestObjectThatHandlesIt) {
    GameObject* canvas = MakeCanvas();
    std::vector<std::string> log;
    Image* parent = AddImage(canvas, "Parent", {0, 0}, {400, 200});
    parent->gameObject().AddComponent<ClickOnly>()->log = &log;
    // The child has no Image, so its Text is what the pointer hits. It covers x 590..690, which
    // leaves (500, 360) on the parent alone.
    RectTransform* childRect = AddRect(&parent->gameObject(), "Child", {0.5f, 0.5f}, {0, 0}, {100, 50});
    childRect->gameObject().AddComponent<Text>()->text = "label";
    childRect->gameObject().AddComponent<DownOnly>()->log = &log;

    Tap({640, 360});  // on the child's text
    // One tap reaches two objects: the child takes the down, but it has no click hook, so the
    // search for the click goes on to the parent.
    EXPECT_EQ(log, (std::vector<std::string>{"child:down", "parent:click"}));
    log.clear();
    Tap({500, 360});  // on the parent only
    EXPECT_EQ(log, (std::vector<std::string>{"parent:click"}));

    // A button's label is a raycast target too; the click goes up to the button.
    int clicks = 0;
    Button* button = AddButton(canvas, "Button", {0, -250}, {200, 80}, clicks);
    RectTransform* label = AddRect(&button->gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {180, 60});
    label->gameObject().AddComponent<Text>()->text = "Play";
    // Checks first that the label is what gets hit. Without this the click below could come from
    // hitting the button directly and would prove nothing about bubbling.
    ASSERT_EQ(&UI::Raycast({640, 110})->gameObject(), &label->gameObject());
    Tap({640, 110});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIPointerTest, DraggingAListUnderAButtonScrollsInsteadOfClicking) {
    GameObject* canvas = MakeCanvas();
    RectTransform* view = AddRect(canvas, "View", {0.5f, 0.5f}, {0, 0}, {400, 300});
    view->gameObject().AddComponent<Image>();
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    // Anchor and pivot are both at the top, so the content runs from y 510 down to -390 with its
    // middle at 60. The row sits 300 above that middle, at y 360.
    RectTransform* content = AddRect(&view->gameObject(), "Content", {0.5f, 1}, {0, 0}, {400, 900}, {0.5f, 1});
    scroll->content = content;
    int clicks = 0;
    AddButton(&content->gameObject(), "Row", {0, 300}, {300, 80}, clicks);  // centred in the view
    Step();

    Press({640, 360});
    MoveTo({640, 366});
    Release({640, 366});
    EXPECT_EQ(clicks, 1) << "a small wobble is still a tap";
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);

    Press({640, 360});
    // The drag moves the row along with the pointer, so the release at y 460 is still on the
    // button. The missing click is therefore due to the drag and not to having left the button.
    MoveTo({640, 400});
    MoveTo({640, 460});
    EXPECT_TRUE(scroll->dragging());
    Release({640, 460});
    EXPECT_EQ(clicks, 1) << "the drag took the press away from the button";
    EXPECT_FALSE(scroll->dragging());
    // The full 100 pixels from the press count, well inside the 600 units (900 - 300) the content
    // can scroll.
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 100);
}

// Overrides a method that is not a pointer hook, so its mask has to stay empty.
struct Plain : Behaviour {
    void Update() override {}
};
struct FancyButton : Button {};  // inherits the click
struct HiddenDrag : Behaviour {
private:
    void OnDrag(PointerEventData&) override {}
};

TEST_F(UIPointerTest, AClassHandlesTheHooksItOrItsBasesOverride) {
    EXPECT_EQ(PointerHooks::Of<Plain>(), 0u);
    // The braces turn the enum constant into unsigned, so both sides of the comparison have the
    // same type.
    EXPECT_EQ(PointerHooks::Of<Button>(), unsigned{PointerHooks::Click});
    EXPECT_EQ(PointerHooks::Of<FancyButton>(), unsigned{PointerHooks::Click});
    EXPECT_EQ(PointerHooks::Of<ScrollRect>(),
              unsigned{PointerHooks::BeginDrag | PointerHooks::Drag | PointerHooks::EndDrag});
    EXPECT_EQ(PointerHooks::Of<HiddenDrag>(), unsigned{PointerHooks::Drag}) << "a private override still counts";
    EXPECT_EQ(PointerHooks::Of<Image>(), 0u) << "a graphic is hit, but handles nothing itself";
    // What AddComponent records is what the dispatch reads.
    GameObject* go = GameObject::Create("Hooks");
    EXPECT_EQ(go->AddComponent<FancyButton>()->pointerHooks(), unsigned{PointerHooks::Click});
    EXPECT_EQ(go->AddComponent<Plain>()->pointerHooks(), 0u);
}

// Counts a press in two ways: by polling the input each frame and through the collider's
// callbacks. A failure then shows which of the two paths lost it.
struct PollsPresses : Behaviour {
    int downs = 0, mouseDowns = 0, mouseUps = 0;
    void Update() override { downs += Input::GetMouseButtonDown(0) ? 1 : 0; }
    void OnMouseDown() override { ++mouseDowns; }
    void OnMouseUp() override { ++mouseUps; }
};

TEST_F(UIPointerTest, UIDoesNotSwallowPressesAndAHiddenButtonIsNotClicked) {
    // An ASSERT between here and UninstallPhysics would return from the test early and skip the
    // uninstall, so the checks in between are EXPECTs.
    InstallPhysics();
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    // With the camera over the origin, the centre of the screen falls on the crate, which stands
    // at the origin behind the button.
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<Camera>();
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = AddButton(canvas, "Button", {0, 0}, {200, 100}, clicks);
    // A world object right under the button.
    GameObject* world = GameObject::Create("Crate");
    world->AddComponent<BoxCollider2D>()->size = {4, 4};
    auto* poll = world->AddComponent<PollsPresses>();
    Step();
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(poll->downs, 1) << "polling sees the press";
    EXPECT_EQ(poll->mouseDowns, 1) << "the collider under the button gets its press";
    EXPECT_EQ(poll->mouseUps, 1);
    // Both sides remember what the tap went down on, so the world can tell it was the button's.
    EXPECT_EQ(UI::lastPressed(), &button->gameObject());
    EXPECT_EQ(PressDispatch::lastPressed(), world);
    Tap({40, 40});  // on neither
    // A press that lands on nothing clears the remembered object instead of leaving the one from
    // the tap before.
    EXPECT_EQ(UI::lastPressed(), nullptr);
    EXPECT_EQ(PressDispatch::lastPressed(), nullptr);

    Press({640, 360});
    // The button goes inactive between press and release, so the release finds no button to click
    // and the count stays at 1.
    button->gameObject().SetActive(false);
    Release({640, 360});
    EXPECT_EQ(clicks, 1);
    // Polling counts every press wherever it lands: the tap on the button, the tap in the corner
    // and this last press.
    EXPECT_EQ(poll->downs, 3);
    UninstallPhysics();
}

TEST_F(UIPointerTest, AButtonMayDestroyItselfFromItsClick) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = AddButton(canvas, "Close", {0, 0}, {200, 100}, clicks);
    // The listener holds a Ref, which turns false once the object is destroyed, so the test can
    // ask about it afterwards without touching a dead pointer.
    Ref<GameObject> go(&button->gameObject());
    // This is a second listener beside the one that counts, so the count of 1 shows that the tap
    // still registered although the button was destroyed by it.
    button->AddListener([go] { Destroy(go.get()); });
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(go);
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UI::Raycast({640, 360}), nullptr);
}

}  // namespace
