/*
 * Checks the UI animations by attaching them to small hand-built objects, advancing engine time
 * and reading back scale, position, rotation, alpha and activity. The usual path is settings into
 * Animate, then Step for single steps or RunFor for seconds, then expectations on the object and
 * on the scheduler's count of running routines. That count covers the whole scheduler, so tests
 * that reuse an object or build several stop or destroy the earlier animation before counting
 * again. Some expectations come straight after attaching, because an animation applies its first
 * change within that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Scheduler.h"
#include "engine/ui/UI.h"
#include "game/core/GameState.h"
#include "game/scenes/Furniture.h"
#include "game/ui/UIAnimation.h"
#include "support/Fixture.h"

using engine::GameObject;
using engine::Vector3;
using game::UIAnim;
using game::UIAnimation;
using game::UIAnimationSettings;

namespace {

class UIAnimationTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        // Seeded after the base set-up, so values drawn from the engine's generator repeat from
        // run to run and the vibration angles below don't vary between runs.
        engine::Random::InitState(7);
    }
    void TearDown() override {
        EngineTest::TearDown();
        game::ResetGameState();
    }

    // Attaching also starts the animation. The component is returned for tests that later change
    // its type, call Hide or stop its routines.
    static UIAnimation* Animate(GameObject* go, UIAnim type, UIAnimationSettings s = {}) {
        return game::AttachUIAnimation(go, type, s);
    }
    // Needs an Image on the object, as the pointer is used unchecked; objects that carry only a
    // Text have their colour read directly.
    static float Alpha(GameObject* go) { return go->GetComponent<engine::Image>()->color.a; }
    // Counts routines of all objects together, so an exact expectation holds only if nothing else
    // is still animating.
    static std::size_t Running() { return engine::Scheduler::RunningCount(); }
};

TEST_F(UIAnimationTest, ScalePulseWithTheDefaultsSwingsPointTwoEachWayEveryEightSeconds) {
    GameObject* hint = GameObject::Create("hint");
    Animate(hint, UIAnim::scale);

    // An even rise of 0.2 over 2 s would give 1.05 here, so the 1.02 bound proves the direction
    // and leaves slack.
    RunFor(0.5);
    EXPECT_GT(hint->transform().localScale.x, 1.02f) << "the pulse starts upward";
    struct Mark {
        double at;
        float scale;
    };
    // Up by 0.2 in 2 s, then between 0.8 and 1.2 around the rest scale, a swing every 8 s.
    for (Mark m : {Mark{2, 1.2f}, Mark{4, 1.0f}, Mark{6, 0.8f}, Mark{8, 1.0f}, Mark{10, 1.2f}}) {
        // The marks are points on the clock while RunFor takes a duration. Subtracting the current
        // time gives 1.5 s for the first mark and about 2 s for the others, and keeps step
        // rounding from adding up.
        RunFor(m.at - engine::Time::timeAsDouble);
        const Vector3 s = hint->transform().localScale;
        EXPECT_NEAR(s.x, m.scale, 0.01f) << "at " << m.at << " s";
        EXPECT_FLOAT_EQ(s.y, s.x);
        EXPECT_FLOAT_EQ(s.z, s.x);
    }
    // Both start outside the possible range, so the first sample replaces them. The 480 steps
    // stand for 8 s, one full swing, which meets both extremes whatever the phase at the start.
    float lo = 10, hi = 0;
    for (int i = 0; i < 60 * 8; ++i) {
        Step();
        lo = std::min(lo, hint->transform().localScale.x);
        hi = std::max(hi, hint->transform().localScale.x);
    }
    EXPECT_NEAR(lo, 0.8f, 0.005f);
    EXPECT_NEAR(hi, 1.2f, 0.005f);
    EXPECT_FLOAT_EQ(hint->transform().localRotation, 0) << "the plain pulse never turns";
}

TEST_F(UIAnimationTest, StampEndsLevelAndAnInterruptedStampRestsOnTheScaleItWasLeftAt) {
    GameObject* banner = GameObject::Create("banner");
    UIAnimationSettings s;
    s.valueScale = 0.5f;
    Animate(banner, UIAnim::stamp, s);
    // Rest scale 1 plus valueScale 0.5 gives 1.5, before a single step has run.
    EXPECT_FLOAT_EQ(banner->transform().localScale.x, 1.5f) << "enlarged at once";

    // The stamp must be caught strictly between 1.5 and 1. At either end, the later comparisons
    // couldn't tell the interrupted scale from the enlarged or the original one.
    Step(2);
    const float interrupted = banner->transform().localScale.x;
    ASSERT_GT(interrupted, 1.05f);
    ASSERT_LT(interrupted, 1.45f);
    banner->SetActive(false);
    Step(30);
    EXPECT_FLOAT_EQ(banner->transform().localScale.x, interrupted) << "a stopped stamp keeps its scale";

    // The scale found on enabling becomes the new rest scale and valueScale is added to it: left
    // at 1.2, it would jump to about 1.7. Anything above 0.3 more shows that.
    banner->SetActive(true);
    EXPECT_GT(banner->transform().localScale.x, interrupted + 0.3f) << "enlarged again from where it stopped";
    // The tilt passes and ends at 0, so its largest size is collected over the steps. The limit is
    // 2 * 0.5 = 1 degree, plus a little for rounding.
    float tilt = 0;
    for (int i = 0; i < 60; ++i) {
        Step();
        tilt = std::max(tilt, std::abs(banner->transform().rotation()));
    }
    EXPECT_GT(tilt, 0.01f) << "the landing shakes";
    EXPECT_LE(tilt, 1.0f + 1e-4f) << "within twice valueScale degrees";
    RunFor(3);
    EXPECT_FLOAT_EQ(banner->transform().localScale.x, interrupted) << "the rest scale is the one it was enabled with";
    EXPECT_FLOAT_EQ(banner->transform().localScale.y, interrupted);
    EXPECT_FLOAT_EQ(banner->transform().rotation(), 0);
    EXPECT_EQ(Running(), 0u) << "a stamp without isLoop ends after its rest";
}

TEST_F(UIAnimationTest, MoveAndFadeOutSkipsTheMoveWhenAlreadyWithinATenthOfItsTarget) {
    struct Case {
        Vector3 start;
        bool arrivesAtOnce;
    };
    // The first start lies about 0.07 from the target and the second 0.09, both under 0.1; the
    // third is 5 away and has to travel.
    for (Case c : {Case{{0.05f, 0.05f, 0}, true}, Case{{0, 0.09f, 0}, true}, Case{{5, 0, 0}, false}}) {
        // The sums 0.1, 0.09 and 5 differ, which is enough to name the failing case.
        SCOPED_TRACE(c.start.x + c.start.y);
        GameObject* go = GameObject::Create("toast");
        go->transform().localPosition = c.start;
        // An alpha of 0.3 is neither opaque nor clear, so a fade that has begun can be told from
        // an alpha left alone.
        go->AddComponent<engine::Image>()->color = {1, 0.5f, 0, 0.3f};
        UIAnimationSettings s;
        s.posTarget = {0, 0, 0};
        s.timeAlive = 1;
        Animate(go, UIAnim::move_and_fade_out, s);
        if (c.arrivesAtOnce) {
            EXPECT_EQ(go->transform().position(), (Vector3{0, 0, 0}));
            EXPECT_FLOAT_EQ(Alpha(go), 1) << "the fade starts opaque";
            Step();
            EXPECT_LT(Alpha(go), 1);
        } else {
            Step(5);
            EXPECT_GT(go->transform().position().x, 0.1f) << "still on its way";
            EXPECT_FLOAT_EQ(Alpha(go), 0.3f) << "no fade before arrival";
        }
        // Long enough for the remaining move and the 1 s fade after it.
        RunFor(3);
        EXPECT_FALSE(go->activeSelf()) << "a non-looping move-then-fade switches its object off";
        EXPECT_EQ(go->transform().position(), (Vector3{0, 0, 0}));
        EXPECT_FLOAT_EQ(go->GetComponent<engine::Image>()->color.r, 1) << "only the alpha changes";
        engine::Destroy(go);
        Step();
    }
}

TEST_F(UIAnimationTest, AMoveAndFadeOutEnabledAgainMovesFaintAndTurnsOpaqueOnlyOnArrival) {
    GameObject* go = GameObject::Create("toast");
    go->transform().localPosition = {4, 0, 0};
    go->AddComponent<engine::Image>();
    UIAnimationSettings s;
    s.timeAlive = 0.5f;
    Animate(go, UIAnim::move_and_fade_out, s);
    RunFor(3);
    ASSERT_FALSE(go->activeSelf());
    // Kept for comparison with the second run, where the move leaves alpha untouched until
    // arrival.
    const float left = Alpha(go);
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 0.1f) << "the last alpha set lies just above 0";

    // The first run ended on the target. Without moving the object away, the second would count as
    // arrived at once and skip the move being tested.
    go->transform().localPosition = {4, 0, 0};
    go->SetActive(true);
    Step(3);
    EXPECT_GT(go->transform().position().x, 0.1f);
    EXPECT_FLOAT_EQ(Alpha(go), left);
    // Stops at the step of arrival, because the fade begins right there. With timeAlive 0.5 a
    // sixtieth of a second costs about 0.03 alpha, so waiting longer would soon fall under 0.9.
    // The cap of 600 ends the loop if the object doesn't arrive.
    for (int i = 0; i < 600 && go->transform().position().x > 0; ++i) Step();
    EXPECT_FLOAT_EQ(go->transform().position().x, 0);
    EXPECT_GT(Alpha(go), 0.9f) << "opaque again on arrival";
}

TEST_F(UIAnimationTest, HideStartsOnlyTheFirstTwelveKinds) {
    GameObject* go = GameObject::Create("panel");
    go->AddComponent<engine::Image>();
    UIAnimationSettings s;
    s.valueScale = 90;  // something for rotate_to and scaleAndStop to do
    auto* anim = Animate(go, static_cast<UIAnim>(99), s);
    EXPECT_EQ(Running(), 0u) << "a kind outside the enumeration starts nothing";

    // The range runs past both ends of the accepted 0 to 11: -1 and 12 to 15 must start nothing.
    for (int kind = -1; kind <= 15; ++kind) {
        SCOPED_TRACE(kind);
        // A routine left from the previous kind would make a refused one look accepted. The
        // position is reset too, as earlier kinds may have moved the object.
        anim->StopAllRoutines();
        go->transform().localPosition = {};
        anim->Hide(static_cast<UIAnim>(kind));
        const bool accepted = kind >= 0 && kind <= 11;
        EXPECT_EQ(Running() > 0, accepted);
    }
    // The refused kinds do run when the component is set to them.
    for (UIAnim kind : {UIAnim::scaleAndStop, UIAnim::rotate_to, UIAnim::vibrateByTime}) {
        anim->StopAllRoutines();
        go->transform().localRotation = 0;
        go->transform().localScale = {1, 1, 1};
        // Setting the type and calling SetUp goes round the range check in Hide, so these three
        // start.
        anim->type = kind;
        anim->SetUp();
        EXPECT_GT(Running(), 0u) << static_cast<int>(kind);
    }
}

TEST_F(UIAnimationTest, MoveToParentAndFadeOutClearsItsTargetAndEndsOnTheParentsOrigin) {
    GameObject* parent = GameObject::Create("slot");
    // A parent away from the world origin separates local from world results: the chip starts at
    // world (14, 1) and must end at local (0, 0), which is world (10, 3).
    parent->transform().localPosition = {10, 3, 0};
    GameObject* chip = GameObject::Create("chip", &parent->transform());
    chip->transform().localPosition = {4, -2, 0};
    chip->AddComponent<engine::Image>();
    UIAnimationSettings s;
    // Not zero on purpose, so that the clearing on attach can be seen.
    s.posTarget = {3, 4, 0};
    s.timeAlive = 0.4f;
    auto* anim = Animate(chip, UIAnim::move_to_parent_and_fade_out, s);
    EXPECT_EQ(anim->posTarget, (Vector3{0, 0, 0}));
    Step(10);
    EXPECT_LT(chip->transform().localPosition.x, 4) << "heading for the parent's origin";
    RunFor(4);
    EXPECT_FALSE(chip->activeSelf());
    EXPECT_EQ(chip->transform().localPosition, (Vector3{0, 0, 0}));
    EXPECT_EQ(chip->transform().position(), (Vector3{10, 3, 0}));
    EXPECT_EQ(anim->posTarget, (Vector3{0, 0, 0}));
}

TEST_F(UIAnimationTest, MoveToPlusValueStartsAtTheOriginAndEndsThereOffsetByTheTarget) {
    GameObject* parent = GameObject::Create("row");
    parent->transform().localPosition = {1, 1, 0};
    GameObject* points = GameObject::Create("points", &parent->transform());
    points->AddComponent<engine::Text>();
    UIAnimationSettings s;
    // With the parent at (1, 1), world (2, 2) is local (1, 1). Adding posTarget (0, 3) in local
    // space gives the expected end of (1, 4).
    s.originPosition = {2, 2, 0};  // world
    s.posTarget = {0, 3, 0};
    s.timeAlive = 0.4f;
    Animate(points, UIAnim::move_to_plus_value_and_fade_out, s);
    EXPECT_EQ(points->transform().position(), (Vector3{2, 2, 0})) << "jumps to the origin first";
    RunFor(4);
    EXPECT_EQ(points->transform().localPosition, (Vector3{1, 4, 0}));
    EXPECT_FALSE(points->activeSelf());
}

TEST_F(UIAnimationTest, FadeGivesTheWholeSubtreeOneAlphaAndKeepsTheColour) {
    GameObject* root = GameObject::Create("dialog");
    root->AddComponent<engine::Image>()->color = {0.2f, 0.4f, 0.6f, 1};
    GameObject* title = GameObject::Create("title", &root->transform());
    title->AddComponent<engine::Text>()->color = {1, 0, 0, 1};
    // Has no graphic of its own, so the fade must go on through it to reach the icon.
    GameObject* bare = GameObject::Create("group", &root->transform());
    GameObject* icon = GameObject::Create("icon", &bare->transform());
    icon->AddComponent<engine::Image>();
    icon->SetActive(false);

    UIAnimation::Fade(root->transform(), 0.25f);
    EXPECT_EQ(root->GetComponent<engine::Image>()->color, (engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));
    EXPECT_EQ(title->GetComponent<engine::Text>()->color, (engine::Color{1, 0, 0, 0.25f}));
    EXPECT_FLOAT_EQ(icon->GetComponent<engine::Image>()->color.a, 0.25f) << "below a bare object, inactive too";
}

TEST_F(UIAnimationTest, FadesRunTheirCourseOverTimeAlive) {
    struct Case {
        UIAnim kind;
        double at;
        float alpha;
    };
    // The three fade_in_out rows fix its order: down to 0 at half of timeAlive, then up again,
    // passing 0.5 at a quarter and at three quarters.
    const Case cases[] = {
        {UIAnim::fade_out, 0.5, 0.5f}, {UIAnim::fade_in, 0.5, 0.5f}, {UIAnim::fade_in_out, 0.25, 0.5f},
        {UIAnim::fade_in_out, 0.75, 0.5f}, {UIAnim::fade_in_out, 0.5, 0.0f},
    };
    for (const Case& c : cases) {
        // Packs kind and time into one number, so the rows of the same kind stay distinguishable
        // in a failure message.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.at);
        GameObject* go = GameObject::Create("label");
        go->AddComponent<engine::Text>();
        UIAnimationSettings s;
        s.timeAlive = 1;
        Animate(go, c.kind, s);
        RunFor(c.at);
        EXPECT_NEAR(go->GetComponent<engine::Text>()->color.a, c.alpha, 0.1f);  // a physics step or two
        RunFor(1.5);
        EXPECT_EQ(Running(), 0u) << "ends after one course without isLoop";
        EXPECT_TRUE(go->activeSelf()) << "plain fades leave the object on";
        engine::Destroy(go);
        Step();
    }
}

TEST_F(UIAnimationTest, LoopingKindsThatWouldNeverWaitEndInstead) {
    // Pairs a looping kind with settings that leave its round nothing to wait for: no time, no
    // growth or no angle to cover.
    struct Case {
        UIAnim kind;
        UIAnimationSettings settings;
    };
    UIAnimationSettings noTime;
    noTime.timeAlive = 0;
    noTime.isLoop = true;
    UIAnimationSettings nothingToGrow;
    nothingToGrow.valueScale = 0;
    nothingToGrow.isLoop = true;
    UIAnimationSettings pastTheEnd;
    pastTheEnd.valueScale = 0;  // the start angle 0 is not below it
    pastTheEnd.isLoop = true;
    for (const Case& c : {Case{UIAnim::vibrate, noTime}, Case{UIAnim::scaleAndStop, nothingToGrow},
                          Case{UIAnim::rotate_to, pastTheEnd}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        GameObject* go = GameObject::Create("odd");
        Animate(go, c.kind, c.settings);  // would never return if the round spun
        EXPECT_EQ(Running(), 0u);
        Step();
        EXPECT_FLOAT_EQ(go->transform().rotation(), 0);
        engine::Destroy(go);
        Step();
    }
}

TEST_F(UIAnimationTest, ScaleAndStopAndRotateToReachTheirEnds) {
    GameObject* pop = GameObject::Create("pop");
    UIAnimationSettings grow;
    grow.valueScale = 1;
    // At 4 units a second, 0.1 s gives 0.4 and the full size 1 is reached after 0.25 s. The
    // tolerance of 0.08 is a little over one sixtieth of a second of growth.
    grow.speedMove = 4;
    Animate(pop, UIAnim::scaleAndStop, grow);
    EXPECT_FLOAT_EQ(pop->transform().localScale.x, 0) << "grows from nothing";
    RunFor(0.1);
    EXPECT_NEAR(pop->transform().localScale.x, 0.4f, 0.08f);
    RunFor(0.5);
    EXPECT_EQ(pop->transform().localScale, (Vector3{1, 1, 1}));

    GameObject* hand = GameObject::Create("hand");
    UIAnimationSettings sweep;
    sweep.valueScale = 90;
    // At 180 degrees a second, 0.25 s turns 45 degrees, negative for clockwise. The 90 degrees are
    // done at 0.5 s, so by 0.75 s the angle is back at 0.
    sweep.speedMove = 180;
    Animate(hand, UIAnim::rotate_to, sweep);
    RunFor(0.25);
    EXPECT_NEAR(hand->transform().rotation(), -45, 6) << "clockwise";
    RunFor(0.5);
    EXPECT_FLOAT_EQ(hand->transform().rotation(), 0) << "back to the start angle";
}

TEST_F(UIAnimationTest, VibrateLeavesItsLastAngleAndVibrateByTimePausesBetweenBursts) {
    GameObject* bell = GameObject::Create("bell");
    UIAnimationSettings s;
    s.valueVibrate = 5;
    s.timeAlive = 0.5f;
    Animate(bell, UIAnim::vibrate, s);
    RunFor(1);
    EXPECT_EQ(Running(), 0u);
    const float last = bell->transform().rotation();
    EXPECT_NE(last, 0);
    EXPECT_LE(std::abs(last), 5.f);

    GameObject* buzz = GameObject::Create("buzz");
    // The other settings carry over from the bell. A burst runs to 0.5 s, the pause to 1.5 s, then
    // the next burst starts; the samples at 0.6, 0.9 and 1.6 s fall in the pause twice and then in
    // that burst.
    s.timeDelay = 1;
    s.isLoop = true;
    Animate(buzz, UIAnim::vibrateByTime, s);
    RunFor(0.6);  // inside the first pause
    const float held = buzz->transform().rotation();
    RunFor(0.3);
    EXPECT_FLOAT_EQ(buzz->transform().rotation(), held) << "still during the pause";
    RunFor(0.7);
    EXPECT_NE(buzz->transform().rotation(), held) << "the next burst";
}

// A sprite leaving every camera stops its animation for good; so does a UI element whose rect
// leaves the screen.
TEST_F(UIAnimationTest, LeavingTheViewStopsTheRunningKinds) {
    // The screen size is static and outlives this test, so it is put back at the end for the tests
    // that follow.
    const int savedW = engine::Screen::width, savedH = engine::Screen::height;
    auto platform = engine::Platform::Create(true, 320, 180);
    ASSERT_TRUE(platform->Init());
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->orthographicSize = 10;

    GameObject* sprite = GameObject::Create("star");
    sprite->AddComponent<engine::SpriteRenderer>()->size = {1, 1};
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* badge = GameObject::Create("badge", &canvas->transform());
    auto* rect = badge->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {100, 100};
    badge->AddComponent<engine::Image>();

    UIAnimationSettings s;
    s.isLoop = true;
    s.valueVibrate = 10;
    Animate(sprite, UIAnim::vibrate, s);
    Animate(badge, UIAnim::vibrate, s);
    Step(3);
    // Both must be running first, or the count of 0 further down would prove nothing.
    ASSERT_EQ(Running(), 2u);

    // Each object leaves by its own rule: the sprite through its world position against the
    // camera, the badge through its rect against the screen.
    sprite->transform().localPosition = {100, 0, 0};
    rect->anchoredPosition = {5000, 0};
    Step(2);
    EXPECT_EQ(Running(), 0u);
    // Read after the stop, so an unchanged angle over the next 20 steps shows that no routine is
    // still turning either object.
    const float spriteAngle = sprite->transform().rotation(), badgeAngle = badge->transform().rotation();

    sprite->transform().localPosition = {};
    rect->anchoredPosition = {};
    Step(20);
    EXPECT_EQ(Running(), 0u) << "coming back into view does not restart them";
    EXPECT_FLOAT_EQ(sprite->transform().rotation(), spriteAngle);
    EXPECT_FLOAT_EQ(badge->transform().rotation(), badgeAngle);

    // Only the badge is switched off and on, which is why one routine runs and not two.
    badge->SetActive(false);
    badge->SetActive(true);
    EXPECT_EQ(Running(), 1u) << "enabling again starts the kind afresh";

    platform->Shutdown();
    engine::Screen::width = savedW;
    engine::Screen::height = savedH;
}

}  // namespace
