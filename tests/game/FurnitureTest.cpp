/*
 * Checks the small screen pieces one by one: corner anchors, the press pop, the more-games button,
 * dragging, animation switches and looping or growing effects. Each test builds plain objects in
 * an otherwise empty world, attaches behaviour through the game's helper functions, then queues
 * pointer events and runs frames. Pointer positions are given in world units and turned into
 * pixels by the fixture's camera, so that camera must exist before a press is sent. The camera
 * stands away from the origin, which makes an anchor that ignores its position fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/TweenSystem.h"
#include "engine/base/Settings.h"
#include "engine/frame/Application.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/core/GameState.h"
#include "game/frontend/DisableAnim.h"
#include "game/frontend/hieuung_button.h"
#include "game/frontend/lb_drag.h"
#include "game/frontend/marginTopLeft.h"
#include "game/frontend/marginTopRight.h"
#include "game/frontend/more.h"
#include "game/frontend/mouse_di.h"
#include "game/scenes/Furniture.h"
#include "support/Fixture.h"

using engine::GameObject;
using engine::InputEvent;
using engine::Vector3;

namespace {

// A 1280 x 720 screen under a camera at (3, 2) seeing 20 units of height, with input, presses
// and tweens running, and headless address opening (logged, not opened).
class FurnitureTest : public testsupport::EngineTest {
protected:
    // Saves the globals before changing them, then installs the systems, and creates the camera
    // last.
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        saved_ = {engine::Screen::width, engine::Screen::height};
        savedHeadless_ = engine::Application::isHeadless;
        savedSettings_ = engine::Settings::All();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        engine::Application::isHeadless = true;
        engine::InstallInput();
        engine::InstallPhysics();
        engine::InstallTweens();
        camera_ = GameObject::Create("Main Camera");
        camera_->tag = "MainCamera";
        camera_->transform().localPosition = {3, 2, -10};
        camera_->AddComponent<engine::Camera>()->orthographicSize = 10;
    }
    // The systems are taken down in the reverse of the order in which they were installed, after
    // the base fixture has finished its own teardown.
    void TearDown() override {
        EngineTest::TearDown();
        engine::UninstallTweens();
        engine::UninstallPhysics();
        engine::UninstallInput();
        engine::Input::Reset();
        engine::Screen::width = saved_.first;
        engine::Screen::height = saved_.second;
        engine::Application::isHeadless = savedHeadless_;
        engine::Settings::Clear();
        for (auto& [k, v] : savedSettings_) engine::Settings::Set(k, v);
        // This flag is static and one test leaves it set; left on, it would hold every top-left
        // anchor in later tests.
        game::marginTopLeft::zooming = false;
        game::ResetGameState();
    }

    static engine::Vector2 ScreenOf(Vector3 world) {
        return engine::Camera::main()->WorldToScreenPoint(world).xy();
    }
    // Only queues the event. Nothing reacts until the next Step, so callers pair each event with a
    // frame.
    static void Pointer(InputEvent::Kind kind, Vector3 world) {
        InputEvent e{kind};
        e.position = ScreenOf(world);
        engine::Input::Queue(e);
    }
    // The press and the release get a frame each, so a tap also moves time on by two frames.
    static void Tap(Vector3 world) {
        Pointer(InputEvent::Kind::PointerDown, world);
        Step();
        Pointer(InputEvent::Kind::PointerUp, world);
        Step();
    }
    // The collider reaches one unit to each side of the given centre before scaling; presses have
    // to fall inside it.
    static GameObject* SpriteButton(const char* name, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform().localPosition = at;
        go->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
        return go;
    }
    // Counts openings of exactly this kind of log line; a refused address is logged with other
    // wording and is not included.
    static int Opens(const std::string& url) { return LogCount("open url: " + url); }

    GameObject* camera_ = nullptr;

private:
    std::pair<int, int> saved_;
    bool savedHeadless_ = false;
    std::map<std::string, std::string> savedSettings_;
};

// Half the view's width in world units: 10 x 1280 / 720 = 17.78. With the camera at (3, 2) the
// view's left edge is at -14.78, its right edge at 20.78 and its top at 12.
constexpr float kHalfWidth = 10.f * 1280.f / 720.f;

TEST_F(FurnitureTest, CornerAnchorsSitOnTheViewCornersAndFollowAResize) {
    GameObject* hearts = GameObject::Create("hearts");
    hearts->transform().localPosition = {0, 0, 5};
    GameObject* clock = GameObject::Create("clock");
    clock->transform().localPosition = {0, 0, 5};
    game::PinTopLeft(hearts, 0, 0);
    game::PinTopRight(clock, 0, 0);

    // The top-right anchor is in place before its first frame, the top-left one only from it on.
    EXPECT_EQ(clock->transform().position(), (Vector3{3 + kHalfWidth, 12, 0}));
    // Still where the test put it, including the depth of 5, which the first frame replaces with
    // 0.
    EXPECT_EQ(hearts->transform().position(), (Vector3{0, 0, 5}));
    Step();
    EXPECT_EQ(hearts->transform().position(), (Vector3{3 - kHalfWidth, 12, 0}));

    // A 4:3 screen and a camera that moved: both follow on the next frame.
    engine::Screen::width = 960;
    camera_->transform().localPosition = {-4, 0, -10};
    Step();
    // 10 x 960 / 720 = 13.33, so around x = -4 the edges are at -17.33 and 9.33, and the top is at
    // 0 + 10.
    const float half = 10.f * 960.f / 720.f;
    EXPECT_NEAR(hearts->transform().position().x, -4 - half, 1e-4f);
    EXPECT_NEAR(hearts->transform().position().y, 10, 1e-4f);
    EXPECT_NEAR(clock->transform().position().x, -4 + half, 1e-4f);
    EXPECT_NEAR(clock->transform().position().y, 10, 1e-4f);
    EXPECT_EQ(clock->transform().position().z, 0);
}

TEST_F(FurnitureTest, MarginsMoveAnchoredObjectsInwardAndZoomingHoldsTheTopLeftOne) {
    GameObject* left = GameObject::Create("score");
    GameObject* right = GameObject::Create("pause");
    // The top margin comes first and the side margin second, in both helpers. The two values
    // differ, so swapping them would show.
    game::PinTopLeft(left, 1.5f, 2);
    game::PinTopRight(right, 1, 2.5f);
    Step();
    // -14.78 + 2 = -12.78 across and 12 - 1.5 = 10.5 up.
    EXPECT_NEAR(left->transform().position().x, 3 - kHalfWidth + 2, 1e-4f);
    EXPECT_NEAR(left->transform().position().y, 12 - 1.5f, 1e-4f);
    // On the right the margin is subtracted: 20.78 - 2.5 = 18.28.
    EXPECT_NEAR(right->transform().position().x, 3 + kHalfWidth - 2.5f, 1e-4f);
    EXPECT_NEAR(right->transform().position().y, 11, 1e-4f);

    // The flag holds the top-left anchor only. The camera's jump to x = 50 still carries the right
    // one to 50 + 17.78 - 2.5 = 65.28.
    game::marginTopLeft::zooming = true;
    camera_->transform().localPosition = {50, 2, -10};
    Step();
    EXPECT_NEAR(left->transform().position().x, 3 - kHalfWidth + 2, 1e-4f) << "held while zooming";
    EXPECT_NEAR(right->transform().position().x, 50 + kHalfWidth - 2.5f, 1e-4f);
}

TEST_F(FurnitureTest, TheTopRightAnchorDefaultsToEightyUnitsInward) {
    GameObject* go = GameObject::Create("far");
    auto* anchor = go->AddComponent<game::marginTopRight>();
    EXPECT_FLOAT_EQ(anchor->marginTop, 80);
    EXPECT_FLOAT_EQ(anchor->marginRight, 80);
    // No frame has run yet: the component places its object while it is being added, here at x =
    // 20.78 - 80 = -59.22 and y = -68.
    EXPECT_EQ(go->transform().position(), (Vector3{3 + kHalfWidth - 80, 12 - 80, 0}));
    auto* left = go->AddComponent<game::marginTopLeft>();
    EXPECT_FLOAT_EQ(left->marginTop, 0);
    EXPECT_FLOAT_EQ(left->marginLeft, 0);
}

TEST_F(FurnitureTest, TwoPressesOnTheMoreGamesButtonWithinHalfASecondPopTwiceAndOpenTwice) {
    engine::Settings::Set(game::more::kUrlKey, "https://games.example.org/list?maker=quillory");
    GameObject* button = SpriteButton("btnMore", {6, 0, 0});
    button->transform().localScale = {1.5f, 1.5f, 1};
    auto* more = game::AttachMoreGames(button);
    // The configured address already has a query, so the device is joined with an ampersand and
    // not a second question mark.
    const std::string address = "https://games.example.org/list?maker=quillory&device=" + engine::Application::platform();
    EXPECT_EQ(more->Address(), address);

    Pointer(InputEvent::Kind::PointerDown, {6, 0, 0});
    Step();
    // The pop starts in the frame of the press, before the release.
    EXPECT_LT(button->transform().localScale.x, 1.2f) << "popping";
    Pointer(InputEvent::Kind::PointerUp, {6, 0, 0});
    Step(5);
    // Ease-out exponential: most of the way back within half the pop.
    EXPECT_GT(button->transform().localScale.x, 1.3f);
    EXPECT_LT(button->transform().localScale.x, 1.5f);
    // The second press comes six frames after the first. If it took the current scale as the
    // resting one, the button would end up too small.
    Tap({6, 0, 0});  // still popping
    EXPECT_EQ(Opens(address), 0) << "opening waits half a second";
    // By now about 0.43 s have passed since the first press: the pops are over, but neither
    // opening is due.
    RunFor(0.3);
    EXPECT_EQ(button->transform().localScale, (Vector3{1.5f, 1.5f, 1})) << "back to its resting scale, not a mid-pop one";
    RunFor(0.35);
    // Both waits have ended, at about 0.5 s and 0.6 s after the first press. The second press
    // neither cancels nor replaces the first.
    EXPECT_EQ(Opens(address), 2);
    // The extra second shows that no further opening was still pending.
    RunFor(1);
    EXPECT_EQ(Opens(address), 2);
}

TEST_F(FurnitureTest, TheMoreGamesAddressComesFromTheSettingAndOnlyWebAddressesOpen) {
    GameObject* plain = SpriteButton("btnMore", {0, 0, 0});
    auto* byDefault = game::AttachMoreGames(plain);
    // The address is already filled in when the helper returns, so a test that wants another one
    // stores the setting before attaching.
    EXPECT_EQ(byDefault->URL, game::more::kUrlDefault);

    engine::Settings::Set(game::more::kUrlKey, "file:///etc/passwd?x=1");
    GameObject* bad = SpriteButton("btnMoreBad", {10, 0, 0});
    auto* refused = game::AttachMoreGames(bad);
    Tap({10, 0, 0});
    // Longer than the half-second wait, so a count of zero means the address was refused and not
    // merely delayed.
    RunFor(0.6);
    EXPECT_EQ(Opens(refused->Address()), 0);
    EXPECT_TRUE(Logged("open url refused: scheme not allowed: file"));
}

TEST_F(FurnitureTest, ThePopJumpsToHalfSizeAndEasesOutExponentially) {
    GameObject* go = GameObject::Create("icon");
    go->transform().localScale = {2, 2, 1};
    game::PressPop pop;
    pop.Run(*go);
    // The start is a fixed 0.5, not half the current scale of 2, and the depth scale starts at 0.
    EXPECT_EQ(go->transform().localScale, (Vector3{0.5f, 0.5f, 0}));
    for (float t : {0.25f, 0.5f, 0.75f}) {
        RunFor(game::PressPop::kSeconds / 4);
        // From 0.5 the scale covers the remaining 1.5 quickly: about 1.73 after a quarter of the
        // time, 1.95 after half and 1.99 after three quarters.
        const float expected = 0.5f + 1.5f * (1 - std::pow(2.f, -10 * t));
        EXPECT_NEAR(go->transform().localScale.x, expected, 0.03f) << t;
    }
    // Runs past the end, where the scale must match the resting one exactly, depth included.
    RunFor(0.1);
    EXPECT_EQ(go->transform().localScale, (Vector3{2, 2, 1}));
}

TEST_F(FurnitureTest, ThePressEffectPopsEachPressAndOpensNothing) {
    GameObject* button = SpriteButton("btnPlay", {0, 0, 0});
    game::AttachButtonPop(button);
    Tap({0, 0, 0});
    // Two frames after the press the button is still on its way back from 0.5.
    EXPECT_LT(button->transform().localScale.x, 1);
    RunFor(0.3);
    EXPECT_EQ(button->transform().localScale, (Vector3{1, 1, 1}));
    Tap({0, 0, 0});
    EXPECT_LT(button->transform().localScale.x, 1) << "pops again";
    RunFor(1);
    EXPECT_EQ(button->transform().localScale, (Vector3{1, 1, 1}));
    EXPECT_EQ(LogCount("open url: "), 0);
    // The button's collider ends one unit from the origin, so this tap misses it and must not
    // start a pop.
    Tap({5, 5, 0});  // elsewhere
    EXPECT_EQ(button->transform().localScale, (Vector3{1, 1, 1}));
}

TEST_F(FurnitureTest, APressStartsTheAnimationForGoodAndDisableAnimKeepsItOff) {
    GameObject* door = SpriteButton("cua", {0, 0, 0});
    auto* doorAnim = door->AddComponent<engine::Animator>();
    doorAnim->AddState("mo", 1);
    // The test switches the animator off itself, so finding it on later can only come from the
    // press.
    doorAnim->SetEnabled(false);
    game::AttachAnimateOnPress(door);

    GameObject* statue = GameObject::Create("tuong");
    auto* statueAnim = statue->AddComponent<engine::Animator>();
    statueAnim->AddState("dung", 1);
    game::AttachAnimationOff(statue);
    Step();
    EXPECT_FALSE(statueAnim->enabled()) << "off from its first frame";

    Pointer(InputEvent::Kind::PointerDown, {0, 0, 0});
    Step();
    EXPECT_TRUE(doorAnim->enabled());
    Pointer(InputEvent::Kind::PointerUp, {0, 0, 0});
    Step(10);
    EXPECT_TRUE(doorAnim->enabled()) << "stays animated after the press";

    statueAnim->SetEnabled(true);
    // One frame is enough to undo the change, so the component acts on later frames as well as its
    // first.
    Step();
    EXPECT_FALSE(statueAnim->enabled()) << "switched off again";
}

TEST_F(FurnitureTest, ADraggedObjectKeepsItsGrabOffsetUnderThePointer) {
    GameObject* card = SpriteButton("lb", {2, 1, 0});
    auto* drag = game::AttachDrag(card);
    // Inside the card's collider, which spans 1 to 3 across and 0 to 2 up, but off its centre.
    const Vector3 grab{2.6f, 0.3f, 0};
    Pointer(InputEvent::Kind::PointerDown, grab);
    Step();
    // The offset is the card's position minus the grab point: 2 - 2.6 = -0.6 and 1 - 0.3 = 0.7.
    EXPECT_NEAR(drag->offset.x, -0.6f, 1e-4f);
    EXPECT_NEAR(drag->offset.y, 0.7f, 1e-4f);
    EXPECT_NEAR(card->transform().position().x, 2, 1e-4f) << "no jump to the pointer";
    EXPECT_NEAR(card->transform().position().y, 1, 1e-4f);

    // The same offset is added to every pointer position, so a move to (3, 0) puts the card at
    // (2.4, 0.7) and errors do not build up between moves.
    for (Vector3 to : {Vector3{3, 0, 0}, Vector3{-4, 5, 0}, Vector3{8, -6, 0}}) {
        Pointer(InputEvent::Kind::PointerMove, to);
        Step();
        EXPECT_NEAR(card->transform().position().x, to.x - 0.6f, 1e-3f);
        EXPECT_NEAR(card->transform().position().y, to.y + 0.7f, 1e-3f);
    }
    Pointer(InputEvent::Kind::PointerUp, {8, -6, 0});
    Step();
    Pointer(InputEvent::Kind::PointerMove, {0, 0, 0});
    Step();
    // The last dragged place is 8 - 0.6 = 7.4. Had the card followed the pointer after the
    // release, it would be at -0.6.
    EXPECT_NEAR(card->transform().position().x, 7.4f, 1e-3f) << "left where it was dropped";
}

TEST_F(FurnitureTest, FurnitureAnimationsTakeTheirSettingsBeforeTheyFirstRun) {
    GameObject* hint = GameObject::Create("txtHint");
    // No frame runs until the end of this test, so the checks before that see what the helpers set
    // up on their own.
    auto* pulse = game::AttachHintPulse(hint);
    EXPECT_EQ(pulse->type, game::UIAnim::scale);
    GameObject* banner = GameObject::Create("banner");
    auto* stamp = game::AttachBannerStamp(banner);
    EXPECT_EQ(stamp->type, game::UIAnim::stamp);
    EXPECT_TRUE(stamp->isLoop);
    EXPECT_FLOAT_EQ(banner->transform().localScale.x, 1.5f) << "the stamp ran with its own valueScale";
    GameObject* panel = GameObject::Create("panel");
    game::AttachGrowIn(panel, 1.2f, 6);
    // The starting size is applied at once; otherwise the panel would show at full size until its
    // first frame.
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0) << "grows from nothing";
    RunFor(1);
    EXPECT_EQ(panel->transform().localScale, (Vector3{1.2f, 1.2f, 1.2f}));
    // The pulse is compared loosely because it is somewhere in its swing after a second, while the
    // panel has settled.
    EXPECT_GT(hint->transform().localScale.x, 1);
}

}  // namespace
