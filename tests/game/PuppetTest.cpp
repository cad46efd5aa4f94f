// The character puppets: the animator's state poses the parts, a mirrored character mirrors the
// whole figure, the feet stay on the floor, and a puppet dressed on a scene's character keeps
// that character's box and follows its renderer being hidden or faded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/base/Settings.h"
#include "engine/object/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/core/GameState.h"
#include "game/art/Art.h"
#include "game/art/Puppet.h"
#include "support/ArtSwitch.h"
#include "support/Fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::Puppet;
using game::PuppetKind;

// Measured in the leg's own space; a scaled figure's real length comes out of the transform in
// Sole.
constexpr float kLegLength = 1.42f;  // hip to sole, at scale 1

// Measures figures by world points taken from the part transforms instead of by drawn pixels, so
// most tests here need no art. Tests that do need it ask art_ first and skip.
class PuppetTest : public testsupport::EngineTest {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with its own switch.
    testsupport::ArtSwitch art_;

    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        // Cleared here and again in TearDown, so stored settings neither reach a test from an
        // earlier one nor outlive it.
        engine::Settings::Clear();
    }
    void TearDown() override {
        engine::Settings::Clear();
        game::ResetGameState();
        EngineTest::TearDown();
    }

    // A new puppet standing at x (its feet at y = -2), facing by `facing`.
    static Puppet* Make(float x, game::PuppetLook look, float facing = 1) {
        GameObject* parent = GameObject::Create("character");
        parent->transform().localPosition = {x, 0, 0};
        // The facing sits on the parent, as on a real character, so the figure is mirrored by
        // inheriting a negative x scale.
        parent->transform().localScale = {facing, 1, 1};
        GameObject* host = game::BuildPuppet(&parent->transform(), look);
        return host->GetComponent<Puppet>();
    }
    static engine::Animator* AnimatorOf(Puppet* p) { return p->gameObject().GetComponent<engine::Animator>(); }

    // The point is given in the part's own space and goes through every parent's turn, scale and
    // mirroring. With the default it is the part's origin, the joint it turns about.
    static Vector3 WorldOf(Puppet* p, Puppet::Part part, Vector3 local = {}) {
        return p->part(part)->transform().TransformPoint(local);
    }
    static Vector3 Sole(Puppet* p, Puppet::Part leg) { return WorldOf(p, leg, {0, -kLegLength, 0}); }
    // Taken 1.1 down the arm from its joint, so it swings with the arm's rotation.
    static Vector3 Hand(Puppet* p) { return WorldOf(p, Puppet::ArmFront, {0, -1.1f, 0}); }
};

TEST_F(PuppetTest, TwoStatesPoseThePartsDifferently) {
    Puppet* p = Make(0, PuppetKind::Player);
    engine::Animator* anim = AnimatorOf(p);
    anim->Play("dungyen");
    Step(30);
    // Kept as the reference for both later poses, after 30 frames of standing.
    const Vector3 standingFoot = Sole(p, Puppet::LegFront), standingHand = Hand(p);
    anim->Play("chay");
    Step(8);  // a quarter of a stride: the legs are spread
    EXPECT_EQ(p->posedState(), "chay");
    EXPECT_GT((Sole(p, Puppet::LegFront) - standingFoot).magnitude(), 0.3f);
    EXPECT_GT((Hand(p) - standingHand).magnitude(), 0.3f);
    // Pointing at something: the hand goes up and forward.
    anim->Play("quay_trai");
    Step(20);
    EXPECT_GT(Hand(p).y, standingHand.y + 1.5f);
    EXPECT_GT(Hand(p).x, standingHand.x);
}

