/*
 * Checks how a beam's draw and hide change its two-point line and, through the chieu flag, the
 * object that owns it. Drawing stores world positions once, from the beam to the target; hiding
 * pulls both points back onto the beam. If chieu is still set at that moment, hiding also switches
 * the parent object off, so callers must clear the flag first when a rival is to stay. Neither the
 * flag nor any sound is reset by hiding.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/charm/tia_set.h"
#include "game/core/GameState.h"
#include "game/scenes/Classroom.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

class BeamTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        // The scene gets an empty builder, so the tests start with no objects but their own.
        // LoadScene only queues the change; ApplyPendingLoad carries it out.
        SceneManager::Register(1, "game", [] {});
        SceneManager::LoadScene(1);
        SceneManager::ApplyPendingLoad();
    }
    void TearDown() override {
        game::ResetGameState();
        EngineTest::TearDown();
    }
    // A rival of the classroom at `x`, its beam "line1" at a known place on it.
    static GameObject* Rival(float x) {
        GameObject* rival = Instantiate(game::RivalPrefab("girl"), Vector3{x, 0, 0});
        // The mirrored x scale flips the child's offset too, so the tests read the beam's world
        // position instead of adding offsets to x.
        rival->transform().localScale = {-1, 1, 1};
        return rival;
    }
    static game::tia_set* Beam(GameObject* owner, const char* child) {
        // Find's result is used unchecked, so the owner must have a child of that name.
        return owner->transform().Find(child)->gameObject().GetComponent<game::tia_set>();
    }
    static LineRenderer* Line(game::tia_set* beam) { return beam->GetComponent<LineRenderer>(); }
};

TEST_F(BeamTest, DrawRunsFromTheBeamToTheTargetOnLayerFour) {
    GameObject* rival = Rival(6);
    auto* beam = Beam(rival, "line1");
    Line(beam)->sortingLayerName = "Default";
    // Kept as a value from before the rival moves to x = 20, to compare with the stored point
    // afterwards.
    const Vector3 from = beam->transform().position();
    EXPECT_EQ(Line(beam)->positionCount(), 0);  // nothing drawn before the first contest
    beam->draw({-3, 1.5f, 0});
    ASSERT_EQ(Line(beam)->positionCount(), 2);
    EXPECT_EQ(Line(beam)->points[0], from);
    EXPECT_EQ(Line(beam)->points[1], Vector3(-3, 1.5f, 0));
    EXPECT_EQ(Line(beam)->sortingLayerName, "4");
    // Drawn once: moving the rival afterwards leaves the line where it was.
    rival->transform().localPosition = {20, 0, 0};
    Step(2);
    EXPECT_EQ(Line(beam)->points[0], from);
}

TEST_F(BeamTest, HideCollapsesTheLineAndTakesOutOnlyAnEngagedRival) {
    struct Case {
        const char* what;
        bool joined;     // the charm target set chieu when the rival joined
        bool released;   // a loss or a break-off cleared it before hiding
        bool staysActive;
    };
    // Only the middle case still has chieu set when hide runs, so only there is the owner switched
    // off. The last case sets and then clears it, which ends like never having joined.
    const Case cases[] = {
        {"player's beam, never engaged", false, false, true},
        {"engaged rival, contest won", true, false, false},
        {"released rival", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* owner = Rival(4);
        auto* beam = Beam(owner, "line1");
        beam->draw({-2, 2, 0});
        if (c.joined) beam->chieu = true;
        if (c.released) beam->chieu = false;
        // Drawing has already set layer "4", so it is changed here to prove that hide sets it as
        // well.
        Line(beam)->sortingLayerName = "Default";
        beam->hide();
        const Vector3 here = beam->transform().position();
        EXPECT_EQ(Line(beam)->points[0], here);
        EXPECT_EQ(Line(beam)->points[1], here);
        EXPECT_EQ(Line(beam)->sortingLayerName, "4");
        EXPECT_EQ(owner->activeSelf(), c.staysActive);
        EXPECT_EQ(beam->chieu, c.joined && !c.released);  // hide never clears it
        Destroy(owner);
        Step(1);
    }
}

TEST_F(BeamTest, HideLeavesTheBeamsSoundToItsCallers) {
    GameObject* nv = GameObject::Create("nv");
    GameObject* lineObject = GameObject::Create("line", &nv->transform());
    lineObject->AddComponent<LineRenderer>();
    auto* beam = lineObject->AddComponent<game::tia_set>();
    auto* hum = lineObject->AddComponent<AudioSource>();
    hum->clip = Synth::MakeClip("hum", Synth::Tone({}, 440, 1));
    // Looping keeps the clip from ending by itself, so a stopped sound could only come from hide.
    hum->loop = true;
    hum->Play();
    beam->draw({5, 5, 0});
    beam->hide();
    EXPECT_TRUE(hum->isPlaying());
    EXPECT_TRUE(nv->activeSelf());
}

TEST_F(BeamTest, DrawAfterHideShowsTheBeamAgain) {
    GameObject* rival = Rival(-8);
    auto* beam = Beam(rival, "line1");
    beam->draw({0, 0, 0});
    beam->hide();
    beam->draw({1, 2, 0});
    EXPECT_EQ(Line(beam)->points[0], beam->transform().position());
    EXPECT_EQ(Line(beam)->points[1], Vector3(1, 2, 0));
    EXPECT_TRUE(rival->activeSelf());
}

TEST_F(BeamTest, AnEngagedBeamWithoutAParentOnlyCollapses) {
    GameObject* loose = GameObject::Create("line1");
    loose->AddComponent<LineRenderer>();
    auto* beam = loose->AddComponent<game::tia_set>();
    // With the flag set, hide would switch off the parent; here there is none, and the beam's own
    // object must stay active.
    beam->chieu = true;
    beam->draw({3, 3, 0});
    beam->hide();
    EXPECT_TRUE(loose->activeSelf());
    EXPECT_EQ(beam->GetComponent<LineRenderer>()->points[1], loose->transform().position());
}

}  // namespace
