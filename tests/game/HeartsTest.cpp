// The hearts: icons, drains, pick-ups, the boost period, the female teacher and the game's end.
#include <functional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/frame/Application.h"
#include "engine/object/World.h"
#include "game/core/GameManager.h"
#include "game/frontend/GameMenu.h"
#include "tests/game/CharmTestScene.h"

namespace {

using charmtest::CharmScene;
using charmtest::kDt;
using engine::GameObject;
using engine::Vector3;

// Builds the charm scene before each test, so a test begins with a count of 3: three full hearts
// and a fourth that drains.
class HeartsTest : public CharmScene {
protected:
    void SetUp() override {
        CharmScene::SetUp();
        Build();
    }
    // A pick-up dropped onto the character; it is collected at the next physics step.
    GameObject* PickUp(bool super) {
        // Building at the origin puts the pick-up on the character, and the single step afterwards
        // collects it. The object goes away 0.2 s later, so a caller that looks at it after that
        // must hold a Ref and not the raw pointer.
        GameObject* p = game::BuildHeartPickup(nullptr, {0, game::kPickupHeight, 0}, super);
        Step();
        return p;
    }
    static Vector3 Icon(const GameObject* display, int n) {
        return display->transform().Find("tim_" + std::to_string(n))->localScale;
    }
    engine::Ref<GameObject> FemaleTeacherOnTheCharacter() {
        return game::BuildFemaleTeacher(nullptr, 0, {-1.5f, 0, 1, false});
    }
    bool Steering() const {
        return player->transform().Find("box")->gameObject().GetComponent<game::click>()->enabled();
    }
};

// The count is also the number of the heart being drained. With a count of 3, icons 0 to 2 are
// full, icon 3 is scaled in height by the remaining fill, and icons from 4 on have zero scale. One
// second at 0.04 per second leaves a fill of 0.96.
TEST_F(HeartsTest, TheIconsShowTheFullHeartsTheDrainedOneAndNothingMore) {
    game::GameMenu::modeEndLess = true;  // the slow drain, so the drained heart is visibly partial
    RunFor(1);
    const float fill = game::lentim::time_scale_traitim;
    EXPECT_NEAR(fill, 1 - 0.04f, 1e-3f);
    for (int n = 0; n < game::kHeartIconCount; ++n) {
        const Vector3 expected = n < 3 ? Vector3{1, 1, 0} : n == 3 ? Vector3{1, fill, 0} : Vector3{0, 0, 0};
        EXPECT_EQ(Icon(display, n), expected) << "icon " << n;
    }
    // The last heart running out hides every icon.
    game::lentim::count = 0;
    // The fill left is smaller than one frame's drain (0.04 / 60 is about 0.0007), so a single
    // step empties heart 0 and the count goes to -1.
    game::lentim::time_scale_traitim = 0.0001f;
    Step();
    EXPECT_EQ(game::lentim::count, -1);
    for (int n = 0; n < game::kHeartIconCount; ++n) EXPECT_EQ(Icon(display, n), Vector3(0, 0, 0)) << "icon " << n;
}

// An icon shows the heart its name numbers now, however often it was drawn under another name.
TEST_F(HeartsTest, ARenamedIconShowsTheHeartOfItsNewName) {
    RunFor(0.5);
    ASSERT_EQ(game::lentim::count, 3);
    GameObject* icon = &display->transform().Find("tim_1")->gameObject();
    ASSERT_EQ(icon->transform().localScale, Vector3(1, 1, 0));
    // With a count of 3, the name tim_7 lies past the drained heart and must hide the icon, tim_0
    // must show it full, and tim_3 must give it the partial height. A result remembered from the
    // earlier name would fail one of these.
    icon->name = "tim_7";
    Step();
    EXPECT_EQ(icon->transform().localScale, Vector3(0, 0, 0));
    icon->name = "tim_0";
    Step();
    EXPECT_EQ(icon->transform().localScale, Vector3(1, 1, 0));
    icon->name = "tim_3";
    Step();
    EXPECT_EQ(icon->transform().localScale.y, game::lentim::time_scale_traitim);
}

TEST_F(HeartsTest, AHeartTakenBelowZeroAtOnceHidesEveryIcon) {
    // A strike or a lost contest takes the hearts to -1 in one go, outside the drains.
    struct Case {
        const char* how;
        std::function<void()> take;
    } cases[] = {
        {"a lost contest", [this] { Target(Student("hocsinh_thua", 4))->thua(); }},
        {"the female teacher's touch", [this] { FemaleTeacherOnTheCharacter(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        game::lentim::count = 0;
        game::lentim::time_scale_traitim = 1;
        // Nothing drains in the normal mode while nobody is being charmed, so the fill is still
        // exactly 1 after this step and the exact comparison holds.
        Step();
        ASSERT_EQ(Icon(display, 0), Vector3(1, 1, 0)) << "the last heart shows";
        c.take();
        Step(2);
        ASSERT_EQ(game::lentim::count, -1);
        for (int n = 0; n < game::kHeartIconCount; ++n) EXPECT_EQ(Icon(display, n), Vector3(0, 0, 0)) << "icon " << n;
        // The next case plays on after a granted continue.
        hearts->OnWatchVideoSuccess();
    }
}

TEST_F(HeartsTest, FiveSecondsOfCharmingCostExactlyOneHeart) {
    std::string error;
    // The hold must outlast the 5.1 s that the test runs, or the charming would end before the
    // heart is used up.
    ASSERT_TRUE(game::SetGameStateField("enemy.timeCount", "6", error)) << error;  // a long hold
    GameObject* s = Student("hocsinh", 6);
    Press(s);
    RunFor(4.9);
    EXPECT_EQ(game::lentim::count, 3);
    // Charming drains 0.2 per second, so 4.9 s leave 0.02, less one more frame of drain.
    EXPECT_NEAR(game::lentim::time_scale_traitim, 1 - 0.2f * 4.9f - 0.2f * kDt, 1e-3f);
    RunFor(0.2);
    EXPECT_EQ(game::lentim::count, 2);
    // After 5.1 s the drain adds up to 1.02: one whole heart, and 0.02 taken from the next one,
    // which stands at 0.98.
    EXPECT_NEAR(game::lentim::time_scale_traitim, 1 - 0.2f * 0.1f, 0.01f);
}

// At 0.04 per second a heart lasts 25 s: 24.9 s use 0.996 of it and 25.1 s use 1.004. During the
// pause the fill has to stay exactly equal, though 30 s would otherwise cost more than a heart.
TEST_F(HeartsTest, TheEndlessModeDrainsAHeartEveryTwentyFiveSecondsUnlessPaused) {
    game::GameMenu::modeEndLess = true;
    RunFor(24.9);
    EXPECT_EQ(game::lentim::count, 3);
    RunFor(0.2);
    EXPECT_EQ(game::lentim::count, 2);
    clock->isPause = true;
    const float fill = game::lentim::time_scale_traitim;
    RunFor(30);
    EXPECT_EQ(game::lentim::count, 2);
    EXPECT_EQ(game::lentim::time_scale_traitim, fill);
}

TEST_F(HeartsTest, PickUpsPayByTheFloorsMultiplierAndGoAFifthOfASecondLater) {
    hearts->Xscore = 1.2f;
    // The Ref turns false once the object is destroyed, which lets the test look at the pick-up
    // after its 0.2 s are over.
    engine::Ref<GameObject> heart = PickUp(false);
    EXPECT_EQ(game::lentim::count, 4);
    // An ordinary heart is worth 1500 points and a super heart 60000. With the multiplier of 1.2
    // they pay 1800 and 72000, and they add one and two to the count.
    EXPECT_EQ(game::load_diem::tongdiem, 1800);
    EXPECT_TRUE(heart->GetComponent<engine::AudioSource>()->isPlaying());
    RunFor(0.2);
    EXPECT_FALSE(heart);

    PickUp(true);
    EXPECT_EQ(game::lentim::count, 6);
    EXPECT_EQ(game::load_diem::tongdiem, 1800 + 72000);
}

TEST_F(HeartsTest, TenHeartsStartTheThirtyThreeSecondBoost) {
    game::lentim::count = 8;
    // The super heart takes the count from 8 to 10, which starts the boost and puts the count back
    // to 3. The score is the heart's 60000 plus 10000 for the boost.
    PickUp(true);
    EXPECT_TRUE(game::lentim::kt_lenthan);
    EXPECT_TRUE(hearts->isWin);
    EXPECT_EQ(game::lentim::count, 3);
    EXPECT_EQ(game::load_diem::tongdiem, 60000 + 10000);
    EXPECT_FALSE(Steering());
    EXPECT_TRUE(hearts->_lenthan->activeSelf());
    EXPECT_TRUE(hearts->_lenthan->GetComponent<engine::AudioSource>()->isPlaying());
    GameObject* badge = Part(display, "time_lenthan");
    EXPECT_FALSE(badge->activeSelf());

    // The first three seconds are an introduction with steering off and the _lenthan object shown.
    // After them steering returns, and the badge and the boost music take over.
    RunFor(3);
    EXPECT_TRUE(Steering());
    EXPECT_FALSE(hearts->_lenthan->activeSelf());
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_TRUE(hearts->nhac_lenthan->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_EQ(BodyState(), "dungyen");

    // The 33 s run from the pick-up and include the introduction: 3 + 29.9 is just short of the
    // end, and another 0.2 s passes it. The background music must be playing again by then.
    RunFor(29.9);
    EXPECT_TRUE(game::lentim::kt_lenthan);
    RunFor(0.2);
    EXPECT_FALSE(game::lentim::kt_lenthan);
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_FALSE(hearts->nhac_lenthan->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_TRUE(engine::GameObject::Find("nhacnen")->GetComponent<engine::AudioSource>()->isPlaying());
}

TEST_F(HeartsTest, TheThirdSuperHeartEndsANormalGameThreeSecondsLater) {
    game::lentim::count = 1;  // three super hearts then make 7: no boost on the way
    for (int i = 0; i < 3; ++i) PickUp(true);
    EXPECT_EQ(game::lentim::count, 7);
    // The end comes by way of the clock, which is set to 0 three seconds after the third super
    // heart, so the usual time-up path does the rest.
    const double ended = RunUntil([&] { return clock->time == 0; }, 4);
    EXPECT_NEAR(ended, 3, 2 * kDt);
    // The clock is out, one heart is left and no offer is to be made: the time-up bonus runs
    // through the heart (1/1.2 s) and the game ends.
    EXPECT_EQ(clock->time, 0);
    EXPECT_EQ(game::lentim::count, 0);
    EXPECT_TRUE(hearts->isShownContinue);
    EXPECT_TRUE(hearts->isEndGame);
    const int score = game::load_diem::tongdiem;
    // A heart lasts 1/1.2 s of bonus (it drains at 1 + 0.2 per second); the end follows within
    // a few frames of the last one.
    const double bonus = RunUntil([&] { return hearts->isShowingEndgame; }, 3);
    EXPECT_GE(bonus, 1 / 1.2);
    EXPECT_LE(bonus, 1 / 1.2 + 5 * kDt);
    // At 10 points a frame, 1/1.2 s is 50 frames at 60 per second, which gives 500 points.
    EXPECT_NEAR(game::load_diem::tongdiem - score, 500, 30);
}

TEST_F(HeartsTest, SuperHeartsInTheEndlessModeDoNotEndTheGame) {
    game::GameMenu::modeEndLess = true;
    game::lentim::count = 1;
    for (int i = 0; i < 3; ++i) PickUp(true);
    // Five seconds is well past the three-second delay of the normal mode, so a pending end would
    // have shown by now.
    RunFor(5);
    EXPECT_GT(clock->time, 0);
    EXPECT_FALSE(hearts->isEndGame);
    EXPECT_FALSE(hearts->isShownContinue);
}

TEST_F(HeartsTest, TheFemaleTeachersTouchCostsAHeartAndTheCharacterStandsUpTwoSecondsLater) {
    engine::Ref<GameObject> her = FemaleTeacherOnTheCharacter();
    Step();
    EXPECT_EQ(game::lentim::count, 2);
    EXPECT_TRUE(hearts->isHit);
    EXPECT_TRUE(game::click::nv_chet);
    EXPECT_FALSE(game::click::canMove);
    EXPECT_EQ(BodyState(), "vacham_thua");
    EXPECT_TRUE(Part(nv, "nhac_thua")->GetComponent<engine::AudioSource>()->isPlaying());
    // One step has already passed since the touch, so this run stops one frame short of two
    // seconds and the next one goes a frame beyond. Together they pin the moment of standing up to
    // within two frames.
    RunFor(2 - 2 * kDt);
    EXPECT_TRUE(hearts->isHit);
    RunFor(2 * kDt);
    EXPECT_FALSE(hearts->isHit);
    EXPECT_FALSE(game::click::nv_chet);
    EXPECT_TRUE(game::click::canMove);
    EXPECT_TRUE(Logged("dungday"));
    EXPECT_EQ(BodyState(), "dungday") << "the character gets up";
}

// Continuing plays dungday only when the character had been knocked down. If the clock ran out
// while it was standing, the body stays in dungyen.
TEST_F(HeartsTest, AGrantedContinueStandsUpACharacterThatWasDown) {
    struct Case {
        const char* how;
        std::function<void()> end;
        const char* body;
    } cases[] = {
        {"the clock out with the character on its feet", [this] { clock->time = 0.001f; }, "dungyen"},
        {"the last heart lost in a contest", [this] { Target(Student("hocsinh_thua", 4))->thua(); }, "dungday"},
        // Last: she stays on the character.
        {"the last heart lost to the female teacher", [this] { FemaleTeacherOnTheCharacter(); }, "dungday"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        game::lentim::count = 0;
        // The case before may have left the body in dungday, so each one starts again from the
        // standing state, with a single heart left to lose.
        nv->GetComponent<engine::Animator>()->Play("dungyen");
        c.end();
        // Granted as soon as it is made: without a controller a waiting offer would be declined.
        for (int i = 0; i < 3 && !hearts->isShownContinue; ++i) Step();
        ASSERT_TRUE(hearts->isShownContinue);
        hearts->OnWatchVideoSuccess();
        EXPECT_EQ(BodyState(), c.body);
    }
}

TEST_F(HeartsTest, TheTouchIsIgnoredWhileTheContinueOfferIsOut) {
    std::string error;
    ASSERT_TRUE(game::SetGameStateField("lentim.instance.isShownContinue", "true", error)) << error;
    // She is placed just as in the test where her touch costs a heart, so the raised flag is what
    // makes the difference here.
    FemaleTeacherOnTheCharacter();
    RunFor(0.5);
    EXPECT_EQ(game::lentim::count, 3);
    EXPECT_FALSE(hearts->isHit);
    EXPECT_FALSE(game::click::nv_chet);
}

TEST_F(HeartsTest, NoStandUpOnceTheClockIsOut) {
    FemaleTeacherOnTheCharacter();
    Step();
    ASSERT_TRUE(hearts->isHit);
    // This is less than one frame, so the clock runs out long before the two seconds are over. The
    // run of 2.5 s passes the moment of standing up, and the character must still be down.
    clock->time = 0.01f;
    RunFor(2.5);
    EXPECT_TRUE(game::click::nv_chet);
    EXPECT_FALSE(Logged("dungday"));
}

TEST_F(HeartsTest, DecliningTheContinueAtTimeUpTurnsTheHeartsIntoPointsForAboutTwoAndAHalfSeconds) {
    game::lentim::count = 2;
    clock->time = 0.01f;
    Step();  // the clock reaches 0; without a controller the offer is declined at once
    ASSERT_EQ(clock->time, 0);
    ASSERT_TRUE(hearts->isShownContinue);
    // A count of 2 means three hearts to drain at 1.2 per second, which takes 2.5 s. That is 150
    // frames of 10 points, or 1500.
    const double bonus = RunUntil([&] { return hearts->isShowingEndgame; }, 5);
    EXPECT_GE(bonus, 2.5);
    EXPECT_LE(bonus, 2.5 + 6 * kDt);
    EXPECT_EQ(game::lentim::count, -1);
    // 10 points a frame: about 500 a heart at 60 frames per second.
    EXPECT_NEAR(game::load_diem::tongdiem, 1500, 40);
}

// A count of -1 brings up the offer and disables the character's collider. Granting it enables the
// collider, sets the count to 2, adds 60 s to the clock and clears the flags of the offer, the end
// and the pause.
TEST_F(HeartsTest, TheOfferForLostHeartsSwitchesTheBodyOffAndAGrantedOneGivesItAllBack) {
    auto* body = nv->GetComponent<engine::BoxCollider2D>();
    game::lentim::count = -1;
    Step();
    EXPECT_TRUE(hearts->isShownContinue);
    EXPECT_FALSE(body->enabled());
    // The controller's answer: the video was watched.
    const float time = clock->time;
    hearts->OnWatchVideoSuccess();
    EXPECT_TRUE(body->enabled());
    EXPECT_EQ(game::lentim::count, 2);
    EXPECT_NEAR(clock->time, time + 60, 1e-3f);
    EXPECT_FALSE(hearts->isShownContinue);
    EXPECT_FALSE(hearts->isEndGame);
    EXPECT_FALSE(clock->isPause);
    EXPECT_TRUE(game::click::canMove);
    // Running on for a second shows that no end is still waiting after the continue was granted.
    RunFor(1);
    EXPECT_FALSE(hearts->isShowingEndgame);
}

TEST_F(HeartsTest, ZonesAtTheCorridorEndsHoldTheCameraWhileTheCharacterIsInside) {
    GameObject* zone = game::BuildCameraHoldZone(nullptr, -2, 10, 0);
    GameObject* sign = &zone->transform().GetChild(0)->gameObject();
    Step();
    EXPECT_TRUE(hearts->isUpDown);
    EXPECT_TRUE(sign->activeSelf());
    // Moving the zone away instead of the character has the same effect: the overlap ends, the
    // hold is released and the sign is hidden.
    zone->transform().SetPosition({40, 0, 5});
    Step(2);
    EXPECT_FALSE(hearts->isUpDown);
    EXPECT_FALSE(sign->activeSelf());
}

// With the scene's controller: it owns the hearts hint, the fireworks and the delayed actions.
class HeartsWithControllerTest : public HeartsTest {
protected:
    game::GameManager* gm = nullptr;
    GameObject* hint = nullptr;
    GameObject* fireworks = nullptr;
    void SetUp() override {
        HeartsTest::SetUp();
        hint = GameObject::Create("txtHeart");
        hint->SetActive(false);
        fireworks = GameObject::Create("EffFireWork");
        fireworks->SetActive(false);
        gm = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        gm->txtHeart = hint;
        gm->EffFireWork = fireworks;
        // The hint and the fireworks are assigned before the controller's first step, and its
        // instance is checked only after it.
        Step();
        ASSERT_EQ(game::GameManager::instance.get(), gm);
    }
};

TEST_F(HeartsWithControllerTest, TheHeartsHintShowsForFiveSecondsOnce) {
    PickUp(false);
    EXPECT_TRUE(hint->activeSelf());
    RunFor(4.9);
    EXPECT_TRUE(hint->activeSelf());
    // The key is written when the hint goes away, not when it appears. From then on it keeps a
    // later pick-up from showing the hint again.
    EXPECT_FALSE(engine::Prefs::HasKey("txtHeart"));
    RunFor(0.2);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt("txtHeart"), 1);
    PickUp(false);
    EXPECT_FALSE(hint->activeSelf());
}

TEST_F(HeartsWithControllerTest, TheThirdSuperHeartShowsTheFireworksAndItsEndDiesWithTheControllersRoutines) {
    game::lentim::count = 1;
    PickUp(true);
    PickUp(true);
    EXPECT_FALSE(fireworks->activeSelf());
    PickUp(true);
    EXPECT_TRUE(fireworks->activeSelf());
    // Answering a continue offer stops the controller's routines, and the pending end with them.
    gm->StopAllRoutines();
    // The end was due three seconds after the pick-up, so 3.5 s is enough to show that it was
    // cancelled: the clock still runs and the seven hearts are kept.
    RunFor(3.5);
    EXPECT_GT(clock->time, 0);
    EXPECT_EQ(game::lentim::count, 7);
    EXPECT_FALSE(hearts->isEndGame);
}

TEST_F(HeartsTest, SceneOneHasIconsForTenAndMoreHeartsWithHeartZeroFirst) {
    ASSERT_GE(hearts->tim_hien.size(), 12u);
    EXPECT_EQ(hearts->tim_hien.front()->name, "tim_0");
    // The position in the list must equal the number in the name, so that entry i is the icon of
    // heart i.
    for (std::size_t i = 0; i < hearts->tim_hien.size(); ++i)
        EXPECT_EQ(hearts->tim_hien[i]->name, "tim_" + std::to_string(i));
    EXPECT_EQ(game::lentim::instance.get(), hearts);
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
}

}  // namespace