TEST_F(PuppetTest, EveryNamedStateHasItsOwnPoseAndOthersStand) {
    const game::PuppetLook look(PuppetKind::Student);
    // Held the same for every state, so a difference between two poses can only come from the
    // state's name.
    const float clock = 1.0f, t = 0.3f;
    const game::PuppetPose idle = Puppet::PoseFor("dungyen", t, clock, look);
    // Compares the floats exactly, since equal input should give equal output. One differing field
    // is enough to make two poses different.
    auto same = [](const game::PuppetPose& a, const game::PuppetPose& b) {
        return a.root.x == b.root.x && a.root.y == b.root.y && a.rootTurn == b.rootTurn && a.torsoTurn == b.torsoTurn &&
               a.headTurn == b.headTurn && a.armBack == b.armBack && a.armFront == b.armFront &&
               a.legBack == b.legBack && a.legFront == b.legFront && a.face == b.face && a.hearts == b.hearts;
    };
    for (const char* state : game::PuppetStates()) {
        const std::string s = state;
        const game::PuppetPose pose = Puppet::PoseFor(s, t, clock, look);
        // "dungday" is standing reached by a slow blend; every other state looks different.
        if (s == "dungyen" || s == "dungday") EXPECT_TRUE(same(pose, idle)) << s;
        else EXPECT_FALSE(same(pose, idle)) << s;
    }
    // A name without a pose of its own falls back to the standing pose.
    EXPECT_TRUE(same(Puppet::PoseFor("LogShown", t, clock, look), idle));
    EXPECT_TRUE(same(Puppet::PoseFor("", t, clock, look), idle));
    // Walk cycles repeat: one stride later the pose is the same.
    const game::PuppetPose a = Puppet::PoseFor("chay", 0.1f, clock, look);
    // One stride of "chay" lasts 0.42 s, so 0.1 s and 0.52 s are the same point of the cycle. The
    // tolerance absorbs float rounding.
    const game::PuppetPose b = Puppet::PoseFor("chay", 0.1f + 0.42f, clock, look);
    EXPECT_NEAR(a.legFront, b.legFront, 1e-3f);
}

TEST_F(PuppetTest, AMirroredCharacterMirrorsTheWholeFigure) {
    Puppet* right = Make(0, PuppetKind::Player, 1);
    Puppet* left = Make(10, PuppetKind::Player, -1);
    // Both start the state in the same frame, so they are at the same point of the stride when
    // compared.
    for (Puppet* p : {right, left}) AnimatorOf(p)->Play("chay");
    Step(20);
    for (int part = 0; part < Puppet::kPartCount; ++part) {
        const auto which = static_cast<Puppet::Part>(part);
        const Vector3 a = WorldOf(right, which), b = WorldOf(left, which);
        // Each x is taken relative to its own character: a part at 0.3 on the right-facing figure
        // must be at 9.7 on the other, since 9.7 - 10 = -0.3.
        EXPECT_NEAR(b.x - 10, -(a.x - 0), 1e-3f) << part;
        EXPECT_NEAR(b.y, a.y, 1e-3f) << part;
    }
    // The drawn quads mirror too, so the picture is the same figure facing the other way.
    for (Puppet::Part part : {Puppet::Torso, Puppet::ArmFront, Puppet::LegBack}) {
        auto* ra = right->part(part)->GetComponent<engine::SpriteRenderer>();
        auto* rb = left->part(part)->GetComponent<engine::SpriteRenderer>();
        const auto ca = ra->WorldCorners(), cb = rb->WorldCorners();
        // Corners are matched by index, so a given corner of one quad must land on the mirror of
        // the same corner of the other, not merely fill the same area.
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(cb[i].x - 10, -ca[i].x, 1e-3f);
            EXPECT_NEAR(cb[i].y, ca[i].y, 1e-3f);
        }
    }
}

TEST_F(PuppetTest, TheFeetStayOnTheFloorThroughAStride) {
    Puppet* p = Make(0, PuppetKind::Student);
    for (const char* state : {"dicham", "dinhanh", "chay"}) {
        AnimatorOf(p)->Play(state);
        Step(12);  // past the blend from the previous state
        // At 60 frames a second this is about 0.67 s, longer than the run's stride of 0.42 s, so
        // both feet have their turn on the floor.
        for (int frame = 0; frame < 40; ++frame) {
            Step();
            // One foot may be in the air during a stride, so only the lower of the two has to
            // touch the floor.
            const float lowest = std::min(Sole(p, Puppet::LegFront).y, Sole(p, Puppet::LegBack).y);
            // The floor is 2 below the character's origin; the run's bounce lifts it a little.
            EXPECT_GT(lowest, -2.06f) << state << " frame " << frame;
            EXPECT_LT(lowest, -1.85f) << state << " frame " << frame;
        }
    }
}

