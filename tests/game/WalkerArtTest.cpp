// The people crossing the menu and the schoolyard: with the art they are the game's puppets, each
// a different look, striding while they move (at the pace they move), standing when stopped,
// feet on their ground and mirrored with their facing, also after a turn at a yard marker; without
// the art the plain figures walk as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Settings.h"
#include "engine/render/SpriteRenderer.h"
#include "game/classroom/Move.h"
#include "game/classroom/dichuyen.h"
#include "game/art/Art.h"
#include "game/art/Puppet.h"
#include "game/art/WalkPose.h"
#include "game/scenes/Scenery.h"
#include "support/ArtSwitch.h"
#include "tests/game/MenuTestScene.h"

namespace {

using engine::GameObject;
using engine::Transform;

struct Crowd {
    const char* scene;
    int index;  // -1: opened by name
    std::vector<const char*> people;
    float groundTop, groundBottom;  // where the scene's feet may stand (world y)
};

const Crowd kCrowds[] = {
    {"menu", 0, {"hocsinh_1", "hocsinh_2", "hocsinh_3"}, -7.0f, -7.4f},
    {"santruong", -1, {"hocsinh_1", "hocsinh_2", "hocsinh_3", "hocsinh_4", "thay_truc"}, -4.5f, -8.0f},
};

class WalkerArtTest : public menutest::FrontendTest {
protected:
    testsupport::ArtSwitch art_;

    void SetUp() override {
        FrontendTest::SetUp();
        engine::Settings::Clear();
    }
    void TearDown() override {
        engine::World::Reset();
        engine::Settings::Clear();
        FrontendTest::TearDown();
    }
    static void OpenCrowd(const Crowd& c) {
        if (c.index >= 0) Open(c.index);
        else Open(c.scene);
    }
    static game::Puppet* PuppetOf(GameObject* person) {
        Transform* body = person ? person->transform().Find("nguoi") : nullptr;
        return body ? body->gameObject().GetComponent<game::Puppet>() : nullptr;
    }
    // +1 when the puppet's front (its +x as drawn) points right in the world, -1 when left.
    static float DrawnFacing(game::Puppet* p) {
        Transform& rig = p->rig()->transform();
        return rig.TransformPoint({1, 0, 0}).x > rig.position().x ? 1.f : -1.f;
    }
    // The walking speed the scene gives the person, whichever walker carries it.
    static float WalkSpeed(GameObject* person) {
        if (auto* d = person->GetComponent<game::dichuyen>()) return static_cast<float>(d->Speed);
        if (Transform* feet = person->transform().Find("buoc"))
            if (auto* m = feet->gameObject().GetComponent<game::Move>()) return m->speed;
        return 0;
    }
    static void Halt(GameObject* person, bool halted) {
        if (auto* d = person->GetComponent<game::dichuyen>()) d->kt_dichuyen = !halted;
        if (Transform* feet = person->transform().Find("buoc"))
            if (auto* m = feet->gameObject().GetComponent<game::Move>()) m->SetEnabled(!halted);
    }
};

TEST_F(WalkerArtTest, WithTheArtThePeopleArePuppetsStridingWhileTheyMoveAndStandingWhenStopped) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    for (const Crowd& crowd : kCrowds) {
        OpenCrowd(crowd);
        RunFor(0.5);
        std::set<std::pair<int, int>> looks;
        for (const char* name : crowd.people) {
            SCOPED_TRACE(std::string(crowd.scene) + ": " + name);
            GameObject* person = Named(name);
            ASSERT_NE(person, nullptr);
            game::Puppet* puppet = PuppetOf(person);
            ASSERT_NE(puppet, nullptr) << "drawn as a puppet";
            EXPECT_EQ(person->transform().Find("dau"), nullptr) << "no plain figure underneath";
            looks.insert({static_cast<int>(puppet->look.kind), puppet->look.variant});

            const auto* pose = puppet->GetComponent<game::WalkPose>();
            ASSERT_NE(pose, nullptr);
            EXPECT_EQ(puppet->posedState(), pose->walkState) << "strides while walking";
            // The stride keeps pace with the ground covered, so the feet do not skate.
            const auto* anim = puppet->GetComponent<engine::Animator>();
            EXPECT_NEAR(anim->speed * pose->stridePace, WalkSpeed(person), 0.05f);

            // Feet on the scene's ground (the stride's bob is a few hundredths), drawn the way it faces.
            const float feetY = puppet->rig()->transform().position().y;
            EXPECT_NEAR(feetY, person->transform().position().y, 0.12f);
            EXPECT_LE(feetY, crowd.groundTop);
            EXPECT_GE(feetY, crowd.groundBottom);
            EXPECT_EQ(DrawnFacing(puppet), person->transform().localScale.x);

            Halt(person, true);
            const float x = person->transform().position().x;
            RunFor(0.4);
            EXPECT_FLOAT_EQ(person->transform().position().x, x);
            EXPECT_EQ(puppet->posedState(), "dungyen") << "stands while stopped";
            Halt(person, false);
            RunFor(0.2);
            EXPECT_EQ(puppet->posedState(), pose->walkState) << "strides again";
        }
        EXPECT_EQ(looks.size(), crowd.people.size()) << crowd.scene << ": everyone looks different";
    }
    // Students and rivals on both screens, the teacher on duty in the yard.
    EXPECT_EQ(PuppetOf(Named("thay_truc"))->look.kind, game::PuppetKind::MaleTeacher);
    EXPECT_EQ(PuppetOf(Named("hocsinh_2"))->look.kind, game::PuppetKind::Rival);
}

