/*
 * Runs tweens through engine frames and checks what they write, when they end and what stops them.
 * A static call starts a tween and returns a handle, which is then used to attach a completion
 * callback, ask whether it still runs, or kill it. Time passes only in Step, at a sixtieth of a
 * second per frame. The tweens sit in one shared set, which the fixture empties before and after
 * each test. Callbacks capture test locals by reference, so no frame may run between the end of
 * those locals and the next clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/anim/TweenSystem.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

// An empty component that serves as the owner of a value tween, so that the tween's life can be
// tied to it.
class Holder : public Behaviour {};

// Tweens run through the real frame, as the game drives them: scaled time, frame step 6.
class TweenTest : public EngineTest {
protected:
    // The base engine comes up first, and the set is emptied before anything can advance it.
    void SetUp() override {
        EngineTest::SetUp();
        Tween::Clear();
        InstallTweens();
    }
    // Tweens still running here hold references to locals of the finished test body. Dropping them
    // before the rest is taken down means no later frame can call them.
    void TearDown() override {
        Tween::Clear();
        UninstallTweens();
        EngineTest::TearDown();
    }
};

TEST_F(TweenTest, ValueFollowsScaledTime) {
    struct Case {
        float timeScale;
        float expected;  // after half a second of real time, linear 0..10 over 1 s
    };
    // Half a second at half speed is a quarter of the one second tween, so 2.5. At scale 0 the
    // callback is never called and the starting -1 stays.
    const Case cases[] = {{1, 5}, {0.5f, 2.5f}, {0, -1}};
    for (const Case& c : cases) {
        // The last case's tween is still running and writes to a `value` that has gone out of
        // scope, so it must go before the next Step.
        Tween::Clear();
        Time::timeScale = c.timeScale;
        float value = -1;
        TweenHandle h = Tween::Value(0, 10, 1, [&](float v) { value = v; }, nullptr, Ease::Linear);
        Step(30);
        EXPECT_NEAR(value, c.expected, 1e-3) << "time scale " << c.timeScale;
        EXPECT_TRUE(Tween::IsRunning(h));
    }
}

TEST_F(TweenTest, AnUnscaledTweenRunsOnRealTimeAtAnyScale) {
    for (const float scale : {1.f, 0.5f, 0.f}) {
        Tween::Clear();
        Time::timeScale = scale;
        float value = -1, scaled = -1;
        TweenHandle h = Tween::Value(0, 10, 1, [&](float v) { value = v; }, nullptr, Ease::Linear);
        Tween::SetUnscaled(h);
        Tween::Value(0, 10, 1, [&](float v) { scaled = v; }, nullptr, Ease::Linear);
        Step(30);
        EXPECT_NEAR(value, 5, 1e-3) << "time scale " << scale;
        // The second tween shows that the unscaled setting belongs to one handle and does not leak
        // to others.
        EXPECT_NEAR(scaled, scale == 0 ? -1 : 5 * scale, 1e-3) << "the other one keeps to scaled time";
        // 61 frames in all, one more than the 60 the tween needs, so rounding in the summed frame
        // times cannot leave it just short.
        Step(31);
        EXPECT_FALSE(Tween::IsRunning(h));
        EXPECT_EQ(value, 10);
    }
    Time::timeScale = 1;
}

TEST_F(TweenTest, HalfSpeedTakesTwiceAsLong) {
    Time::timeScale = 0.5f;
    bool done = false;
    float value = 0;
    TweenHandle h = Tween::Value(0, 1, 0.5f, [&](float v) { value = v; });
    Tween::OnComplete(h, [&] { done = true; });
    // At half speed 59 frames give 59/120 s, about 0.492 of the 0.5 s needed. Two more give 61/120
    // s, about 0.508, which is past the end.
    Step(59);
    EXPECT_FALSE(done);
    EXPECT_LT(value, 1.f);
    Step(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(value, 1.f);
}

TEST_F(TweenTest, DefaultEaseIsAnEaseOut) {
    float eased = 0, linear = 0;
    Tween::Value(0, 1, 1, [&](float v) { eased = v; });
    Tween::Value(0, 1, 1, [&](float v) { linear = v; }, nullptr, Ease::Linear);
    Step(15);  // a quarter of the way in time
    EXPECT_NEAR(linear, 0.25f, 1e-3);
    EXPECT_NEAR(eased, 1 - 0.75f * 0.75f, 1e-3);  // OutQuad: fast first, slow at the end
}

TEST_F(TweenTest, CompletionSetsTheExactEndValue) {
    // Durations that no whole number of frames hits, and ends that rounding would miss.
    GameObject* go = GameObject::Create("thing");
    go->transform().localPosition = {0.1f, -3.3f, 0};
    float value = 0;
    int completions = 0;
    // 0.31 s is 18.6 frames, so the last frame steps over the end. The final write has to be the
    // target itself, which is why the checks below compare exactly.
    TweenHandle v = Tween::Value(0.1f, 0.7f, 0.31f, [&](float x) { value = x; }, nullptr, Ease::OutBack);
    TweenHandle m = Tween::MoveTo(go, {7.3f, 1.9f, 0.2f}, 0.27f, Ease::InOutQuad);
    TweenHandle s = Tween::ScaleTo(go, {0.3f, 2.7f, 1}, 0.23f);
    for (TweenHandle h : {v, m, s}) Tween::OnComplete(h, [&] { ++completions; });
    // The move and the scale act on the same object and both count, so starting one does not
    // replace the other.
    EXPECT_EQ(Tween::Count(), 3u);
    Step(30);
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(go->transform().position(), (Vector3{7.3f, 1.9f, 0.2f}));
    EXPECT_EQ(go->transform().localScale, (Vector3{0.3f, 2.7f, 1}));
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(Tween::Count(), 0u);
    for (TweenHandle h : {v, m, s}) EXPECT_FALSE(Tween::IsRunning(h));
}

TEST_F(TweenTest, ScaleFromStartsAtOnceAndReturnsToTheScale) {
    GameObject* go = GameObject::Create("pop");
    go->transform().localScale = {2, 2, 1};
    Tween::ScaleFrom(go, {0, 0, 0}, 0.5f);
    // The start value is written by the call itself, before any frame, so the object is not left
    // at full scale until the first update. The scale it had at the call becomes the end.
    EXPECT_EQ(go->transform().localScale, (Vector3{0, 0, 0}));
    Step(10);
    const float mid = go->transform().localScale.x;
    EXPECT_GT(mid, 0.f);
    EXPECT_LT(mid, 2.f);
    Step(30);
    EXPECT_EQ(go->transform().localScale, (Vector3{2, 2, 1}));
}

TEST_F(TweenTest, FadeToReachesTheAlphaOfASpriteOrAGraphic) {
    GameObject* sprite = GameObject::Create("sprite");
    auto* renderer = sprite->AddComponent<SpriteRenderer>();
    renderer->color = {0.2f, 0.4f, 0.6f, 1};
    GameObject* image = GameObject::Create("image");
    auto* graphic = image->AddComponent<Image>();
    graphic->color = {1, 1, 1, 0};

    Tween::FadeTo(sprite, 0.f, 0.4f);
    Tween::FadeTo(image, 0.8f, 0.4f);
    // 12 frames are 0.2 s, halfway through in time. The next 20 bring the total to about 0.53 s,
    // past the 0.4 s length.
    Step(12);
    EXPECT_GT(renderer->color.a, 0.f);
    EXPECT_LT(renderer->color.a, 1.f);
    EXPECT_GT(graphic->color.a, 0.f);
    EXPECT_LT(graphic->color.a, 0.8f);
    Step(20);
    EXPECT_EQ(renderer->color, (Color{0.2f, 0.4f, 0.6f, 0}));  // only the alpha moves
    EXPECT_EQ(graphic->color.a, 0.8f);
}

TEST_F(TweenTest, FadeToWithNothingToFadeStillCompletes) {
    GameObject* go = GameObject::Create("bare");
    bool done = false;
    // The handle is usable even with nothing to fade, so code that waits for the completion is not
    // left hanging.
    Tween::OnComplete(Tween::FadeTo(go, 0, 0.1f), [&] { done = true; });
    EXPECT_TRUE(Logged("Tween::FadeTo: 'bare' has no SpriteRenderer or Graphic to fade"));
    Step(10);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, DiesWithItsTarget) {
    GameObject* go = GameObject::Create("doomed");
    go->AddComponent<SpriteRenderer>();
    int completions = 0;
    // These cover three kinds of tween bound to an object. Dying with the target must not count as
    // completing, so the counter has to stay at 0.
    for (TweenHandle h : {Tween::MoveTo(go, {5, 5, 0}, 1), Tween::ScaleTo(go, {3, 3, 1}, 1), Tween::FadeTo(go, 0, 1)})
        Tween::OnComplete(h, [&] { ++completions; });
    Step(10);
    // Without this check the test could pass with tweens that had never started or had already
    // ended.
    ASSERT_EQ(Tween::Count(), 3u);
    Destroy(go);
    Step(120);  // well past the end: a live tween would have completed and touched the freed object
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenTest, DiesWithItsOwnerOrTheFadedComponent) {
    GameObject* go = GameObject::Create("owner");
    auto* holder = go->AddComponent<Holder>();
    auto* renderer = go->AddComponent<SpriteRenderer>();
    int updates = 0, completions = 0;
    TweenHandle value = Tween::Value(0, 1, 1, [&](float) { ++updates; }, holder);
    TweenHandle fade = Tween::FadeTo(go, 0, 1);
    for (TweenHandle h : {value, fade}) Tween::OnComplete(h, [&] { ++completions; });
    Step(5);
    // Only the components go, while their object lives on, so each tween has to watch the
    // component it depends on and not just the object.
    Destroy(holder);
    Destroy(renderer);
    Step();  // the destroys take effect at the end of this frame
    // Counted after that Step, since the value tween may still have been updated during the frame
    // in which its owner goes.
    const int before = updates;
    Step(90);
    EXPECT_EQ(updates, before);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(Tween::IsRunning(value));
    EXPECT_FALSE(Tween::IsRunning(fade));
    EXPECT_TRUE(go->alive());
}

TEST_F(TweenTest, OverlappingValueTweensRunSideBySide) {
    float a = 0, b = 0;
    std::vector<std::string> done;
    TweenHandle ha = Tween::Value(0, 100, 1, [&](float v) { a = v; }, nullptr, Ease::Linear);
    TweenHandle hb = Tween::Value(0, 10, 0.5f, [&](float v) { b = v; }, nullptr, Ease::Linear);
    Tween::OnComplete(ha, [&] { done.push_back("a"); });
    Tween::OnComplete(hb, [&] { done.push_back("b"); });
    // 31 frames are just past the short tween's 0.5 s and leave the long one at 31/60 of 100,
    // about 51.67.
    Step(31);
    EXPECT_EQ(b, 10.f);
    EXPECT_NEAR(a, 100 * 31 / 60.f, 1e-2);
    EXPECT_EQ(Tween::Count(), 1u);
    Step(30);
    EXPECT_EQ(a, 100.f);
    EXPECT_EQ(done, (std::vector<std::string>{"b", "a"}));

    // Two tweens writing the same value: the later one writes last each frame, so it wins.
    float shared = 0;
    Tween::Value(0, 1, 1, [&](float v) { shared = v; });
    Tween::Value(5, 6, 1, [&](float v) { shared = v; });
    Step(61);
    EXPECT_EQ(shared, 6.f);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    GameObject* go = GameObject::Create("chain");
    float victim = 0;
    int victimUpdates = 0;
    // Stays a default handle until the completion callback below fills it in.
    TweenHandle chained;
    TweenHandle killer = Tween::Value(0, 1, 0.1f, [](float) {});
    TweenHandle other = Tween::Value(0, 1, 1, [&](float v) {
        victim = v;
        ++victimUpdates;
    });
    // The killer ends before `other` is reached in the same Advance, and starts a move in its place.
    Tween::OnComplete(killer, [&] {
        Tween::Kill(other);
        chained = Tween::MoveTo(go, {1, 0, 0}, 0.1f);
    });
    // The 0.1 s killer needs 6 frames, and the seventh covers rounding. The chained move starts
    // inside that span, so it is still on its way when checked.
    Step(7);
    EXPECT_FALSE(Tween::IsRunning(other));
    EXPECT_TRUE(Tween::IsRunning(chained));
    const int frozen = victimUpdates;
    Step(10);
    EXPECT_EQ(victimUpdates, frozen);
    EXPECT_LT(victim, 1.f);
    EXPECT_EQ(go->transform().position(), (Vector3{1, 0, 0}));

    // Clearing everything from inside an update is safe too.
    int after = 0;
    // The clear happens while the set is being walked and removes the tween whose callback is
    // running. The second tween must not be reached even in that same frame, so `after` stays 0.
    Tween::Value(0, 1, 1, [](float) { Tween::Clear(); });
    Tween::Value(0, 1, 1, [&](float) { ++after; });
    Step(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenTest, KillAllTakesOnlyTheTargetsTweens) {
    GameObject* target = GameObject::Create("target");
    GameObject* bystander = GameObject::Create("bystander");
    auto* owned = target->AddComponent<Holder>();
    bool completed = false;
    TweenHandle move = Tween::MoveTo(target, {3, 0, 0}, 1);
    // This tween never touches the target itself. It is tied to it only through the owning
    // component, and KillAll has to find it that way.
    TweenHandle byOwner = Tween::Value(0, 1, 1, [](float) {}, owned);
    TweenHandle keep = Tween::MoveTo(bystander, {0, 3, 0}, 1);
    Tween::OnComplete(move, [&] { completed = true; });
    Step(5);
    // A killed tween stays where it was: it neither jumps to its end nor reports completion.
    const Vector3 stopped = target->transform().position();
    Tween::KillAll(target);
    EXPECT_FALSE(Tween::IsRunning(move));
    EXPECT_FALSE(Tween::IsRunning(byOwner));
    EXPECT_TRUE(Tween::IsRunning(keep));
    Step(70);
    EXPECT_EQ(target->transform().position(), stopped);
    EXPECT_FALSE(completed);
    EXPECT_EQ(bystander->transform().position(), (Vector3{0, 3, 0}));
}

TEST_F(TweenTest, InstallingTwiceAdvancesOncePerFrame) {
    // SetUp has already installed once. A second step per frame would bring the value to 1 after
    // 30 frames instead of 0.5.
    InstallTweens();
    float value = 0;
    Tween::Value(0, 1, 1, [&](float v) { value = v; }, nullptr, Ease::Linear);
    Step(30);
    EXPECT_NEAR(value, 0.5f, 1e-3);
    // One uninstall undoes both installs. TearDown calls it again, so uninstalling when nothing is
    // installed has to be harmless.
    UninstallTweens();
    Step(30);
    EXPECT_NEAR(value, 0.5f, 1e-3);
}

TEST_F(TweenTest, ZeroLengthCompletesOnTheNextFrameEvenWhenFrozen) {
    Time::timeScale = 0;
    float value = 0;
    bool done = false;
    Tween::OnComplete(Tween::Value(0, 4, 0, [&](float v) { value = v; }), [&] { done = true; });
    // Completion waits for a frame even at length zero, which leaves the caller time to attach the
    // callback. It must not depend on scaled time, which stands still here.
    EXPECT_FALSE(done);
    Step();
    EXPECT_EQ(value, 4.f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, EaseCurvesMeetTheirEnds) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack, Ease::OutCubic}) {
        // The ends are compared exactly, since a curve that misses 0 or 1 by rounding would shift
        // where a tween starts or lands.
        EXPECT_EQ(Tween::Evaluate(e, 0), 0.f);
        EXPECT_EQ(Tween::Evaluate(e, 1), 1.f);
        EXPECT_GT(Tween::Evaluate(e, 0.5f), 0.f);
    }
    EXPECT_GT(Tween::Evaluate(Ease::OutBack, 0.8f), 1.f);  // overshoots, then settles
    EXPECT_NEAR(Tween::Evaluate(Ease::InOutQuad, 0.5f), 0.5f, 1e-4);
}

}  // namespace
