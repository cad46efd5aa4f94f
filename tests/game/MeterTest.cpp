// The contest meter: the drain, the taps and what decides a contest, through real presses.
#include "engine/base/Log.h"
#include "game/charm/tia_set.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/game/CharmTestScene.h"

namespace {

using charmtest::CharmScene;
using charmtest::kDt;
using engine::GameObject;

class MeterTest : public CharmScene {
protected:
    void SetUp() override {
        CharmScene::SetUp();
        Build();
    }
    // A contest on a carrier at x 4 against `rivals` rivals on screen; the press has happened.
    GameObject* Contest(int rivals, GameObject* carrier = nullptr) {
        GameObject* target = carrier ? carrier : Student("hocsinh", 4);
        for (int i = 0; i < rivals; ++i) Rival("girl_" + std::to_string(i), 8.f + 2.f * static_cast<float>(i));
        Press(target);
        Release();  // the finger comes up at once; the contest goes on
        EXPECT_TRUE(game::enemy::xxx);
        EXPECT_EQ(game::enemy::numChieu, rivals);
        return target;
    }
    static bool Won(GameObject* carrier) { return !Part(carrier, "vung_quyenru/set")->activeSelf(); }
};

// The press that opens a contest is also its first tap: presses reach their colliders before the
// frame's updates, so the bar already has the drain step and one tap (+0.1) when the press frame
// ends. Untouched after that, it empties on the drain's 15th, 7th and 4th step after the press.
struct Drain {
    int rivals;
    float step;        // one drain step: 0.4 x rivals / 12
    double lostAfter;  // seconds from the press
};

class MeterDrainTest : public MeterTest, public testing::WithParamInterface<Drain> {};

TEST_P(MeterDrainTest, AnUntouchedBarIsLostOnTime) {
    const Drain d = GetParam();
    GameObject* s = Contest(d.rivals);
    EXPECT_NEAR(Bar(s), 0.4f - d.step + 0.1f, 1e-6f);
    EXPECT_EQ(game::load_diem::tongdiem, 3);
    // Every 0.25 s one step.
    RunFor(0.25);
    EXPECT_NEAR(Bar(s), 0.4f - 2 * d.step + 0.1f, 1e-6f);

    // From the press: the release's frame, the quarter second, then the wait.
    const double lost = RunUntil([] { return testsupport::EngineTest::Logged("thua"); }, 5) + kDt + 0.25;
    EXPECT_NEAR(lost, d.lostAfter, 1.5 * kDt);
    EXPECT_EQ(game::lentim::count, 2);
    EXPECT_TRUE(game::enemy::nvLose);
    EXPECT_FALSE(Part(s, "vung_quyenru/set/quyenru")->activeSelf());
    EXPECT_EQ(Bar(s), game::time_click::kRestValue);
}

INSTANTIATE_TEST_SUITE_P(Rivals, MeterDrainTest,
                         testing::Values(Drain{1, 0.4f / 12, 3.75}, Drain{2, 0.8f / 12, 1.75}, Drain{3, 0.1f, 1.0}),
                         [](const auto& info) { return std::to_string(info.param.rivals) + "Rivals"; });

TEST_F(MeterTest, APressOnAButtonRidingTheCameraIsNoTap) {
    // A HUD button, as the pause button rides on the camera over the corridor.
    GameObject* button = GameObject::Create("btnPause", &cam->transform());
    button->transform().localPosition = {-12, 8, 2};
    button->AddComponent<engine::BoxCollider2D>()->size = {1.4f, 1};
    GameObject* s = Contest(1);
    const int score = game::load_diem::tongdiem;
    const engine::Vector2 p = ScreenAt({-12, 8, 0});
    engine::Input::Queue({engine::InputEvent::Kind::PointerDown, p});
    engine::Input::Queue({engine::InputEvent::Kind::PointerUp, p});
    Step();
    EXPECT_EQ(game::load_diem::tongdiem, score) << "the button's press, not the contest's";
    Tap();
    EXPECT_EQ(game::load_diem::tongdiem, score + 3) << "a tap anywhere else counts";
    EXPECT_GT(Bar(s), 0);
}

TEST_F(MeterTest, SixQuickTapsWinAgainstAStudentAndFiveDoNot) {
    GameObject* s = Contest(1);
    Taps(5);
    EXPECT_FALSE(Won(s));
    EXPECT_NEAR(Bar(s), 0.4f - 0.4f / 12 + 0.6f, 1e-5f);
    Tap();
    EXPECT_TRUE(Won(s));
    EXPECT_FALSE(game::enemy::xxx);
    EXPECT_FALSE(game::enemy::nvLose);
    // Seven taps (the press and six) at 3 points each, and the win's 30.
    EXPECT_EQ(game::load_diem::tongdiem, 21 + 30);
    EXPECT_EQ(game::enemy::numChieu, 1);
}

TEST_F(MeterTest, TheMaleTeacherBarelyMovesOutsideTheBoost) {
    GameObject* him = Contest(1, MaleTeacher(4));
    const float before = Bar(him);
    Taps(3);
    // 0.4 / 12 / 1 x 0.1: a third of a hundredth per tap.
    EXPECT_NEAR(Bar(him) - before, 3 * 0.4f / 12 * 0.1f, 1e-6f);
    EXPECT_EQ(game::load_diem::tongdiem, 3 + 9);
}

TEST_F(MeterTest, TheFloorsDifficultyDividesTheGain) {
    hearts->isHard = 1.5f;
    GameObject* s = Contest(1);
    const float before = Bar(s);
    Tap();
    EXPECT_NEAR(Bar(s) - before, 0.1f / 1.5f, 1e-6f);
}

TEST_F(MeterTest, TapsInTheBoostPeriodAreStrongerScoreByTheFloorAndFillTheHeart) {
    hearts->Xscore = 2;
    GameObject* s = Contest(1);
    game::lentim::kt_lenthan = true;
    const float before = Bar(s);
    const int score = game::load_diem::tongdiem;
    Tap();
    EXPECT_NEAR(Bar(s) - before, 0.4f / 12 * 5, 1e-6f);
    EXPECT_EQ(game::load_diem::tongdiem, score + 20);
}

// The middle floors' multipliers (1.2 and 1.4) have the whole part 1: a boost tap pays 10 there,
// as on the first floor.
class MeterBoostFloorTest : public MeterTest, public testing::WithParamInterface<float> {};

TEST_P(MeterBoostFloorTest, ABoostTapPaysTen) {
    hearts->Xscore = GetParam();
    Contest(1);
    game::lentim::kt_lenthan = true;
    const int score = game::load_diem::tongdiem;
    Tap();
    EXPECT_EQ(game::load_diem::tongdiem, score + 10);
}

INSTANTIATE_TEST_SUITE_P(MiddleFloors, MeterBoostFloorTest, testing::Values(1.2f, 1.4f),
                         [](const auto& info) { return info.param == 1.2f ? "Floor2" : "Floor3"; });

TEST_F(MeterTest, BoostTapsOnTheMaleTeacherAndTheHeartFill) {
    GameObject* him = Contest(1, MaleTeacher(4));
    game::lentim::kt_lenthan = true;
    // A broken-off hold elsewhere keeps its heart shown; boost taps fill it by the frame time.
    GameObject* other = Student("hocsinh_2", -8);
    Part(other, "vung_quyenru/set/tim")->SetActive(true);
    const float before = Bar(him);
    Tap();
    EXPECT_NEAR(Bar(him) - before, 0.4f / 12 * 6, 1e-6f);
    EXPECT_EQ(game::load_diem::tongdiem, 3 + 10);
    // In the tap's frame the student's own per-frame work adds 0.55 x dt, and the tap dt more.
    EXPECT_NEAR(Target(other)->scale_new, 0.55 * kDt + kDt, 1e-5);
    EXPECT_EQ(Part(other, "vung_quyenru/set/tim/day")->transform().localScale.y, Target(other)->scale_new);
}

TEST_F(MeterTest, ATapAtExactlyZeroOrOneOrOnAHiddenMeterChangesNothing) {
    GameObject* s = Contest(1);
    const int score = game::load_diem::tongdiem;
    for (float at : {0.f, 1.f}) {
        SetBar(s, at);
        Tap();
        EXPECT_EQ(Bar(s), at);
        EXPECT_EQ(game::load_diem::tongdiem, score);
        EXPECT_FALSE(Won(s));
    }
    SetBar(s, 0.5f);
    Part(s, "vung_quyenru/set/quyenru")->SetActive(false);
    Tap();
    EXPECT_EQ(Bar(s), 0.5f);
    EXPECT_EQ(game::load_diem::tongdiem, score);
}

TEST_F(MeterTest, ATapFromJustBelowFullSetsExactlyOneAndWins) {
    GameObject* s = Contest(1);
    const int score = game::load_diem::tongdiem;
    SetBar(s, 0.95f);
    Tap();
    EXPECT_TRUE(Won(s));
    EXPECT_EQ(Bar(s), 1.f);
    EXPECT_EQ(game::load_diem::tongdiem, score + 3 + 30);  // the tap, then the win
}

TEST_F(MeterTest, NoOutcomeWhileTheClockIsAtZero) {
    GameObject* s = Contest(1);
    clock->time = 0;
    clock->isPause = true;
    SetBar(s, 0.01f);  // the next drain step would empty it
    RunFor(0.5);
    SetBar(s, 0.99f);
    Taps(3);
    RunFor(0.5);
    EXPECT_FALSE(Logged("thua"));
    EXPECT_FALSE(game::enemy::nvLose);
    EXPECT_FALSE(Won(s));
    EXPECT_FALSE(Target(s)->spent());
    EXPECT_EQ(Followers(), 0);
}

TEST_F(MeterTest, AWinInTheMainGameLeavesTheTutorialAlone) {
    auto* manager = GameObject::Create("TutorialManager")->AddComponent<game::TutorialManager>();
    game::TutorialManager::instance = manager;
    GameObject* s = Contest(1);
    SetBar(s, 0.95f);
    Tap();
    ASSERT_TRUE(Won(s));
    EXPECT_FALSE(manager->checkDone);
}

class TutorialMeterTest : public CharmScene {};

TEST_F(TutorialMeterTest, AContestWonInSceneTwoMarksTheTutorialDone) {
    Build(2);
    auto* manager = GameObject::Create("TutorialManager")->AddComponent<game::TutorialManager>();
    game::TutorialManager::instance = manager;
    GameObject* s = Student("hocsinh", 4);
    Rival("girl", 9);
    Press(s);
    Release();
    SetBar(s, 0.95f);
    Tap();
    ASSERT_FALSE(Part(s, "vung_quyenru/set")->activeSelf());
    EXPECT_TRUE(manager->checkDone);
}

TEST_F(MeterTest, ABrokenOffContestIsNotDecidedLaterByItsOldDrain) {
    // The hearts run out mid-contest: the contest breaks off and the offer is made. Granted, the
    // game goes on; the old contest's drain must not knock the character down seconds later.
    GameObject* s = Contest(1);
    game::lentim::count = -1;
    Step();
    ASSERT_FALSE(game::enemy::xxx);
    hearts->OnWatchVideoSuccess();
    ASSERT_EQ(game::lentim::count, 2);
    RunFor(5);
    EXPECT_FALSE(Logged("thua"));
    EXPECT_EQ(game::lentim::count, 2);
    EXPECT_FALSE(game::click::nv_chet);
    EXPECT_EQ(Bar(s), game::time_click::kRestValue);
}

}  // namespace
