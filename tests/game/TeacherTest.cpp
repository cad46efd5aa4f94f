#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/frame/Frame.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/classroom/cogiao.h"
#include "game/classroom/thaygiao.h"
#include "game/core/GameState.h"
#include "game/scenes/Classroom.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

constexpr double kDt = 1.0 / 60.0;

class TeacherTest : public EngineTest {
protected:
    RenderSystem render;  // the rescue asks whether the teacher is on screen
    GameObject* camera = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        SceneManager::Register(1, "game", [] {});
        SceneManager::LoadScene(1);
        SceneManager::ApplyPendingLoad();
        camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->transform().localPosition = {0, 0, -10};
        camera->AddComponent<Camera>()->orthographicSize = 10;
        Frame::AddSystem(&render);
        InstallPhysics();
    }
    void TearDown() override {
        UninstallPhysics();
        Frame::RemoveSystem(&render);
        game::ResetGameState();
        EngineTest::TearDown();
    }
    // The scene's male teacher, as the classroom builds him.
    static game::thaygiao* Him(float x, float facing, float speed, bool hadTarget = false, float targetX = 0) {
        game::MaleTeacherSetup setup;
        setup.x = x;
        setup.facing = facing;
        setup.speed = speed;
        setup.hadTarget = hadTarget;
        setup.targetX = targetX;
        return game::BuildMaleTeacher(nullptr, 0, setup)->GetComponent<game::thaygiao>();
    }
    // The player's character body: tag "nv", an animator and a collider, far from everyone.
    static GameObject* Character(float x) {
        GameObject* nv = GameObject::Create("nv");
        nv->tag = "nv";
        nv->transform().localPosition = {x, 0, 0};
        auto* anim = nv->AddComponent<Animator>();
        anim->AddState("dungyen");
        anim->AddState("dungday");
        nv->AddComponent<BoxCollider2D>()->size = {1, 3};
        return nv;
    }
    static Vector3 Meter(game::thaygiao* t) { return t->transform().Find("vung_quyenru/set/quyenru")->localScale; }
    static GameObject* Zone(game::thaygiao* t) { return &t->transform().Find("vung_quyenru")->gameObject(); }
    static AudioSource* Chime(game::thaygiao* t) { return t->transform().Find("cuu")->gameObject().GetComponent<AudioSource>(); }
};

TEST_F(TeacherTest, MaleTeacherPatrolsBetweenMinusTenAndTen) {
    auto* him = Him(0, 1, 4);
    const float step = 4.f / 60.f;
    float minX = 0, maxX = 0;
    std::vector<std::pair<double, float>> turns;  // time, new facing
    float facing = 1;
    for (int frame = 0; frame < 60 * 14; ++frame) {
        Step(1, kDt);
        const float x = him->transform().position().x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        if (him->transform().localScale.x != facing) {
            facing = him->transform().localScale.x;
            turns.emplace_back(Time::timeAsDouble, facing);
            // Whenever he turns the bar is mirrored against his facing.
            EXPECT_EQ(Meter(him), Vector3(-facing, 1, 1));
            EXPECT_EQ(him->transform().localScale, Vector3(facing, 1, 1));
        }
    }
    ASSERT_GE(turns.size(), 3u);
    // 0 to 10 at 4 u/s, then 20 units a leg; each turn may cost a frame or two of overshoot.
    EXPECT_NEAR(turns[0].first, 2.5, 2 * kDt);
    EXPECT_EQ(turns[0].second, -1);
    EXPECT_NEAR(turns[1].first, 7.5, 4 * kDt);
    EXPECT_NEAR(turns[2].first, 12.5, 6 * kDt);
    EXPECT_GE(maxX, 10);
    EXPECT_LT(maxX, 10 + step + 1e-3f);
    EXPECT_LE(minX, -10);
    EXPECT_GT(minX, -10 - step - 1e-3f);
}

TEST_F(TeacherTest, PatrolBoundsAreWorldPositionsNotRelativeToTheStart) {
    auto* him = Him(30, 1, 5);
    Step(1, kDt);
    EXPECT_EQ(him->transform().localScale.x, -1);  // already past 10: turns at once
    RunFor(5);
    // The first frame still stepped right; every frame since went left.
    EXPECT_NEAR(him->transform().position().x, 30 + 5 * kDt - 5 * 5, 0.1);
    RunFor(3.5);  // reached -10 and walks right again
    EXPECT_EQ(him->transform().localScale.x, 1);
    EXPECT_LT(him->transform().position().x, 0);
}

TEST_F(TeacherTest, WithATargetHeHoversAroundItUntilTheCharacterArrives) {
    // Just off a multiple of his step, so he cannot land on the point exactly and stand there.
    auto* him = Him(0, -1, 2, true, 5.01f);
    const float step = 2.f / 60.f;
    Step(1, kDt);
    EXPECT_EQ(him->transform().localScale, Vector3(1, 1, 1));  // turned toward the point
    EXPECT_EQ(Meter(him), Vector3(-1, 1, 1));
    RunFor(2.6);
    EXPECT_NEAR(him->transform().position().x, 5.01f, step + 1e-3f);
    bool facedLeft = false, facedRight = false;
    for (int frame = 0; frame < 180; ++frame) {
        Step(1, kDt);
        EXPECT_NEAR(him->transform().position().x, 5.01f, step + 1e-3f);
        facedLeft |= him->transform().localScale.x == -1;
        facedRight |= him->transform().localScale.x == 1;
    }
    EXPECT_TRUE(facedLeft && facedRight);
    EXPECT_TRUE(him->hadTarget);
    EXPECT_FALSE(Zone(him)->activeSelf());  // his charm zone waits for the rescue
}

