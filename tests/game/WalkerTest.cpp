/*
 * Drives the walking scripts one at a time on small hand-built objects and checks how far they go,
 * where they turn and when they refuse to move. The Walker helper builds a student-like object
 * with a meter, and MeterScale reads that meter back after a turn. Tests step frames of a sixtieth
 * of a second or run for a number of seconds, then compare positions within about one frame of
 * travel. Only the marker test needs physics, and it installs and removes it itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/classroom/Move.h"
#include "game/classroom/cogiao.h"
#include "game/classroom/dichuyen.h"
#include "game/classroom/diqua.h"
#include "game/classroom/thaygiao.h"
#include "game/core/GameState.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

// Tolerances on turn times below are written as multiples of this frame length, so it must match
// the step the test passes.
constexpr double kDt = 1.0 / 60.0;

// Scene 1 is the game and scene 0 the menu: the meter flip looks at the active scene's index.
class WalkerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        SceneManager::Register(0, "menu", [] {});
        SceneManager::Register(1, "game", [] {});
        Load(1);
    }
    void TearDown() override {
        game::ResetGameState();
        EngineTest::TearDown();
    }
    // The load is applied at once, so the active scene has changed before the next walker is
    // built.
    static void Load(int index) {
        SceneManager::LoadScene(index);
        SceneManager::ApplyPendingLoad();
    }
    // A student-like walker with its charm zone's meter, the meter's scale set to a marker value.
    static game::dichuyen* Walker(float x, float facing, int speed, const char* name = "hocsinh",
                                  const char* tag = "Untagged", bool withZone = true) {
        // The pose and the children are complete before the script is added, so whatever it reads
        // when it starts is already there. Speed is set last, but still before the first frame.
        GameObject* root = GameObject::Create(name);
        root->tag = tag;
        root->transform().localPosition = {x, 0, 0};
        root->transform().localScale = {facing, 1, 1};
        if (withZone) {
            GameObject* zone = GameObject::Create("vung_quyenru", &root->transform());
            GameObject* set = GameObject::Create("set", &zone->transform());
            // A flip writes 1 or -1 in x and 1 elsewhere, so a scale still at 7 proves the meter
            // was never touched.
            GameObject::Create("quyenru", &set->transform())->transform().localScale = {7, 7, 7};
        } else {
            // Same path under another name: only a real charm zone is mirrored.
            GameObject* zone = GameObject::Create("zone", &root->transform());
            GameObject* set = GameObject::Create("set", &zone->transform());
            GameObject::Create("quyenru", &set->transform())->transform().localScale = {7, 7, 7};
        }
        auto* w = root->AddComponent<game::dichuyen>();
        w->Speed = speed;
        return w;
    }
    // The path must exist, because the result of Find is used without a check. For a walker built
    // without a charm zone, pass "zone".
    static Vector3 MeterScale(game::dichuyen* w, const char* zone = "vung_quyenru") {
        return w->transform().Find(std::string(zone) + "/set/quyenru")->localScale;
    }
};

TEST_F(WalkerTest, WalksItsStretchAroundTheStartTurningJustPastEachEnd) {
    auto* w = Walker(4, -1, 2);
    Transform& t = w->transform();
    // One frame's travel, about 0.033 units, which is as far as a walker may pass an end before it
    // turns.
    const float step = 2.f / 60.f;
    struct Turn { double at; float x; Vector3 scale; };
    std::vector<Turn> turns;
    // This matches the facing the walker is created with, so the first entry in `turns` is a real
    // turn and not the starting pose.
    float lastFacing = -1, minX = 1e9f, maxX = -1e9f;
    // From x 4 the left end at -6 is 10 units away, 5 seconds at speed 2. Each full stretch of 20
    // units then takes 10, so turns fall near 5, 15 and 25 seconds and 32 seconds holds three of
    // them.
    for (int frame = 0; frame < 60 * 32; ++frame) {
        Step(1, kDt);
        const float x = t.position().x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        if (t.localScale.x != lastFacing) {
            turns.push_back({Time::timeAsDouble, x, t.localScale});
            lastFacing = t.localScale.x;
        }
    }
    // The script keeps its starting x here, and both ends are measured from it: 4 - 10 and 4 + 10.
    EXPECT_FLOAT_EQ(w->x_nam, 4);
    // This has to be an ASSERT, since the lines below index the first three turns.
    ASSERT_GE(turns.size(), 3u);
    // Left end: it turned below -6 and took its first step back right in the same frame.
    EXPECT_NEAR(turns[0].at, 5.0, 2 * kDt);
    // The walker was less than one step below -6 when it turned, so the step back leaves it
    // between -6 and about -5.967.
    EXPECT_GE(turns[0].x, -6 - 1e-3f);
    EXPECT_LT(turns[0].x, -6 + step + 1e-3f);
    EXPECT_EQ(turns[0].scale, Vector3(1, 1, 0));  // the turn writes z = 0
    // Right end: turned just above 14, no further step in that frame.
    EXPECT_NEAR(turns[1].at, 15.0, 2 * kDt);
    EXPECT_GT(turns[1].x, 14);
    EXPECT_LE(turns[1].x, 14 + step + 1e-3f);
    EXPECT_EQ(turns[1].scale, Vector3(-1, 1, 0));
    EXPECT_NEAR(turns[2].at, 25.0, 4 * kDt);  // each turn may cost a frame of overshoot
    // Positions are sampled after each frame, so the allowance is again a single step beyond the
    // end.
    EXPECT_GT(minX, -6 - step);
    EXPECT_LT(maxX, 14 + step + 1e-3f);
    EXPECT_FLOAT_EQ(t.position().y, 0);
}

TEST_F(WalkerTest, StoppedWalkerStaysAndResumesAtItsSpeed) {
    auto* w = Walker(0, 1, 3);
    Step(1, kDt);
    // Clearing the flag must hold the walker completely still, and setting it again must bring
    // back the old speed without further setup.
    w->kt_dichuyen = false;
    const float x = w->transform().position().x;
    RunFor(2);
    EXPECT_FLOAT_EQ(w->transform().position().x, x);
    w->kt_dichuyen = true;
    RunFor(1);
    // One second at speed 3 is 3 units, and 0.06 is just over the 0.05 of a single frame. The
    // walker is still far from its end at 10, so no turn disturbs the figure.
    EXPECT_NEAR(w->transform().position().x, x + 3, 0.06);
}

TEST_F(WalkerTest, MeterFlipsOnlyForStudentsInAGameScene) {
    struct Case {
        const char* what;
        const char* name;
        const char* tag;
        int scene;
        bool withZone;
        bool flips;
    };
    // The first case meets every condition for the flip. Each of the others changes one thing, so
    // a failure points at the condition that broke.
    const Case cases[] = {
        {"student in the game", "hocsinh", "Untagged", 1, true, true},
        {"rival", "girl", "girls", 1, true, false},
        {"walker named cogiao", "cogiao", "Untagged", 1, true, false},
        {"student in the menu", "hocsinh", "Untagged", 0, true, false},
        {"no charm zone", "hocsinh", "Untagged", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.scene);
        // Fast enough to reach both ends in well under a second each.
        auto* w = Walker(0, 1, 30, c.name, c.tag, c.withZone);
        const char* zone = c.withZone ? "vung_quyenru" : "zone";
        // 0.4 seconds at speed 30 is 12 units, while the end at 10 is reached after about 0.33.
        RunFor(0.4);  // past x 10: turned to face left
        ASSERT_EQ(w->transform().localScale.x, -1);
        EXPECT_EQ(MeterScale(w, zone), c.flips ? Vector3(1, 1, 1) : Vector3(7, 7, 7));
        // The 20 units back take about 0.67 seconds, so the left end comes roughly 1.0 seconds in,
        // and this run stops at 1.1.
        RunFor(0.7);  // past x -10: turned to face right
        ASSERT_EQ(w->transform().localScale.x, 1);
        // The meter's sign is the opposite of the facing: it was 1 while the walker faced left and
        // is -1 now.
        EXPECT_EQ(MeterScale(w, zone), c.flips ? Vector3(-1, 1, 1) : Vector3(7, 7, 7));
    }
}

// Every walker of the classroom moves only while its horizontal scale is exactly 1 or -1.
TEST_F(WalkerTest, NothingWalksUnlessFacingIsExactlyOneOrMinusOne) {
    struct Case {
        const char* what;
        std::function<Transform*(GameObject*)> attach;  // returns what should move
    };
    const Case cases[] = {
        {"dichuyen", [](GameObject* g) { g->AddComponent<game::dichuyen>()->Speed = 5; return &g->transform(); }},
        {"thaygiao", [](GameObject* g) { g->AddComponent<game::thaygiao>()->Speed = 5; return &g->transform(); }},
        {"cogiao", [](GameObject* g) { g->AddComponent<game::cogiao>(); return &g->transform(); }},
        {"Move", [](GameObject* g) {
             // Move shifts the object named by Player, which may differ from the one it sits on.
             // Here both are the same.
             auto* m = g->AddComponent<game::Move>();
             m->speed = 5;
             m->Player = g;
             return &g->transform();
         }},
        {"diqua", [](GameObject* g) {
             // diqua moves its parent and not its own object, so it needs one, and the parent is
             // what must be watched. Passing false keeps the local scale under test as it was set.
             GameObject* body = GameObject::Create("nhanvat");
             g->transform().SetParent(&body->transform(), false);
             g->AddComponent<game::diqua>()->Speed = 5;
             return &body->transform();
         }},
    };
    // 0.8 and -0.8 have a clear direction and 1.0001 is almost 1, yet none may move. The
    // comparison is exact, so rescaling a walker even slightly stops it.
    for (const float scale : {0.8f, -0.8f, 0.f, 1.0001f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(scale));
            GameObject* go = GameObject::Create(c.what);
            go->transform().localScale = {scale, 1, 1};
            Transform* moved = c.attach(go);
            // Read after attaching, so that the new parent given to diqua does not count as
            // movement.
            const Vector3 before = moved->position();
            RunFor(1);
            EXPECT_EQ(moved->position(), before);
            EXPECT_EQ(go->transform().localScale.x, scale);
            // Destroying the root also takes the extra parent made for diqua, and the frame after
            // it clears the scene for the next case.
            Destroy(&moved->root()->gameObject());
            Step(1, kDt);
        }
    }
}

TEST_F(WalkerTest, DiquaCarriesItsParentOnWithoutBounds) {
    GameObject* player = GameObject::Create("nhanvat");
    player->transform().localPosition = {10, -2, 0};
    GameObject* nv = GameObject::Create("nv", &player->transform());
    // The facing is read from this child, while the movement goes to its parent.
    nv->transform().localScale = {-1, 1, 1};
    auto* walkOff = nv->AddComponent<game::diqua>();
    walkOff->Speed = 4;
    EXPECT_FALSE(walkOff->kt_dichuyen);
    Step(1, kDt);
    EXPECT_TRUE(walkOff->kt_dichuyen);  // the first frame switches it on
    RunFor(10);
    // Speed 4 over ten seconds and one frame carries it about 40 units, to near x -30. The 0.1
    // allowed covers one frame's 0.067 either way.
    EXPECT_NEAR(player->transform().position().x, 10 - 4 * (10 + kDt), 0.1);
    EXPECT_FLOAT_EQ(player->transform().position().y, -2);
    EXPECT_EQ(nv->transform().localPosition, Vector3());  // the body itself stays put in its parent
    // Direction follows the scale from frame to frame, so writing it is enough to turn the walk
    // around.
    nv->transform().localScale = {1, 1, 1};
    const float x = player->transform().position().x;
    RunFor(2);
    EXPECT_NEAR(player->transform().position().x, x + 8, 0.1);
}

TEST_F(WalkerTest, MoveTurnsItsPlayerAtTheMarkers) {
    // The turns depend on collider contacts, which need a physics system. Keep ASSERT out of this
    // test: it would return early and skip the UninstallPhysics at the end.
    InstallPhysics();
    GameObject* player = GameObject::Create("player");
    GameObject* feet = GameObject::Create("feet", &player->transform());
    // The sensor, the animator and the script share the feet object, while the turning and walking
    // happen to the player above it.
    auto* sensor = feet->AddComponent<BoxCollider2D>();
    sensor->isTrigger = true;
    sensor->size = {0.5f, 0.5f};
    auto* anim = feet->AddComponent<Animator>();
    anim->AddState("dungyen");
    anim->AddState("dicham");
    auto* move = feet->AddComponent<game::Move>();
    move->speed = 6;
    move->Player = player;
    // The markers get no tag or script, only a name, a place and the same collider, so the name is
    // what can tell a turning marker from the wall.
    for (auto [name, x] : {std::pair{"left", -5.f}, std::pair{"right", 5.f}, std::pair{"wall", 2.f}}) {
        GameObject* marker = GameObject::Create(name);
        marker->transform().localPosition = {x, 0, 0};
        marker->AddComponent<BoxCollider2D>()->size = {0.5f, 4};
    }
    float minX = 0, maxX = 0;
    int turns = 0;
    float facing = 1;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        Step(1, kDt);
        const float x = player->transform().position().x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        if (player->transform().localScale.x != facing) {
            ++turns;
            facing = player->transform().localScale.x;
        }
    }
    EXPECT_EQ(anim->currentState(), "dicham");
    // 36 units of walking between markers 10 apart: at least three turns, never far past either one
    // (the contact begins once the half-widths meet), and the "wall" in between turns nothing.
    EXPECT_GE(turns, 3);
    // Half-widths of 0.25 each bring first contact at 5 - 0.5 = 4.5. At 6 units a second a frame
    // adds 0.1, so the turn falls well inside 4.3 to 5.
    EXPECT_GT(maxX, 4.3f);
    EXPECT_LT(maxX, 5.f);
    EXPECT_LT(minX, -4.3f);
    EXPECT_GT(minX, -5.f);
    // Turning must leave a scale of exactly 1 or -1, or the script would stop walking for good.
    EXPECT_EQ(std::abs(player->transform().localScale.x), 1);
    UninstallPhysics();
}

}  // namespace
