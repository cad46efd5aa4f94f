// The charm gesture: presses, holds, releases and rivals joining, driven by real pointer presses.
#include <cctype>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/object/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/charm/CharmMarker.h"
#include "game/charm/tia_set.h"
#include "tests/game/CharmTestScene.h"

namespace {

using charmtest::CharmScene;
using engine::GameObject;
using engine::Vector3;

class CharmTest : public CharmScene {
protected:
    void SetUp() override {
        CharmScene::SetUp();
        Build();
    }
    static bool Won(GameObject* carrier) { return !Part(carrier, "vung_quyenru/set")->activeSelf(); }
    static bool Walks(GameObject* carrier) { return carrier->GetComponent<game::dichuyen>()->kt_dichuyen; }
    static bool Animated(GameObject* go) { return go->GetComponent<engine::Animator>()->enabled(); }
    // The heart bubble over the carrier's charm zone, as the classroom puts it there.
    static engine::SpriteRenderer* Bubble(GameObject* carrier) {
        GameObject* b = GameObject::Create("dau_hieu", &Part(carrier, "vung_quyenru")->transform());
        auto* r = b->AddComponent<engine::SpriteRenderer>();
        b->AddComponent<game::CharmMarker>()->target = Target(carrier);
        return r;
    }
};

TEST_F(CharmTest, HoldingATargetWithNoRivalOnScreenWinsItAfterOneSecond) {
    GameObject* s = Student("hocsinh", 6);
    Press(s);
    // The hold freezes the carrier and the player and shows the beam, the glows and the heart.
    EXPECT_TRUE(game::lentim::kiemtra_scale_traitim);
    EXPECT_FALSE(game::click::canMove);
    EXPECT_FALSE(Walks(s));
    EXPECT_FALSE(Animated(s));
    EXPECT_FALSE(game::enemy::xxx);
    EXPECT_TRUE(Part(nv, "toe_hong")->activeSelf());
    EXPECT_TRUE(Part(s, "vung_quyenru/set/set_hong")->activeSelf());
    EXPECT_TRUE(Part(s, "vung_quyenru/set/tim")->activeSelf());
    EXPECT_TRUE(Part(nv, "line")->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_EQ(nv->transform().localScale.x, 1);  // turned toward the target on its right

    const double held = RunUntil([&] { return Won(s); }, 2) + charmtest::kDt;  // the press frame counts
    EXPECT_NEAR(held, 1.0, 1.5 * charmtest::kDt);
    EXPECT_TRUE(game::click::canMove);
    EXPECT_FALSE(Part(nv, "toe_hong")->activeSelf());
    // The heart above the target filled to just past 0.55 over the second.
    EXPECT_NEAR(Target(s)->scale_new, 0.55f, 0.01f);
}

TEST_F(CharmTest, AReleasedHoldKeepsItsSecondsForTheNextTargetAndTheStudentWalksOn) {
    GameObject* a = Student("hocsinh_a", 6, 2);
    GameObject* b = MaleTeacher(-8);
    Press(a);
    RunFor(0.6 - charmtest::kDt);
    Release();
    EXPECT_FALSE(Won(a));
    EXPECT_TRUE(game::click::canMove);
    EXPECT_FALSE(game::lentim::kiemtra_scale_traitim);
    EXPECT_TRUE(Walks(a));
    EXPECT_TRUE(Animated(a));
    EXPECT_FALSE(Part(a, "vung_quyenru/set/tim")->activeSelf());
    EXPECT_EQ(Part(nv, "line")->GetComponent<engine::LineRenderer>()->points[0],
              Part(nv, "line")->GetComponent<engine::LineRenderer>()->points[1]);
    // The heart keeps the height it reached.
    const float fill = Target(a)->scale_new;
    EXPECT_GT(fill, 0.3f);
    EXPECT_EQ(Part(a, "vung_quyenru/set/tim/day")->transform().localScale.y, fill);

    // Any other target needs only the rest: about 0.4 s.
    Press(b);
    EXPECT_EQ(nv->transform().localScale.x, -1);  // the teacher stands to the left
    const double held = RunUntil([&] { return Won(b); }, 2) + charmtest::kDt;
    EXPECT_NEAR(held, 0.4, 2 * charmtest::kDt);
}

// A target keeps the parts it shows and hides; a part moved away and replaced under the same
// name is looked up again, so the glow that shows is the one in its place.
TEST_F(CharmTest, APartReplacedUnderTheSameNameIsTheOneShown) {
    GameObject* a = Student("hocsinh_a", 6, 2);
    Press(a);
    RunFor(0.3);
    Release();
    GameObject* old = Part(a, "vung_quyenru/set/set_hong");
    ASSERT_FALSE(old->activeSelf());
    GameObject* set = Part(a, "vung_quyenru/set");
    old->transform().SetParent(&a->transform());
    GameObject* fresh = GameObject::Create("set_hong", &set->transform());
    fresh->SetActive(false);
    Press(a);
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_FALSE(old->activeSelf());
}

// Whatever happens to a kept part between two presses, the press shows what a search by path
// finds then: a renamed, destroyed or moved part is let go at once, and so is one that an earlier
// sibling now shadows by taking its name.
TEST_F(CharmTest, AKeptPartIsAlwaysTheOneASearchWouldFind) {
    struct Case {
        const char* what;
        // Changes the scene below the carrier's "set"; returns the object the press should show.
        GameObject* (*change)(GameObject* set, GameObject* old);
    };
    const Case cases[] = {
        {"the part renamed, a new one under its name",
         [](GameObject* set, GameObject* old) {
             old->name = "set_hong_old";
             return GameObject::Create("set_hong", &set->transform());
         }},
        {"an earlier sibling renamed to its name",
         [](GameObject* set, GameObject*) {
             GameObject* earlier = Part(set, "tim");
             earlier->name = "set_hong";
             return earlier;
         }},
        {"the part destroyed, a new one under its name",
         [](GameObject* set, GameObject* old) {
             engine::World::Destroy(old);
             engine::World::FlushDestroys();
             return GameObject::Create("set_hong", &set->transform());
         }},
        {"its parent renamed, a new parent and part under the names",
         [](GameObject* set, GameObject*) {
             set->name = "set_old";
             GameObject* fresh = GameObject::Create("set", set->transform().parent());
             return GameObject::Create("set_hong", &fresh->transform());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        GameObject* a = Student("hocsinh_a", 6, 2);
        Press(a);
        RunFor(0.3);
        Release();
        GameObject* set = Part(a, "vung_quyenru/set");
        engine::Ref<GameObject> old = Part(set, "set_hong");
        ASSERT_FALSE(old->activeSelf());
        GameObject* expected = c.change(set, old.get());
        expected->SetActive(false);
        Press(a);
        EXPECT_TRUE(expected->activeSelf());
        if (old) {
            EXPECT_FALSE(old->activeSelf());
        }
    }
}

// A break-off releases the rivals on screen every frame it lasts, hiding each one's "toe". The
// rival's parts are kept between frames; whatever happens to one in between, the next frame hides
// what a search by name finds then, and a part that no longer is that is left alone.
TEST_F(CharmTest, AKeptRivalPartIsAlwaysTheOneASearchWouldFind) {
    struct Case {
        const char* what;
        // Changes the rival; returns the object the next break-off frame should hide.
        GameObject* (*change)(GameObject* rival, GameObject* old);
    };
    const Case cases[] = {
        {"the part renamed, a new one under its name",
         [](GameObject* rival, GameObject* old) {
             old->name = "toe_old";
             return GameObject::Create("toe", &rival->transform());
         }},
        {"an earlier sibling renamed to its name",
         [](GameObject* rival, GameObject*) {
             GameObject* earlier = &rival->transform().GetChild(0)->gameObject();
             earlier->name = "toe";
             return earlier;
         }},
        {"the part destroyed, a new one under its name",
         [](GameObject* rival, GameObject* old) {
             engine::World::Destroy(old);
             engine::World::FlushDestroys();
             return GameObject::Create("toe", &rival->transform());
         }},
        {"the part moved to another object, a new one under its name",
         [](GameObject* rival, GameObject* old) {
             old->transform().SetParent(rival->transform().parent());
             return GameObject::Create("toe", &rival->transform());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        GameObject* s = Student("hocsinh", 4);
        GameObject* rival = Rival("girl", 10);
        Step();
        Press(s);
        ASSERT_TRUE(game::enemy::xxx);
        engine::Ref<GameObject> old = Part(rival, "toe");
        ASSERT_TRUE(old->activeSelf());
        hearts->isHit = true;  // struck: every frame now breaks the flirt off
        Step();
        ASSERT_FALSE(old->activeSelf());
        GameObject* expected = c.change(rival, old.get());
        ASSERT_NE(expected, old.get());
        expected->SetActive(true);
        if (old) old->SetActive(true);
        Step();
        EXPECT_FALSE(expected->activeSelf());
        if (old) {
            EXPECT_TRUE(old->activeSelf());
        }
    }
}

TEST_F(CharmTest, ReleasingTheMaleTeacherLeavesHimStanding) {
    GameObject* him = MaleTeacher(6);
    auto* teacher = him->GetComponent<game::thaygiao>();
    EXPECT_TRUE(teacher->kt_dichuyen);
    Press(him);
    EXPECT_FALSE(teacher->kt_dichuyen);
    Release();
    EXPECT_FALSE(teacher->kt_dichuyen);
    EXPECT_FALSE(Animated(him));  // he keeps the pose he was stopped in
    EXPECT_TRUE(game::click::canMove);
}

// A break-off on the male teacher's zone (here the female teacher's strike) leaves him standing,
// even with a walking speed: only his rescue sets him walking again.
TEST_F(CharmTest, ABreakOffOnTheMaleTeacherLeavesHimStanding) {
    GameObject* him = MaleTeacher(6);
    auto* teacher = him->GetComponent<game::thaygiao>();
    teacher->Speed = 2;
    Press(him);
    game::BuildFemaleTeacher(nullptr, 0, {-1.5f, 0, 1, false});
    Step(2);
    ASSERT_TRUE(hearts->isHit);
    ASSERT_FALSE(game::lentim::kiemtra_scale_traitim) << "broken off";
    const float x = him->transform().position().x;
    RunFor(1);
    EXPECT_FALSE(teacher->kt_dichuyen);
    EXPECT_EQ(him->transform().position().x, x);
}

// A press that cannot start a flirt: it starts nothing, and with no flirt going on the character
// only looks toward the press point.
struct Refusal {
    const char* why;
    void (*arrange)();  // the state as the game leaves it
    bool looks;         // false: the automatic walk plays its own animation in the same frame
};

class CharmRefusalTest : public CharmTest, public testing::WithParamInterface<Refusal> {};

TEST_P(CharmRefusalTest, StartsNothingAndShowsNoBubble) {
    GameObject* s = Student("hocsinh", 6);
    engine::SpriteRenderer* bubble = Bubble(s);
    Step();
    ASSERT_TRUE(bubble->enabled()) << "free to charm";
    GetParam().arrange();
    const bool canMove = game::click::canMove;
    Press(s);
    EXPECT_FALSE(bubble->enabled()) << "no bubble over a target that refuses the press";
    EXPECT_FALSE(game::lentim::kiemtra_scale_traitim) << GetParam().why;
    EXPECT_FALSE(Target(s)->kiemtra_thoigian_click);
    EXPECT_EQ(game::click::canMove, canMove);
    EXPECT_TRUE(Walks(s));
    EXPECT_FALSE(Part(s, "vung_quyenru/set/set_hong")->activeSelf());
    // Facing the press point, with the head turned by its height (the zone's centre is at y 0).
    EXPECT_EQ(nv->transform().localScale.x, 1);
    if (GetParam().looks) {
        EXPECT_EQ(BodyState(), "quay_trai");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refused, CharmRefusalTest,
    testing::Values(Refusal{"a contest elsewhere",
                            [] {
                                game::enemy::xxx = true;
                                game::click::canMove = false;
                            },
                            true},
                    Refusal{"down after a lost contest",
                            [] {
                                game::enemy::nvLose = true;
                                game::click::nv_chet = true;
                            },
                            true},
                    Refusal{"struck by the female teacher",
                            [] {
                                game::lentim::instance->isHit = true;
                                game::click::nv_chet = true;
                                game::click::canMove = false;
                            },
                            true},
                    Refusal{"walking to a stair",
                            [] {
                                game::click::auto_ = true;
                                game::click::canMove = false;
                                game::click::endPoint = {30, 0, 0};
                            },
                            false}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.why; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST_F(CharmTest, ARefusedPressTurnsTheHeadByThePointsHeight) {
    GameObject* s = Student("hocsinh", -6);
    s->transform().SetPosition({-6, -1, 0});  // its zone then reaches from y -3.2 to 1.2
    game::enemy::xxx = true;                  // a contest elsewhere
    game::click::canMove = false;
    const struct {
        float y;
        const char* state;
    } cases[] = {{0.5f, "quay_trai"}, {-0.99f, "quay_trai"}, {-1.f, "quay_phai"},  {-1.5f, "giua"},
                 {-2.49f, "giua"},    {-2.5f, "quay_phai"},  {-3.f, "quay_phai"}};
    for (const auto& c : cases) {
        Press(s, c.y + 1);
        EXPECT_EQ(BodyState(), c.state) << "y " << c.y;
        EXPECT_EQ(nv->transform().localScale.x, -1);  // the point lies left of the character
        Release();
    }
}

TEST_F(CharmTest, TwoRivalsOnScreenJoinAndTheOneOffScreenIsLeftAlone) {
    GameObject* s = Student("hocsinh", 4);
    GameObject* near1 = Rival("girl_a", 10, 2);
    GameObject* near2 = Rival("girl_b", -10, 2);
    GameObject* away = Rival("girl_c", 40, 2);
    Step();  // the render step has seen who is on screen
    Press(s);
    EXPECT_TRUE(game::enemy::xxx);
    EXPECT_EQ(game::enemy::numChieu, 2);
    EXPECT_EQ(Target(s)->firstRival(), near1);  // the first of them in the list of rivals
    EXPECT_FALSE(Target(s)->kiemtra_thoigian_click);
    for (GameObject* g : {near1, near2}) {
        EXPECT_EQ(g->GetComponent<game::dichuyen>()->Speed, 0) << g->name;
        EXPECT_FALSE(Animated(g));
        EXPECT_TRUE(Part(g, "line1")->GetComponent<game::tia_set>()->chieu);
        EXPECT_TRUE(Part(g, "line1")->GetComponent<engine::AudioSource>()->isPlaying());
        EXPECT_TRUE(Part(g, "toe")->activeSelf());
    }
    // Each turned toward the target's carrier.
    EXPECT_EQ(near1->transform().localScale.x, -1);
    EXPECT_EQ(near2->transform().localScale.x, 1);
    EXPECT_EQ(away->GetComponent<game::dichuyen>()->Speed, 2);
    EXPECT_FALSE(Part(away, "line1")->GetComponent<game::tia_set>()->chieu);
    // The contest shows the yellow glow and the meter instead of the heart.
    EXPECT_TRUE(Part(s, "vung_quyenru/set/set_vang")->activeSelf());
    EXPECT_TRUE(Part(s, "vung_quyenru/set/quyenru")->activeSelf());
    EXPECT_FALSE(Part(s, "vung_quyenru/set/tim")->activeSelf());
    EXPECT_EQ(Meter(s)->times, 3);
    EXPECT_TRUE(Meter(s)->im_cum);
}

TEST_F(CharmTest, LiftingTheFingerDuringAContestChangesNothing) {
    GameObject* s = Student("hocsinh", 4);
    Rival("girl", 10);
    Step();
    Press(s);
    const float bar = Bar(s);
    Release();
    EXPECT_TRUE(game::enemy::xxx);
    EXPECT_TRUE(game::lentim::kiemtra_scale_traitim);
    EXPECT_FALSE(game::click::canMove);
    EXPECT_EQ(Bar(s), bar);
    EXPECT_TRUE(Part(s, "vung_quyenru/set/quyenru")->activeSelf());
}

TEST_F(CharmTest, AContestBrokenOffByAStrikeLeavesItsThreeSecondsForTheNextHold) {
    GameObject* s = Student("hocsinh", 4);
    GameObject* rival = Rival("girl", 10);
    GameObject* other = Student("hocsinh_2", -8);
    Step();
    Press(s);
    Release();
    ASSERT_TRUE(game::enemy::xxx);
    // The female teacher walks into the character.
    GameObject* her = game::BuildFemaleTeacher(nullptr, 0, {-1.5f, 0, 1, false});
    Step(2);
    ASSERT_TRUE(hearts->isHit);
    // Every target breaks off, frame after frame, while the character is struck.
    EXPECT_FALSE(game::enemy::xxx);
    EXPECT_FALSE(game::lentim::kiemtra_scale_traitim);
    EXPECT_FALSE(Part(s, "vung_quyenru/set/quyenru")->activeSelf());
    EXPECT_EQ(Bar(s), game::time_click::kRestValue);
    EXPECT_EQ(s->GetComponent<game::dichuyen>()->Speed, game::enemy::kReleasedSpeed);
    EXPECT_EQ(rival->GetComponent<game::dichuyen>()->Speed, game::enemy::kReleasedSpeed);
    EXPECT_FALSE(Part(rival, "line1")->GetComponent<game::tia_set>()->chieu);
    EXPECT_TRUE(rival->activeSelf());
    EXPECT_FALSE(Target(s)->spent());

    // Standing up again 2 s later; with the rival and the teacher gone the next hold is
    // uncontested, and it takes the contest's 3 s.
    her->SetActive(false);
    rival->SetActive(false);
    RunFor(2.1);
    ASSERT_FALSE(hearts->isHit);
    EXPECT_EQ(Followers(), 0);
    Press(other);
    EXPECT_FALSE(game::enemy::xxx);
    const double held = RunUntil([&] { return !Part(other, "vung_quyenru/set")->activeSelf(); }, 4) + charmtest::kDt;
    EXPECT_NEAR(held, 3.0, 2 * charmtest::kDt);
}

}  // namespace