TEST_F(TeacherTest, OnScreenContactRescuesTheCharacterThenHePatrols) {
    auto* him = Him(0, 1, 2, true, 5);
    GameObject* nv = Character(5);
    RunFor(2);  // the colliders meet at about 1.8 s, on his way to the point where the character lies
    EXPECT_FALSE(him->hadTarget);
    EXPECT_FALSE(him->kt_dichuyen);
    EXPECT_EQ(him->GetComponent<Animator>()->currentState(), "cuu_nv");
    EXPECT_TRUE(Chime(him)->isPlaying());
    EXPECT_EQ(nv->GetComponent<Animator>()->currentState(), "dungday");
    EXPECT_TRUE(Zone(him)->activeSelf());
    const float x = him->transform().position().x;
    RunFor(1);
    EXPECT_FLOAT_EQ(him->transform().position().x, x);  // stands still while helping
    EXPECT_FALSE(him->kt_dichuyen);
    RunFor(1);  // ditiep, 2 s after the rescue
    EXPECT_TRUE(him->kt_dichuyen);
    EXPECT_EQ(him->GetComponent<Animator>()->currentState(), "thaygiao");
    EXPECT_FALSE(Chime(him)->isPlaying());
    EXPECT_TRUE(Chime(him)->isPaused());
    // Patrolling now: on to 10 and back, whatever the character still touches.
    RunFor(4);
    EXPECT_EQ(him->transform().localScale.x, -1);
    EXPECT_EQ(him->GetComponent<Animator>()->currentState(), "thaygiao");
}

TEST_F(TeacherTest, OffScreenContactOnlyEndsTheWalkToHisPoint) {
    camera->transform().localPosition = {200, 0, -10};  // nobody here is on screen
    auto* him = Him(0, 1, 2, true, 5);
    GameObject* nv = Character(5);
    RunFor(3);
    EXPECT_FALSE(him->hadTarget);
    EXPECT_TRUE(him->kt_dichuyen);
    EXPECT_NE(him->GetComponent<Animator>()->currentState(), "cuu_nv");
    EXPECT_FALSE(Chime(him)->isPlaying());
    EXPECT_NE(nv->GetComponent<Animator>()->currentState(), "dungday");
    EXPECT_FALSE(Zone(him)->activeSelf());
    RunFor(3);  // patrolling: past 10 and back
    EXPECT_EQ(him->transform().localScale.x, -1);
}

TEST_F(TeacherTest, ContactWithAnythingButTheCharacterIsIgnored) {
    auto* him = Him(0, 1, 2, true, 5);
    GameObject* other = Character(5);
    other->tag = "girls";
    RunFor(4);
    EXPECT_TRUE(him->hadTarget);
    EXPECT_TRUE(him->kt_dichuyen);
    EXPECT_NEAR(him->transform().position().x, 5, 0.05);
}

TEST_F(TeacherTest, OncePressedHeStaysStoppedUnlessARescueIsStillToCome) {
    // The charm target stops him on a press and never restarts him.
    auto* patrolling = Him(0, 1, 3);
    RunFor(1);
    patrolling->kt_dichuyen = false;
    const float x = patrolling->transform().position().x;
    RunFor(20);
    EXPECT_FLOAT_EQ(patrolling->transform().position().x, x);

    // Pressed while still walking to his point: the rescue later sends him back to work.
    Destroy(&patrolling->gameObject());
    auto* waiting = Him(2, 1, 3, true, 5);
    Step(1, kDt);
    waiting->kt_dichuyen = false;
    Step(1, kDt);
    Character(waiting->transform().position().x);
    RunFor(0.5);
    EXPECT_EQ(waiting->GetComponent<Animator>()->currentState(), "cuu_nv");
    RunFor(2);
    EXPECT_TRUE(waiting->kt_dichuyen);
    const float before = waiting->transform().position().x;
    RunFor(1);
    EXPECT_NE(waiting->transform().position().x, before);
}

TEST_F(TeacherTest, FemaleTeacherCrossesTheCorridorInTwentySeconds) {
    GameObject* her = game::BuildFemaleTeacher(nullptr, 0, {-50, 5, 1, false});
    auto* t = her->GetComponent<game::cogiao>();
    EXPECT_EQ(her->name, "Cogiao");
    EXPECT_FLOAT_EQ(t->Speed, 5);
    double turnedAt = -1;
    for (int frame = 0; frame < 60 * 21 && turnedAt < 0; ++frame) {
        Step(1, kDt);
        if (her->transform().localScale.x == -1) turnedAt = Time::timeAsDouble;
    }
    EXPECT_NEAR(turnedAt, 20.0, 2 * kDt);
    EXPECT_GE(her->transform().position().x, 50);
    EXPECT_EQ(her->transform().localScale, Vector3(-1, 1, 1));
    float minX = 50;
    for (int frame = 0; frame < 60 * 20 + 12; ++frame) {  // and back
        Step(1, kDt);
        minX = std::min(minX, her->transform().position().x);
    }
    EXPECT_EQ(her->transform().localScale.x, 1);
    // Her turn at the left end is followed by a step right in the same frame.
    EXPECT_GE(minX, -50 - 1e-3f);
    EXPECT_LT(minX, -50 + 5.f / 60 + 1e-3f);
}

TEST_F(TeacherTest, FemaleTeacherWithATargetNeverMoves) {
    GameObject* her = game::BuildFemaleTeacher(nullptr, 0, {10, 5, -1, true});
    RunFor(10);
    EXPECT_EQ(her->transform().position(), Vector3(10, 0, 0));
    EXPECT_EQ(her->transform().localScale.x, -1);
    her->GetComponent<game::cogiao>()->hadTarget = false;
    RunFor(1);
    EXPECT_NEAR(her->transform().position().x, 5, 0.1);
}

}  // namespace
