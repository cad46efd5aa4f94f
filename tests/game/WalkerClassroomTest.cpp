/*
 * Builds the classroom cast with the game's own builders, then checks the object trees, the
 * starting places and forty simulated seconds of walking. The fixture makes an empty scene 1
 * active, and most tests then call Populate, which fills `floor` and `cast`. Students and rivals
 * are reached through their spawners, whose first child is the walker, while the teachers are held
 * directly. The Expect helpers look parts up by path, so a renamed or moved child fails here
 * before a script misses it in play.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/charm/tia_set.h"
#include "game/classroom/SpawnEnemy.h"
#include "game/classroom/cogiao.h"
#include "game/classroom/dichuyen.h"
#include "game/classroom/lendiem.h"
#include "game/classroom/thaygiao.h"
#include "game/core/GameState.h"
#include "game/scenes/Classroom.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

class WalkerClassroomTest : public EngineTest {
protected:
    // Refilled by each Populate. The spawner lists are plain pointers and keep nothing alive, so
    // do not use entries from an earlier cast once its floor has been destroyed.
    game::ClassroomCast cast;
    GameObject* floor = nullptr;

    // LoadScene leaves the load pending, and ApplyPendingLoad carries it out at once, so scene 1
    // is already active when a test builds its cast. Its loader is empty, so the only classroom
    // objects are those the test makes.
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        SceneManager::Register(1, "game", [] {});
        SceneManager::LoadScene(1);
        SceneManager::ApplyPendingLoad();
    }
    // The game's state is reset while the engine is still up, and the base fixture is torn down
    // last, the reverse of SetUp.
    void TearDown() override {
        game::ResetGameState();
        EngineTest::TearDown();
    }
    // The floor's position and the corridor are separate arguments so that a test can move one
    // without the other. Call it again only after destroying the previous floor, or two casts
    // share the scene.
    void Populate(game::Corridor corridor = {}, Vector3 floorAt = {}) {
        floor = GameObject::Create("1");
        floor->transform().localPosition = floorAt;
        cast = game::PopulateClassroom(&floor->transform(), corridor);
    }
    // Gives null when the path leads nowhere, so a caller can report the missing path. The lookup
    // has to reach hidden children too, since several expected parts start switched off.
    static GameObject* At(GameObject* root, const std::string& path) {
        Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // There is no check for a childless spawner, so call this only once the spawner has made its
    // walker.
    static GameObject* Walker(GameObject* spawner) { return &spawner->transform().GetChild(0)->gameObject(); }

    // Shown or hidden as a fresh scene has them; a missing path fails the expectation.
    static void ExpectShown(GameObject* root, std::initializer_list<std::pair<const char*, bool>> paths) {
        // A missing path ends this helper at that entry: the ASSERT returns from here only, so
        // later paths go unchecked while the calling test carries on.
        for (auto [path, shown] : paths) {
            GameObject* go = At(root, path);
            ASSERT_NE(go, nullptr) << root->name << "/" << path;
            // This reads the object's own flag, not whether its parents are shown. A child marked
            // true can therefore sit inside a hidden parent.
            EXPECT_EQ(go->activeSelf(), shown) << root->name << "/" << path;
        }
    }
    // zoneShown changes the expectation for the zone object alone. Everything inside the zone
    // keeps the same flags either way, so showing the zone later reveals the meter parts in their
    // usual starting state.
    static void ExpectCarrier(GameObject* carrier, bool zoneShown) {
        SCOPED_TRACE(carrier->name);
        ASSERT_NE(carrier->GetComponent<Animator>(), nullptr);
        EXPECT_NE(carrier->GetComponent<SpriteRenderer>(), nullptr);
        ExpectShown(carrier, {{"bong", true},
                              {"die", false},
                              {"tim_roi", false},
                              {"vung_quyenru", zoneShown},
                              {"vung_quyenru/set", true},
                              {"vung_quyenru/set/tim", false},
                              {"vung_quyenru/set/tim/day", true},
                              {"vung_quyenru/set/set_hong", false},
                              {"vung_quyenru/set/set_vang", false},
                              {"vung_quyenru/set/quyenru", false},
                              {"vung_quyenru/set/quyenru/quyrnru_1", true},
                              {"diem/lendiem", true}});
        GameObject* zone = At(carrier, "vung_quyenru");
        EXPECT_NE(zone->GetComponent<BoxCollider2D>(), nullptr);
        EXPECT_NE(zone->GetComponent<SpriteRenderer>(), nullptr);
        // The zone is mirrored in x, which is one of the three factors that
        // ExpectBarReadsLeftToRight multiplies.
        EXPECT_EQ(zone->transform().localScale, Vector3(-1, 1, 1));
        EXPECT_FLOAT_EQ(At(carrier, "vung_quyenru/set/quyenru/quyrnru_1")->transform().localScale.x, 0.4f);
        auto* popupTrigger = At(carrier, "diem/lendiem")->GetComponent<BoxCollider2D>();
        ASSERT_NE(popupTrigger, nullptr);
        EXPECT_TRUE(popupTrigger->isTrigger);
        // Its parent "tim_roi" starts hidden, yet the tag and the trigger must already be in place
        // for the moment it is shown.
        GameObject* spark = At(carrier, "tim_roi/le");
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->tag, "le");
        EXPECT_TRUE(spark->GetComponent<BoxCollider2D>()->isTrigger);
        ExpectBarReadsLeftToRight(carrier);
    }
    // Facing times the zone's mirror times the meter's own scale: +1 keeps the bar filling rightward.
    static void ExpectBarReadsLeftToRight(GameObject* carrier) {
        // Facing right, 1 * -1 * -1 gives 1; facing left, -1 * -1 * 1 gives 1. So the meter's own
        // sign has to change whenever the walker turns.
        const float facing = carrier->transform().localScale.x;
        // With a zone and meter of unit scale, any other facing could not give a product of
        // exactly 1, so such a carrier is skipped.
        if (std::abs(facing) != 1) return;
        const float zone = At(carrier, "vung_quyenru")->transform().localScale.x;
        const float meter = At(carrier, "vung_quyenru/set/quyenru")->transform().localScale.x;
        EXPECT_EQ(facing * zone * meter, 1) << carrier->name;
    }
};

TEST_F(WalkerClassroomTest, EveryoneHasTheChildrenTheCharmAndPopupsRelyOn) {
    Populate();
    // Without these two checks an empty cast would pass, because the loops below would have
    // nothing to look at.
    ASSERT_FALSE(cast.studentSpawners.empty());
    ASSERT_FALSE(cast.rivalSpawners.empty());
    for (GameObject* spawner : cast.studentSpawners) {
        // No frame has been stepped yet, so the spawner must make its first walker while the
        // classroom is being populated.
        ASSERT_EQ(spawner->transform().childCount(), 1);
        GameObject* student = Walker(spawner);
        ExpectCarrier(student, true);
        EXPECT_NE(student->GetComponent<game::dichuyen>(), nullptr);
        EXPECT_TRUE(student->GetComponent<Animator>()->HasState("dichuyen"));
        EXPECT_NE(At(student, "diem/lendiem")->GetComponent<game::lendiem>(), nullptr);
        ExpectShown(student, {{"diem/lendiem/diem1", false}});
        // "girls" is the tag that sets rivals apart from students, so a student carrying it would
        // be taken for a rival.
        EXPECT_NE(student->tag, "girls");
    }
    for (GameObject* spawner : cast.rivalSpawners) {
        GameObject* rival = Walker(spawner);
        SCOPED_TRACE(rival->name);
        EXPECT_EQ(rival->tag, "girls");
        EXPECT_NE(rival->GetComponent<game::dichuyen>(), nullptr);
        EXPECT_NE(rival->GetComponent<Animator>(), nullptr);
        EXPECT_NE(rival->GetComponent<SpriteRenderer>(), nullptr);
        // Rivals do not go through ExpectCarrier: they need the beam and the "toe" object rather
        // than a charm zone and a popup.
        ExpectShown(rival, {{"line1", true}, {"toe", false}});
        GameObject* beam = At(rival, "line1");
        EXPECT_NE(beam->GetComponent<game::tia_set>(), nullptr);
        EXPECT_NE(beam->GetComponent<LineRenderer>(), nullptr);
        ASSERT_NE(beam->GetComponent<AudioSource>(), nullptr);
        // The beam object is active from the start, so its looping sound must not be playing by
        // itself.
        EXPECT_TRUE(beam->GetComponent<AudioSource>()->loop);
        EXPECT_FALSE(beam->GetComponent<AudioSource>()->isPlaying());
    }

    GameObject* him = cast.maleTeacher;
    ASSERT_NE(him, nullptr);
    EXPECT_EQ(him->name, "Thaygiao");
    ExpectCarrier(him, true);
    EXPECT_NE(him->GetComponent<game::thaygiao>(), nullptr);
    EXPECT_TRUE(him->GetComponent<Animator>()->HasState("thaygiao"));
    EXPECT_TRUE(him->GetComponent<Animator>()->HasState("cuu_nv"));
    ASSERT_NE(him->GetComponent<BoxCollider2D>(), nullptr);
    EXPECT_TRUE(him->GetComponent<BoxCollider2D>()->isTrigger);
    ASSERT_NE(At(him, "cuu"), nullptr);
    EXPECT_NE(At(him, "cuu")->GetComponent<AudioSource>(), nullptr);
    EXPECT_NE(At(him, "diem/lendiem")->GetComponent<game::lendiem_thaygiao>(), nullptr);
    ExpectShown(him, {{"diem/lendiem/diem2", false}});
    EXPECT_EQ(At(him, "diem/lendiem/diem2")->GetComponent<SpriteRenderer>()->sortingLayerName, "2");

    // Only her script and her trigger are required here; no charm zone or popup is demanded of
    // her.
    GameObject* her = cast.femaleTeacher;
    ASSERT_NE(her, nullptr);
    EXPECT_EQ(her->name, "Cogiao");
    EXPECT_NE(her->GetComponent<game::cogiao>(), nullptr);
    ASSERT_NE(her->GetComponent<BoxCollider2D>(), nullptr);
    EXPECT_TRUE(her->GetComponent<BoxCollider2D>()->isTrigger);
}

TEST_F(WalkerClassroomTest, AMaleTeacherStillToRescueWaitsWithHisZoneHidden) {
    game::MaleTeacherSetup setup;
    // These two settings together describe the waiting teacher: the flag hides his zone, and
    // targetX must arrive unchanged in his script's target.
    setup.hadTarget = true;
    setup.targetX = 4;
    GameObject* him = game::BuildMaleTeacher(nullptr, 0, setup);
    ExpectCarrier(him, false);
    EXPECT_FLOAT_EQ(him->GetComponent<game::thaygiao>()->target.x, 4);
}

TEST_F(WalkerClassroomTest, WalkersStartWhereTheirStretchFitsTheCorridor) {
    struct Case {
        const char* what;
        game::Corridor corridor;
        Vector3 floorAt;
    };
    const Case cases[] = {
        {"floor 1", {0, -75, 75}, {}},
        {"a floor placed higher, inside an offset parent", {10, -75, 75}, {3, 4, 0}},
        {"a short corridor", {0, -40, 40}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (floor) Destroy(floor);
        // One frame lets the destroyed floor go before the next cast is built. In the first case
        // there is no floor yet and the step does nothing of note.
        Step(1);
        // The corridor is in world space, wherever the floor object itself sits.
        Populate(c.corridor, c.floorAt);
        std::vector<GameObject*> all = cast.studentSpawners;
        all.insert(all.end(), cast.rivalSpawners.begin(), cast.rivalSpawners.end());
        // The short corridor has to hold the same ten walkers as the long ones, so the builder may
        // not drop those that are hard to place.
        EXPECT_EQ(all.size(), 10u);
        for (GameObject* spawner : all) {
            const Vector3 p = Walker(spawner)->transform().position();
            // A walker goes 10 units to either side of its start. In the corridor from -40 to 40
            // the start must therefore lie between -30 and 30.
            EXPECT_GE(p.x - 10, c.corridor.xMin) << spawner->name;
            EXPECT_LE(p.x + 10, c.corridor.xMax) << spawner->name;
            // In the second case the floor sits at y 4 and the corridor at y 10, and 10 is the
            // answer expected.
            EXPECT_FLOAT_EQ(p.y, c.corridor.y) << spawner->name;
        }
        EXPECT_FLOAT_EQ(cast.maleTeacher->transform().position().y, c.corridor.y);
        EXPECT_FLOAT_EQ(cast.femaleTeacher->transform().position().y, c.corridor.y);
    }
}

TEST_F(WalkerClassroomTest, FortySecondsOfTheCorridor) {
    Populate();
    // The Ref turns false once its walker is destroyed, which a plain pointer could not tell. The
    // name is copied so that it can still be read afterwards.
    struct Track {
        Ref<GameObject> walker;
        std::string name;
        float start, minX, maxX;
    };
    std::vector<Track> students;
    for (GameObject* s : cast.studentSpawners) {
        const float x = Walker(s)->transform().position().x;
        students.push_back({Walker(s), Walker(s)->name, x, x, x});
    }
    float himMin = 0, himMax = 0, herMin = 0, herMax = 0;
    Ref<GameObject> switchedOff;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        Step(1);
        // Frame 300 is five seconds in at 60 frames a second.
        if (frame == 60 * 5) {
            switchedOff = Walker(cast.studentSpawners[2]);
            switchedOff->SetActive(false);  // as a won carrier goes
        }
        for (Track& t : students) {
            if (!t.walker || !t.walker->activeSelf()) continue;
            const float x = t.walker->transform().position().x;
            t.minX = std::min(t.minX, x);
            t.maxX = std::max(t.maxX, x);
        }
        const float hx = cast.maleTeacher->transform().position().x;
        const float fx = cast.femaleTeacher->transform().position().x;
        himMin = std::min(himMin, hx), himMax = std::max(himMax, hx);
        herMin = std::min(herMin, fx), herMax = std::max(herMax, fx);
        // Twice a second is often enough to catch the bar in both facings. Walkers that are
        // switched off are passed over.
        if (frame % 30 == 0) {
            for (GameObject* s : cast.studentSpawners)
                if (Walker(s)->activeSelf()) ExpectBarReadsLeftToRight(Walker(s));
            ExpectBarReadsLeftToRight(cast.maleTeacher);
        }
    }
    for (std::size_t i = 0; i < students.size(); ++i) {
        // This student was switched off after five seconds, too early to cover its stretch, and
        // its replacement is not tracked.
        if (i == 2) continue;
        const Track& t = students[i];
        SCOPED_TRACE(t.name);
        // At 2 or 3 u/s a walker covers its whole 20-unit stretch within 40 s, and never leaves it.
        EXPECT_LT(t.minX, t.start - 9.9f);
        // At 3 units a second one frame covers 0.05, so overshooting an end by a frame stays
        // inside the 0.1 allowed around 10.
        EXPECT_GT(t.maxX, t.start + 9.9f);
        EXPECT_GT(t.minX, t.start - 10.1f);
        EXPECT_LT(t.maxX, t.start + 10.1f);
    }
    EXPECT_NEAR(himMin, -10, 0.1);
    EXPECT_NEAR(himMax, 10, 0.1);
    // Reaching both ends means she has walked at least 100 units in the 40 seconds.
    EXPECT_NEAR(herMin, -50, 0.1);
    EXPECT_NEAR(herMax, 50, 0.1);
    // Switched off at 5 s: replaced at 15 s, the old one gone at 15.5 s.
    EXPECT_FALSE(switchedOff);
    // Exactly one child proves both halves of the exchange: the old walker was removed and a
    // single new one was made.
    ASSERT_EQ(cast.studentSpawners[2]->transform().childCount(), 1);
    GameObject* fresh = Walker(cast.studentSpawners[2]);
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_EQ(fresh->name, students[2].name);
    EXPECT_NE(fresh->transform().position().x, students[2].start);  // it walks too
}

}  // namespace
