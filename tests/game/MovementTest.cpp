/*
 * Tests steering, the automatic walk, the corridor-end guard and the camera follow on a small
 * hand-built character instead of the loaded scene. A test places the character, queues pointer
 * events at world points turned into pixels, steps frames of a sixtieth of a second, and then
 * reads the position, the animator state and the statics of game::click. Those statics are shared
 * by all tests, so they are reset around each one. The derived fixtures reuse this setup, adding
 * the guard or the follow script on top.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/core/GameState.h"
#include "game/core/camera.h"
#include "game/core/click.h"
#include "game/core/lentim.h"
#include "game/core/load_nhanvat.h"
#include "support/Fixture.h"

using engine::GameObject;
using engine::InputEvent;
using engine::Vector3;

namespace {

// The player object, its body and its steering, and a camera that stays where it is put. The
// screen is square, so world points survive the trip through pixels exactly.
class MovementTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        savedWidth_ = engine::Screen::width;
        savedHeight_ = engine::Screen::height;
        // With a half-height of 10 units, 800 pixels show 20 units, or 40 pixels a unit. A press
        // at x 12 lands on pixel 880, beyond the right edge, and still steers.
        engine::Screen::width = engine::Screen::height = 800;
        engine::InstallInput();

        cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().localPosition = {0, 0, -10};
        cam->AddComponent<engine::Camera>()->orthographicSize = 10;

        player = GameObject::Create("nhanvat");
        player->tag = "Player";
        nv = GameObject::Create("nv", &player->transform());
        nv->tag = "nv";
        anim = nv->AddComponent<engine::Animator>();
        for (const char* s : {"dungyen", "dicham", "dinhanh", "chay"}) anim->AddState(s);
        GameObject* box = GameObject::Create("box", &player->transform());
        steering = box->AddComponent<game::click>();
        // The body is wired by hand, while Player is left for the component to find in its first
        // frame.
        steering->nv = nv;
        Step();  // first frames: Player found, "dungyen"
    }
    void TearDown() override {
        engine::UninstallInput();
        // The screen size is global, so the old one is put back for the tests that follow.
        engine::Screen::width = savedWidth_;
        engine::Screen::height = savedHeight_;
        game::ResetGameState();
        EngineTest::TearDown();
    }

    // Screen pixels of a world point, through the main camera.
    static engine::Vector2 Screen(float wx, float wy) {
        // Uses the camera's place at the moment of the call, so PlacePlayer has to come before
        // Press or MoveTo.
        return engine::Camera::main()->WorldToScreenPoint({wx, wy, 0}).xy();
    }
    static void Press(float wx, float wy) { engine::Input::Queue({InputEvent::Kind::PointerDown, Screen(wx, wy)}); }
    static void MoveTo(float wx, float wy) { engine::Input::Queue({InputEvent::Kind::PointerMove, Screen(wx, wy)}); }
    // Lets go where the pointer already is, so a release does not also count as a move.
    static void Release() { engine::Input::Queue({InputEvent::Kind::PointerUp, engine::Input::mousePosition().xy()}); }

    void PlacePlayer(float x) {
        // The player has no parent, so its local position is its world position. The camera goes
        // along to keep the same view around the character.
        player->transform().localPosition = {x, 0, 0};
        cam->transform().localPosition = {x, 0, -10};
    }

    float X() const { return player->transform().position().x; }

    GameObject* cam = nullptr;
    GameObject* player = nullptr;
    GameObject* nv = nullptr;
    engine::Animator* anim = nullptr;
    game::click* steering = nullptr;

private:
    int savedWidth_ = 0, savedHeight_ = 0;
};

TEST_F(MovementTest, FirstFrameFindsThePlayerAndStands) {
    EXPECT_EQ(steering->Player.get(), player);
    EXPECT_EQ(anim->currentState(), "dungyen");
}

TEST_F(MovementTest, PressDistanceGivesSpeedAnimationAndFacing) {
    // Speed is 1.2 times the distance and carries its sign: 12 gives 14.4, -5 gives -6. The state
    // goes by the size of dx: over 10 is "chay", over 5 up to 10 is "dinhanh", and 5 or less is
    // "dicham". The exact 10 and 5 pin down that a limit belongs to the slower state.
    struct Case {
        float dx;
        float speed;
        const char* state;
        float facing;
    } cases[] = {
        {12, 14.4f, "chay", 1},    {10.5f, 12.6f, "chay", 1}, {10, 12, "dinhanh", 1}, {5.5f, 6.6f, "dinhanh", 1},
        {5, 6, "dicham", 1},       {2, 2.4f, "dicham", 1},    {-12, -14.4f, "chay", -1}, {-10, -12, "dinhanh", -1},
        {-5, -6, "dicham", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("press " + std::to_string(c.dx) + " from the character");
        // The case before walked a frame, so the character goes back to 0 to make dx the true
        // distance.
        PlacePlayer(0);
        // Starts out facing the wrong way, so the check below proves that the press turned the
        // body.
        nv->transform().localScale = {-c.facing, 1, 1};
        Press(c.dx, 0);
        Step();
        EXPECT_NEAR(game::click::Speed, c.speed, 1e-4);
        EXPECT_EQ(anim->currentState(), c.state);
        EXPECT_EQ(nv->transform().localScale, (Vector3{c.facing, 1, 1}));
        // One frame's walk at that speed.
        EXPECT_NEAR(X(), c.speed / 60.f, 1e-4);
        Release();
        Step();
        EXPECT_EQ(anim->currentState(), "dungyen") << "letting go stands the character";
    }
}

TEST_F(MovementTest, SpeedCountsTheVerticalDistanceToo) {
    Press(3, 4);  // 5 units away on the slant
    Step();
    // The slant is 5, and 5 * 1.2 = 6; the horizontal 3 alone would give 3.6.
    EXPECT_NEAR(game::click::Speed, 6.0f, 1e-4);
    EXPECT_EQ(anim->currentState(), "dicham") << "the animation goes by the horizontal distance only";
}

TEST_F(MovementTest, HoldingKeepsWalkingTowardThePointer) {
    // The camera stays put here, so the pointer is a fixed world point and the walk slows near it.
    Press(8, 0);
    // Each frame closes 1.2 / 60, or 2%, of the gap. After 30 frames about 8 * 0.98^30 = 4.4 units
    // are left, so x is near 3.6 and the gap has dropped under the 5 where "dicham" begins.
    Step(30);
    EXPECT_GT(X(), 3.0f);
    EXPECT_LT(X(), 8.0f);
    EXPECT_EQ(anim->currentState(), "dicham") << "close to the pointer the walk is slow";
}

TEST_F(MovementTest, TopBandPressNeitherMovesNorAnimates) {
    // 9.0 lies exactly on the band's lower edge and counts as inside; 8.9 further down does not.
    for (float wy : {9.0f, 9.5f}) {
        SCOPED_TRACE(wy);
        game::click::Speed = 0;
        Press(12, wy);
        Step(5);
        EXPECT_EQ(X(), 0.f);
        EXPECT_EQ(game::click::Speed, 0.f);
        EXPECT_EQ(anim->currentState(), "dungyen");
        Release();
        Step();
    }
    Press(12, 8.9f);
    Step();
    EXPECT_GT(X(), 0.f) << "just below the band the press steers";
}

TEST_F(MovementTest, ReleaseWhileSteeringIsBlockedKeepsTheAnimation) {
    Press(12, 0);
    Step();
    ASSERT_EQ(anim->currentState(), "chay");
    game::click::canMove = false;  // paused or charming
    // Taken after the first step, which already walked one frame before steering was blocked.
    const float x = X();
    Step(3);
    EXPECT_EQ(X(), x) << "no steering while blocked";
    Release();
    Step();
    // A release normally stands the character, but while canMove is false it is not acted on, so
    // the running state stays.
    EXPECT_EQ(anim->currentState(), "chay");
}

TEST_F(MovementTest, SwitchedOffSteeringRunsNothing) {
    // Both ways of moving are set up below, a press and an automatic walk, to show that each
    // depends on the component being enabled.
    steering->SetEnabled(false);
    game::click::auto_ = true;
    game::click::endPoint = {20, 0, 0};
    Press(12, 0);
    Step(10);
    EXPECT_EQ(X(), 0.f);
    // Still set, so the walk was not ended either; it simply did not run.
    EXPECT_TRUE(game::click::auto_);
}

TEST_F(MovementTest, AutomaticWalkLeftTakesOneStepAndEnds) {
    game::click::canMove = false;  // a stair press blocks steering
    game::click::auto_ = true;
    game::click::endPoint = {-20, 5, 0};
    Step();
    // The automatic walk goes at 12 units a second, so one frame is 0.2 units.
    EXPECT_NEAR(X(), -12.f / 60.f, 1e-5);
    EXPECT_FLOAT_EQ(player->transform().position().y, 0) << "the walk keeps the character's height";
    EXPECT_FALSE(game::click::auto_);
    EXPECT_EQ(anim->currentState(), "dicham");
    Step(10);
    EXPECT_NEAR(X(), -12.f / 60.f, 1e-5) << "no more steps after the walk ended";
    // Only 11 frames, about 0.18 s, have passed, short of the 0.6 s delay. The RunFor below takes
    // the total past it.
    EXPECT_FALSE(game::click::canMove) << "steering comes back only with the delayed chamtre";
    RunFor(0.6);
    EXPECT_TRUE(game::click::canMove);
}

TEST_F(MovementTest, AutomaticWalkRightRunsAtTwelveForAtMostSixTenths) {
    game::click::canMove = false;
    game::click::auto_ = true;
    game::click::endPoint = {100, 0, 0};
    Step(30);  // half a second
    // 30 frames of 0.2 units.
    EXPECT_NEAR(X(), 6.0f, 1e-3);
    EXPECT_TRUE(game::click::auto_);
    Step(30);
    EXPECT_FALSE(game::click::auto_) << "the first chamtre ends the walk 0.6 s after it began";
    EXPECT_TRUE(game::click::canMove);
    // 0.6 s at 12 is 7.2 units. The margin is one frame's step, as the delayed call may fall on
    // either side of a frame.
    EXPECT_NEAR(X(), 0.6f * 12, 12.f / 60.f + 1e-3);
}

TEST_F(MovementTest, AutomaticWalkStopsOnANearStair) {
    game::click::canMove = false;
    game::click::auto_ = true;
    game::click::endPoint = {3, 0, 0};
    Step(20);  // a third of a second: time for 4 units
    // 20 frames could cover 4 units, so an exact 3 shows that the last step is cut short at the
    // end point. Only a third of a second has passed, so the walk ended by arriving and not by the
    // delayed chamtre.
    EXPECT_FLOAT_EQ(X(), 3);
    EXPECT_FALSE(game::click::auto_);
}

TEST_F(MovementTest, KnockedDownFreezesSteeringAndTheWalk) {
    game::click::auto_ = true;
    game::click::endPoint = {50, 0, 0};
    // Gets the walk under way, so the fall interrupts a character in motion.
    Step(6);
    const float x = X();
    game::click::nv_chet = true;
    Press(-12, 0);
    Step(120);  // two seconds: every chamtre scheduled so far has run
    EXPECT_EQ(X(), x);
    EXPECT_EQ(game::click::Speed, 0.f) << "no steering while down";
    // The walk's own flag was cleared by the chamtre calls already scheduled, not by a step.
    game::click::nv_chet = false;
    // Set again because the delayed calls cleared it; without it there would be no walk to resume.
    game::click::auto_ = true;
    // Lets go of the press on the left, so that the move to the right can only come from the walk.
    Release();
    Step();
    EXPECT_GT(X(), x) << "standing up lets the walk go on";
}

TEST_F(MovementTest, FacingIsKeptForAPressExactlyOnTheCharacter) {
    // Facing left at the start, so a turn to the right for a zero distance would show up.
    nv->transform().localScale = {-1, 1, 1};
    Press(0, 0);
    Step();
    EXPECT_EQ(game::click::Speed, 0.f);
    EXPECT_EQ(nv->transform().localScale, (Vector3{-1, 1, 1}));
}

// ---- the corridor-end guard ----

class CorridorEndTest : public MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        guard = player->AddComponent<game::load_nhanvat>();
        // Gives the guard its first frame with the player at x 0, well inside the corridor.
        Step();
    }
    game::load_nhanvat* guard = nullptr;
};

TEST_F(CorridorEndTest, PointerBeyondAnEndHoldsTheCharacterAndInsideReleasesIt) {
    // end is where the character stands; outward and inward are pointer positions on either side
    // of it. The 76 row covers a character that has already overshot the end.
    struct Case {
        float end, outward, inward;
    } cases[] = {{75, 80, 70}, {-75, -80, -70}, {76, 80, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        PlacePlayer(c.end);
        // A running state and a speed other than zero, so that the guard's changes can be seen.
        anim->Play("chay");
        game::click::Speed = 5;
        MoveTo(c.outward, 0);  // the pointer counts pressed or not
        Step();
        EXPECT_FALSE(game::click::canMove);
        EXPECT_EQ(game::click::Speed, 0.f);
        EXPECT_EQ(anim->currentState(), "dungyen");
        MoveTo(c.inward, 0);
        Step();
        EXPECT_TRUE(game::click::canMove);
        // The guard gives back the right to steer, not the speed; nothing is pressed, so it stays
        // 0.
        EXPECT_EQ(game::click::Speed, 0.f);
    }
}

TEST_F(CorridorEndTest, HoldingOutwardAtTheEndDoesNotWalkOut) {
    // The pointer is 5.1 units away, giving 6.12 a second or 0.102 a frame, so the first frame
    // already takes the character from 74.9 to just past 75.
    PlacePlayer(74.9f);
    Press(80, 0);
    Step(60);
    EXPECT_LT(X(), 75.5f) << "at most the frame that reached the end walks on";
    EXPECT_FALSE(game::click::canMove);
    // Pointing back inside lets it walk back.
    MoveTo(60, 0);
    // The button is still down from the earlier press, so moving the pointer is enough to steer
    // back.
    Step(30);
    EXPECT_LT(X(), 74.9f);
}

TEST_F(CorridorEndTest, InsideTheCorridorTheGuardLeavesSteeringAlone) {
    PlacePlayer(74.5f);
    // Blocked steering and a speed of 3 are values the guard would change if it acted: outward of
    // an end it zeroes the speed, and inward it releases.
    game::click::canMove = false;
    game::click::Speed = 3;
    MoveTo(80, 0);
    Step();
    EXPECT_FALSE(game::click::canMove);
    EXPECT_EQ(game::click::Speed, 3.f);
}

TEST_F(CorridorEndTest, DuringAFlirtTheGuardNeverReleases) {
    PlacePlayer(75);
    game::lentim::kiemtra_scale_traitim = true;
    game::click::canMove = false;
    // An inward pointer at the end would normally release steering; the flag set above holds that
    // back.
    MoveTo(70, 0);
    Step(5);
    EXPECT_FALSE(game::click::canMove);
}

TEST_F(CorridorEndTest, DuringAnAutomaticWalkTheGuardKeepsTheWalkAnimation) {
    PlacePlayer(75);
    game::click::auto_ = true;
    game::click::endPoint = {100, 0, 0};
    MoveTo(80, 0);
    Step();
    EXPECT_FALSE(game::click::canMove);
    // The guard still blocks steering here, but leaves out the "dungyen" it would otherwise play.
    EXPECT_EQ(anim->currentState(), "dicham");
}

// ---- the camera ----

class CameraFollowTest : public MovementTest {};

TEST_F(CameraFollowTest, CameraAndHeartsFollowTheCharacter) {
    GameObject* hearts = GameObject::Create("diemTim");
    // Starts at z 3 to show that following sets z to 0 while the height of 8.5 is kept.
    hearts->transform().localPosition = {0, 8.5f, 3};
    auto* follow = cam->AddComponent<game::camera>();
    follow->nhanvat = player;
    follow->diemTim = hearts;
    player->transform().localPosition = {12, 30, 0};
    Step();
    // x and y come from the character; z stays the camera's own.
    EXPECT_EQ(cam->transform().position(), (Vector3{12, 30, -10}));
    EXPECT_EQ(hearts->transform().position(), (Vector3{12, 8.5f, 0})) << "the hearts keep their own height";

    // Detached: the hearts component holds the view still.
    GameObject* heartsOwner = GameObject::Create("hearts");
    heartsOwner->SetActive(false);  // its own frames are not under test here
    game::lentim::instance = heartsOwner->AddComponent<game::lentim>();
    // The follow script reads this flag through the static instance, so it works although the
    // owner is inactive. While it is set, camera and hearts both stay at x 12.
    game::lentim::instance->isUpDown = true;
    player->transform().localPosition = {-20, 30, 0};
    Step();
    EXPECT_EQ(cam->transform().position(), (Vector3{12, 30, -10}));
    EXPECT_EQ(hearts->transform().position().x, 12.f);
}

}  // namespace