TEST_F(WalkerArtTest, AYardWalkerTurnsAtTheMarkerAndItsPuppetTurnsWithIt) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    Open("santruong");
    GameObject* person = Named("hocsinh_1");
    ASSERT_NE(person, nullptr);
    game::Puppet* puppet = PuppetOf(person);
    ASSERT_NE(puppet, nullptr);
    // Just short of the right-hand marker, walking towards it.
    person->transform().localScale = {1, 1, 1};
    person->transform().SetPosition({13.5f, person->transform().position().y, 0});
    Step();
    ASSERT_EQ(DrawnFacing(puppet), 1.f);
    RunFor(1.5);
    EXPECT_EQ(person->transform().localScale.x, -1.f) << "turned at \"right\"";
    EXPECT_LT(person->transform().position().x, 13.5f) << "and walks back";
    EXPECT_EQ(DrawnFacing(puppet), -1.f) << "the puppet faces the way it walks";
    EXPECT_EQ(puppet->posedState(), "dinhanh");
}

TEST_F(WalkerArtTest, WithoutTheArtThePlainFiguresStillWalk) {
    art_.Off();
    for (const Crowd& crowd : kCrowds) {
        OpenCrowd(crowd);
        std::vector<float> startX;
        for (const char* name : crowd.people) {
            GameObject* person = Named(name);
            ASSERT_NE(person, nullptr) << crowd.scene << ": " << name;
            startX.push_back(person->transform().position().x);
        }
        RunFor(0.5);
        for (std::size_t i = 0; i < crowd.people.size(); ++i) {
            SCOPED_TRACE(std::string(crowd.scene) + ": " + crowd.people[i]);
            GameObject* person = Named(crowd.people[i]);
            EXPECT_EQ(PuppetOf(person), nullptr);
            EXPECT_EQ(person->transform().Find("nguoi"), nullptr);
            for (const char* part : {"chan", "than", "dau", "toc", "bong"}) {
                Transform* t = person->transform().Find(part);
                ASSERT_NE(t, nullptr) << part;
                EXPECT_NE(t->gameObject().GetComponent<engine::SpriteRenderer>(), nullptr) << part;
            }
            const float moved = person->transform().position().x - startX[i];
            EXPECT_NEAR(moved, person->transform().localScale.x * WalkSpeed(person) * 0.5f, 0.15f) << "walks its way";
        }
    }
}

}  // namespace