TEST_F(PuppetTest, KnockedDownThenStandingUp) {
    Puppet* p = Make(0, PuppetKind::Player);
    engine::Animator* anim = AnimatorOf(p);
    // Lets the figure stand first, so the fall starts from an upright pose.
    Step(5);
    anim->Play("vacham_thua");
    RunFor(1.0);
    // The whole rig tips over, not the separate parts; anything from 81 to 87 degrees counts as
    // lying down.
    EXPECT_NEAR(p->rig()->transform().localRotation, 84, 3);
    EXPECT_LT(WorldOf(p, Puppet::Head).y, -1.0f);  // lying on the floor
    EXPECT_GT(p->part(Puppet::Stars)->GetComponent<engine::SpriteRenderer>()->color.a, 0.5f);
    anim->Play("dungday");
    // Long enough for the slow blend of "dungday" to bring the rig back upright.
    RunFor(0.6);
    EXPECT_NEAR(p->rig()->transform().localRotation, 0, 1);
    EXPECT_GT(WorldOf(p, Puppet::Head).y, 0.5f);
    Step();
    // The stars must be switched off, not just faded to nothing.
    EXPECT_FALSE(p->part(Puppet::Stars)->GetComponent<engine::SpriteRenderer>()->enabled());
}

TEST_F(PuppetTest, AFrozenAnimatorFreezesThePose) {
    Puppet* p = Make(0, PuppetKind::Rival);
    AnimatorOf(p)->Play("dichuyen");
    Step(10);
    // Only the animator stops; the Puppet component stays enabled, so a still pose shows that it
    // takes its time from the animator.
    AnimatorOf(p)->SetEnabled(false);
    const Vector3 foot = Sole(p, Puppet::LegFront), hand = Hand(p);
    Step(17);
    EXPECT_NEAR((Sole(p, Puppet::LegFront) - foot).magnitude(), 0, 1e-5f);
    EXPECT_NEAR((Hand(p) - hand).magnitude(), 0, 1e-5f);
}

TEST_F(PuppetTest, DressingACharacterKeepsItsBoxAndFollowsItsRenderer) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    GameObject* body = GameObject::Create("hocsinh_1");
    body->transform().localPosition = {5, 0, 0};
    // Mirrored and away from the origin, so the box must survive a negative scale and an offset as
    // well.
    body->transform().localScale = {-1, 1, 1};
    auto* r = body->AddComponent<engine::SpriteRenderer>();
    r->size = {1.8f, 4.0f};
    r->color = {0.25f, 0.68f, 0.72f, 1};
    r->sortingLayerName = "1";
    r->sortingOrder = 0;
    auto* anim = body->AddComponent<engine::Animator>();
    anim->AddState("dichuyen");
    // Recorded before dressing, because AttachPuppet gives the renderer a different sprite.
    const auto before = r->bounds();

    Puppet* p = game::AttachPuppet(body, {PuppetKind::Student, 3});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(&p->rig()->transform(), body->transform().Find("figure"));
    // The character's own renderer keeps its box (visibility checks use it) but draws nothing.
    EXPECT_TRUE(r->enabled());
    ASSERT_NE(r->sprite, nullptr);
    ASSERT_NE(r->sprite->texture, nullptr);
    EXPECT_EQ(r->sprite->texture->pixels()[3], 0);
    EXPECT_NEAR(r->bounds().width, before.width, 1e-4f);
    EXPECT_NEAR(r->bounds().height, before.height, 1e-4f);
    EXPECT_NEAR(r->bounds().x, before.x, 1e-4f);
    // The feet stand on the box's bottom.
    Step(3);
    // A box 4 high centred on y = 0 has its bottom at -2.
    EXPECT_NEAR(std::min(Sole(p, Puppet::LegFront).y, Sole(p, Puppet::LegBack).y), -2, 0.1f);

    // Leaves out the stars and hearts, which come and go with the state, so their visibility says
    // nothing about the character's renderer.
    auto parts = [&] {
        std::vector<engine::SpriteRenderer*> out;
        for (int i = 0; i < Puppet::kPartCount; ++i)
            if (i != Puppet::Stars && i != Puppet::Hearts)
                out.push_back(p->part(static_cast<Puppet::Part>(i))->GetComponent<engine::SpriteRenderer>());
        return out;
    };
    for (auto* part : parts()) {
        EXPECT_EQ(part->sortingLayerName, "1");
        // No part may sort below the order of the character's own renderer, which is 0 here.
        EXPECT_GE(part->sortingOrder, 0);
        // A part with no picture in this look has nothing to draw, so only parts with a sprite are
        // expected to be enabled.
        if (part->sprite) {
            EXPECT_TRUE(part->enabled()) << part->gameObject().name;
        }
    }
    // A won carrier has its renderer switched off: the figure goes with it, and comes back.
    r->SetEnabled(false);
    // The figure picks up its character's renderer as frames pass, so the change needs a step
    // before the parts are read.
    Step();
    for (auto* part : parts()) EXPECT_FALSE(part->enabled()) << part->gameObject().name;
    r->SetEnabled(true);
    r->color.a = 0.5f;
    Step();
    for (auto* part : parts())
        if (part->sprite) {
            EXPECT_TRUE(part->enabled()) << part->gameObject().name;
            // Fading the body to half must fade each part by the same amount, or the figure would
            // stay solid.
            EXPECT_NEAR(part->color.a, 0.5f, 1e-4f) << part->gameObject().name;
        }
}

