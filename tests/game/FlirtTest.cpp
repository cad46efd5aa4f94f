// What a flirt ends in: the win with its follower, the loss with its stand-up, and the rivals.
#include "engine/audio/Audio.h"
#include "engine/render/SpriteRenderer.h"
#include "game/charm/tia_set.h"
#include "tests/game/CharmTestScene.h"

namespace {

using charmtest::CharmScene;
using charmtest::kDt;
using engine::GameObject;
using engine::Vector3;

class FlirtTest : public CharmScene {
protected:
    void SetUp() override {
        CharmScene::SetUp();
        Build();
    }
    static bool Won(GameObject* carrier) { return !Part(carrier, "vung_quyenru/set")->activeSelf(); }
    // Holds the carrier's zone until it is won; the finger stays down.
    void HoldToWin(GameObject* carrier) {
        Press(carrier);
        ASSERT_GE(RunUntil([&] { return Won(carrier); }, 4), 0) << carrier->name;
    }
    // A contest against three rivals on screen, left untouched: lost 1 s after the press.
    GameObject* LoseAContest() {
        GameObject* s = Student("hocsinh", 4);
        for (int i = 0; i < 3; ++i) Rival("girl_" + std::to_string(i), 8.f + 2.f * static_cast<float>(i));
        Press(s);
        Release();
        EXPECT_GE(RunUntil([] { return Logged("thua"); }, 2), 0);
        return s;
    }
    static bool Animated(GameObject* go) { return go->GetComponent<engine::Animator>()->enabled(); }
    static game::tia_set* Beam(GameObject* rival) { return Part(rival, "line1")->GetComponent<game::tia_set>(); }
};

TEST_F(FlirtTest, AWinCharmsTheCarrierAndItsFollowerTakesTheNextSlotOnTime) {
    GameObject* row = Part(nv, "aa");
    const struct {
        const char* name;
        float x;
        float slotX;
    } wins[] = {{"hocsinh_1", 5, 0}, {"hocsinh_2", 9, -3}, {"hocsinh_3", 13, -6}};
    for (const auto& w : wins) {
        SCOPED_TRACE(w.name);
        GameObject* s = Student(w.name, w.x);
        const int before = Followers();
        const int score = game::load_diem::tongdiem;
        HoldToWin(s);
        // At once: the charmed look, the points, the zone spent; the finger is free to steer.
        EXPECT_EQ(game::load_diem::tongdiem, score + 30);
        EXPECT_TRUE(Part(s, "die")->activeSelf());
        EXPECT_TRUE(Part(s, "tim_roi")->activeSelf());
        EXPECT_FALSE(Part(s, "bong")->activeSelf());
        EXPECT_FALSE(s->GetComponent<engine::SpriteRenderer>()->enabled());
        EXPECT_FALSE(Animated(s));
        EXPECT_FALSE(Part(s, "vung_quyenru")->GetComponent<engine::Collider2D>()->enabled());
        EXPECT_TRUE(Target(s)->spent());
        EXPECT_TRUE(game::click::canMove);
        EXPECT_FALSE(game::lentim::kiemtra_scale_traitim);
        EXPECT_TRUE(Part(nv, "nhac_thang")->GetComponent<engine::AudioSource>()->isPlaying());
        Release();

        // 0.5 s after the win the follower appears where the carrier stands and moves to the row.
        RunFor(0.5 - 2 * kDt);
        EXPECT_EQ(Followers(), before);
        Step();
        ASSERT_EQ(Followers(), before + 1);
        GameObject* follower = &row->transform().GetChild(before)->gameObject();
        // Its first step toward the anchor is already made in that frame.
        EXPECT_LT(follower->transform().position().x, w.x);
        EXPECT_GT(follower->transform().position().x, w.x - 1);
        EXPECT_FALSE(Part(s, "die")->activeSelf());
        // 1.3 s: the tween has brought it to the row's anchor; 1.5 s: it rests in its slot.
        RunFor(0.8);
        EXPECT_NEAR(follower->transform().position().x, row->transform().position().x, 1e-4f);
        RunFor(0.2 - kDt);
        EXPECT_NEAR(follower->transform().localPosition.x, 0, 1e-3f);  // still at the anchor
        Step();
        EXPECT_EQ(follower->transform().localPosition, Vector3(w.slotX, 0, 0));
        EXPECT_EQ(follower->transform().localScale, Vector3(1, 1, 1));
        // 6.5 s: the carrier goes.
        RunFor(5 - kDt);
        EXPECT_TRUE(s->activeSelf());
        Step();
        EXPECT_FALSE(s->activeSelf());
    }
}

TEST_F(FlirtTest, TheTopFloorDoublesTheWinAndTheMiddleFloorsDoNot) {
    for (const float xscore : {1.4f, 2.f}) {
        hearts->Xscore = xscore;
        const int score = game::load_diem::tongdiem;
        HoldToWin(Student("hocsinh_" + std::to_string(xscore), 6));
        Release();
        EXPECT_EQ(game::load_diem::tongdiem - score, xscore == 2.f ? 60 : 30);
    }
}

TEST_F(FlirtTest, LosingWithOneHeartLeftStandsTheCharacterUpTwoSecondsLater) {
    game::lentim::count = 1;
    GameObject* s = LoseAContest();
    EXPECT_EQ(game::lentim::count, 0);
    EXPECT_TRUE(game::enemy::nvLose);
    EXPECT_TRUE(game::click::nv_chet);
    EXPECT_FALSE(game::enemy::xxx);
    EXPECT_EQ(BodyState(), "vacham_thua");
    EXPECT_TRUE(Part(nv, "nhac_thua")->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_TRUE(Target(s)->spent());
    // The student walks on at speed 3.
    EXPECT_TRUE(s->GetComponent<game::dichuyen>()->kt_dichuyen);
    EXPECT_EQ(s->GetComponent<game::dichuyen>()->Speed, game::enemy::kReleasedSpeed);
    EXPECT_TRUE(Animated(s));

    RunFor(2 - kDt);
    EXPECT_TRUE(game::click::nv_chet);
    Step();
    EXPECT_EQ(BodyState(), "dungday");
    EXPECT_FALSE(game::click::nv_chet);
    EXPECT_FALSE(game::enemy::nvLose);
    EXPECT_TRUE(game::click::canMove);
    EXPECT_FALSE(Target(s)->spent());  // it can be charmed again
}

TEST_F(FlirtTest, LosingTheLastHeartSchedulesNoStandUp) {
    game::lentim::count = 0;
    GameObject* s = LoseAContest();
    EXPECT_EQ(game::lentim::count, -1);
    RunFor(3);
    EXPECT_TRUE(game::click::nv_chet);
    EXPECT_TRUE(game::enemy::nvLose);
    EXPECT_NE(BodyState(), "dungday");
    EXPECT_FALSE(Part(s, "vung_quyenru/set/quyenru")->activeSelf());
    // The hearts are gone: the offer, declined without a controller, and then the end.
    EXPECT_TRUE(hearts->isShowingEndgame);
}

TEST_F(FlirtTest, ALossReleasesTheRivalsOnScreenAndLeavesThemInTheScene) {
    game::lentim::count = 1;
    GameObject* s = Student("hocsinh", 4);
    GameObject* girl = Rival("girl", 8);
    GameObject* super = Rival("SupperGirl", 10);
    GameObject* left = Rival("girl_left", 12);
    Press(s);
    Release();
    ASSERT_EQ(game::enemy::numChieu, 3);
    // One of them drifts off screen before the contest is decided.
    left->transform().SetPosition({40, 0, 0});
    ASSERT_GE(RunUntil([] { return Logged("thua"); }, 2), 0);
    for (GameObject* g : {girl, super}) {
        SCOPED_TRACE(g->name);
        EXPECT_TRUE(g->activeSelf());
        EXPECT_FALSE(Beam(g)->chieu);
        EXPECT_TRUE(g->GetComponent<game::dichuyen>()->kt_dichuyen);
        EXPECT_EQ(g->GetComponent<game::dichuyen>()->Speed, game::enemy::kReleasedSpeed);
        EXPECT_FALSE(Part(g, "toe")->activeSelf());
        EXPECT_FALSE(Part(g, "line1")->GetComponent<engine::AudioSource>()->isPlaying());
    }
    EXPECT_TRUE(Animated(girl));
    EXPECT_FALSE(Animated(super));  // "SupperGirl" keeps its pose
    // The one off screen is left as it was: still frozen and engaged.
    EXPECT_TRUE(Beam(left)->chieu);
    EXPECT_EQ(left->GetComponent<game::dichuyen>()->Speed, 0);
    EXPECT_FALSE(Animated(left));
}

TEST_F(FlirtTest, AWinTakesOutOnlyTheRivalsThatJoined) {
    GameObject* s = Student("hocsinh", 4);
    GameObject* joined = Rival("girl_a", 8);
    GameObject* away = Rival("girl_b", 40);
    Press(s);
    Release();
    ASSERT_EQ(game::enemy::numChieu, 1);
    Taps(7);
    ASSERT_TRUE(Won(s));
    EXPECT_FALSE(joined->activeSelf());
    EXPECT_TRUE(away->activeSelf());
    // Both beams collapsed, and their sound sources are on for the next contest.
    for (GameObject* g : {joined, away}) {
        auto* line = Part(g, "line1")->GetComponent<engine::LineRenderer>();
        if (line->positionCount() == 2) {
            EXPECT_EQ(line->points[0], line->points[1]) << g->name;
        }
        EXPECT_TRUE(Part(g, "line1")->GetComponent<engine::AudioSource>()->enabled());
    }
    EXPECT_EQ(Target(s)->firstRival(), nullptr);
}

TEST_F(FlirtTest, TheDrainReachingEmptyAfterAWinChangesNothing) {
    GameObject* s = Student("hocsinh", 4);
    Rival("girl", 8);
    Press(s);
    Release();
    Taps(7);
    ASSERT_TRUE(Won(s));
    const int hearts = game::lentim::count;
    // The drain goes on below the hidden bar from 1 and reaches 0 about 3 s later.
    RunFor(4);
    EXPECT_FALSE(Logged("thua"));
    EXPECT_EQ(game::lentim::count, hearts);
    EXPECT_FALSE(game::enemy::nvLose);
    EXPECT_EQ(Followers(), 1);
}

// Every result puts the hold back to its one second: an uncontested win, whose countdown ran below
// zero, and a contest won or lost, both of which had set three seconds.
enum class Outcome { HoldWon, ContestWon, ContestLost };

class FlirtHoldResetTest : public FlirtTest, public testing::WithParamInterface<Outcome> {};

TEST_P(FlirtHoldResetTest, TheNextUncontestedHoldTakesOneSecond) {
    switch (GetParam()) {
        case Outcome::HoldWon:
            HoldToWin(Student("hocsinh", 5));
            Release();
            break;
        case Outcome::ContestWon: {
            GameObject* s = Student("hocsinh", 4);
            Rival("girl", 8);
            Press(s);
            Release();
            Taps(7);
            ASSERT_TRUE(Won(s));
            break;
        }
        case Outcome::ContestLost:
            LoseAContest();
            RunFor(2.1);  // standing again
            ASSERT_FALSE(game::enemy::nvLose);
            // The released rivals would make the next hold a contest.
            for (GameObject* g : GameObject::FindGameObjectsWithTag("girls")) g->SetActive(false);
            break;
    }
    GameObject* next = Student("hocsinh_next", -6);
    Press(next);
    ASSERT_FALSE(game::enemy::xxx);
    const double held = RunUntil([&] { return Won(next); }, 4) + kDt;  // the press frame counts
    EXPECT_NEAR(held, 1.0, 1.5 * kDt);
}

INSTANTIATE_TEST_SUITE_P(Results, FlirtHoldResetTest,
                         testing::Values(Outcome::HoldWon, Outcome::ContestWon, Outcome::ContestLost),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Outcome::HoldWon: return std::string("AHoldWon");
                                 case Outcome::ContestWon: return std::string("AContestWon");
                                 case Outcome::ContestLost: return std::string("AContestLost");
                             }
                             return std::string();
                         });

// The last heart lost in a contest schedules no stand-up and leaves the target spent; the hearts
// running out break every flirt off, and after a granted continue the same target is won again.
TEST_F(FlirtTest, AfterTheLastHeartIsLostAndAContinueGrantedTheSameTargetCanBeWon) {
    game::lentim::count = 0;
    GameObject* s = LoseAContest();
    ASSERT_EQ(game::lentim::count, -1);
    Step();  // the offer is made (and, with no controller here, declined: the grant overrides it)
    hearts->OnWatchVideoSuccess();
    for (GameObject* g : GameObject::FindGameObjectsWithTag("girls")) g->SetActive(false);
    Step();
    ASSERT_EQ(game::lentim::count, 2);
    EXPECT_FALSE(game::click::nv_chet);
    EXPECT_FALSE(game::enemy::nvLose);
    EXPECT_FALSE(Target(s)->spent());
    Press(s);
    ASSERT_GE(RunUntil([&] { return Won(s); }, 2), 0) << "the target takes a result again";
    RunFor(0.6);
    EXPECT_EQ(Followers(), 1);
}

}  // namespace