TEST_F(PuppetTest, ThePuppetFillsItsCharactersBox) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    // A follower is a smaller box; a teacher a taller one.
    for (float height : {3.2f, 4.3f}) {
        GameObject* body = GameObject::Create("follower");
        auto* r = body->AddComponent<engine::SpriteRenderer>();
        // Keeps the proportions of the standard 1.8 by 4 box: a height of 3.2 gives a width of
        // 1.44.
        r->size = {1.8f * height / 4, height};
        Puppet* p = game::AttachPuppet(body, PuppetKind::Student);
        ASSERT_NE(p, nullptr);
        Step(2);
        // The figure is made for a box 4 high, so 3.2 scales it by 0.8 and 4.3 by 1.075.
        EXPECT_NEAR(p->rig()->transform().localScale.y, height / 4, 1e-4f);
        EXPECT_NEAR(std::min(Sole(p, Puppet::LegFront).y, Sole(p, Puppet::LegBack).y), -height / 2, 0.1f);
        // The allowance scales with the box: at height 3.2 the head must be above 1.6 - 1.2 = 0.4.
        EXPECT_GT(WorldOf(p, Puppet::Head).y, height / 2 - 1.5f * height / 4);
    }
    // A character with no animator gets one, standing.
    GameObject* plain = GameObject::Create("plain");
    plain->AddComponent<engine::SpriteRenderer>()->size = {1.8f, 4};
    ASSERT_NE(game::AttachPuppet(plain, PuppetKind::FemaleTeacher), nullptr);
    ASSERT_NE(plain->GetComponent<engine::Animator>(), nullptr);
    Step(2);
    EXPECT_EQ(plain->GetComponent<Puppet>()->posedState(), "dungyen");
}

TEST_F(PuppetTest, CrossingWalkersNeverInterleaveTheirParts) {
    Puppet* a = Make(0, PuppetKind::Student);
    // Half a unit apart, so the two figures overlap on screen.
    Puppet* b = Make(0.5f, PuppetKind::Rival);
    // Returns the lowest and highest sorting order among a puppet's parts. The starting values lie
    // far outside the expected orders, so the first part replaces both.
    auto band = [](Puppet* p) {
        int lo = 1 << 30, hi = -(1 << 30);
        for (int i = 0; i < Puppet::kPartCount; ++i) {
            const int o = p->part(static_cast<Puppet::Part>(i))->GetComponent<engine::SpriteRenderer>()->sortingOrder;
            lo = std::min(lo, o);
            hi = std::max(hi, o);
        }
        return std::pair{lo, hi};
    };
    const auto [aLo, aHi] = band(a);
    const auto [bLo, bHi] = band(b);
    // Either puppet may be in front, but the ranges must not share even one order: 0..9 and 10..19
    // pass, 0..9 and 9..18 do not.
    EXPECT_TRUE(aHi < bLo || bHi < aLo) << aLo << ".." << aHi << " and " << bLo << ".." << bHi;
}

TEST_F(PuppetTest, WithoutTheArtAPuppetIsPlainShapesAndACharacterKeepsItsPlaceholder) {
    // Switched off before anything is built, so both the puppet and the attach below run without
    // art.
    art_.Off();
    Puppet* p = Make(0, PuppetKind::Player);
    AnimatorOf(p)->Play("chay");
    Step(10);
    auto* torso = p->part(Puppet::Torso)->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(torso->sprite, nullptr);
    EXPECT_EQ(torso->sprite->texture, nullptr);  // a plain box at the joint
    EXPECT_TRUE(torso->enabled());
    EXPECT_FALSE(p->part(Puppet::Hair)->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_GT((Sole(p, Puppet::LegFront) - Sole(p, Puppet::LegBack)).magnitude(), 0.2f);  // still running

    GameObject* body = GameObject::Create("nv");
    auto* r = body->AddComponent<engine::SpriteRenderer>();
    r->size = {1.8f, 4};
    r->color = {0.25f, 0.45f, 0.85f, 1};
    // Returning null also means leaving the character alone: the checks below find no new sprite,
    // colour, child or component.
    EXPECT_EQ(game::AttachPuppet(body, PuppetKind::Player), nullptr);
    EXPECT_EQ(r->sprite, nullptr);
    EXPECT_EQ(r->color, (engine::Color{0.25f, 0.45f, 0.85f, 1}));
    EXPECT_EQ(body->transform().childCount(), 0);
    EXPECT_EQ(body->GetComponent<Puppet>(), nullptr);
}

}  // namespace

namespace {

TEST_F(PuppetTest, ACarriersCharmedLookHopsWithHeartEyes) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    // "die" is shown when its carrier is won: a body-sized box with no animator of its own.
    GameObject* carrier = GameObject::Create("hocsinh_2");
    GameObject* die = GameObject::Create("die", &carrier->transform());
    auto* r = die->AddComponent<engine::SpriteRenderer>();
    r->size = {1.8f, 4};
    r->sortingLayerName = "1";
    // Dressed while inactive, as in play, so the puppet has to cope with being attached before it
    // is ever shown.
    die->SetActive(false);
    // The look comes from the carrier's name, not from "die", so the charmed figure is the same
    // student.
    const auto look = game::PuppetLook::Named(PuppetKind::Student, carrier->name);
    Puppet* p = game::AttachPuppet(die, look, "charmed");
    ASSERT_NE(p, nullptr);
    Step(5);
    die->SetActive(true);
    RunFor(1.0);
    // Nothing here calls Play; the state comes from the name given to AttachPuppet.
    EXPECT_EQ(p->posedState(), "charmed");
    auto* face = p->part(Puppet::FaceLayer)->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(face->sprite, nullptr);
    EXPECT_EQ(face->sprite->name, "face_charmed");
    // The hearts rise and fade over and over; within two rounds they show.
    bool heartsShown = false;
    // Polls frame by frame because the hearts are hidden for part of each round; 200 frames allow
    // about 3.3 s and the loop stops at the first sight of them.
    for (int frame = 0; frame < 200 && !heartsShown; ++frame) {
        Step();
        heartsShown = p->part(Puppet::Hearts)->GetComponent<engine::SpriteRenderer>()->enabled();
    }
    EXPECT_TRUE(heartsShown);
}

TEST_F(PuppetTest, ANamedLookIsTheSameForEveryCopy) {
    using game::PuppetLook;
    EXPECT_EQ(PuppetLook::Named(PuppetKind::Student, "hocsinh_3").variant,
              PuppetLook::Named(PuppetKind::Student, "hocsinh_3").variant);
    // Ten students do not all look alike.
    std::set<int> variants;
    // Taken modulo 5, ten names can fall into five groups at most, and three different ones are
    // enough.
    for (int i = 1; i <= 10; ++i)
        variants.insert(PuppetLook::Named(PuppetKind::Student, "hocsinh_" + std::to_string(i)).variant % 5);
    EXPECT_GE(variants.size(), 3u);
}

}  // namespace
