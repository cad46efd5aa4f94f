/*
 * Exercises the points pop-up that a character carries: how its sprite scales with the character's
 * facing, its sorting layer, the contact that reveals it and the number it reads. The fixture
 * loads an empty scene and installs physics; a test then either builds a bare hierarchy with Build
 * or instantiates the whole student prefab. The components act as frames pass, so a change to the
 * scene is followed by Step or RunFor before the sprite is read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "game/charm/enemy.h"
#include "game/core/lentim.h"
#include "game/classroom/dichuyen.h"
#include "game/classroom/lendiem.h"
#include "game/core/GameState.h"
#include "game/scenes/Classroom.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

class PopupTest : public EngineTest {
protected:
    // LoadScene leaves the load pending, and ApplyPendingLoad carries it out here, before the test
    // has made any object.
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        SceneManager::Register(1, "game", [] {});
        SceneManager::LoadScene(1);
        SceneManager::ApplyPendingLoad();
        InstallPhysics();
    }
    // Undoes SetUp in reverse: physics goes first and the base fixture last.
    void TearDown() override {
        UninstallPhysics();
        game::ResetGameState();
        EngineTest::TearDown();
    }
    // Plain pointers into one hierarchy. popup and sprite are descendants of character, so none of
    // the three may be used once character has been destroyed.
    struct Rig {
        GameObject* character;
        GameObject* popup;
        GameObject* sprite;
    };
    // character -> level -> pop-up (trigger) -> hidden points sprite.
    template <class Popup>
    static Rig Build(const char* spriteName, float x = 0) {
        GameObject* character = GameObject::Create("hocsinh");
        character->transform().localPosition = {x, 0, 0};
        GameObject* level = GameObject::Create("diem", &character->transform());
        GameObject* popup = GameObject::Create("lendiem", &level->transform());
        // Puts the trigger at (x, 4) in the world, the spot where the contact tests place their
        // touchers for x = 0.
        popup->transform().localPosition = {0, 4, 0};
        auto* box = popup->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {0.5f, 0.5f};
        popup->AddComponent<Popup>();
        GameObject* sprite = GameObject::Create(spriteName, &popup->transform());
        // Starting on "1" lets the layer test tell a component that moves its sprite to "2" from
        // one that leaves it alone.
        sprite->AddComponent<SpriteRenderer>()->sortingLayerName = "1";
        // Hidden from the start, so an active sprite later means that something showed it.
        sprite->SetActive(false);
        return {character, popup, sprite};
    }
    // The box matches the pop-up's trigger in size, so a toucher at the same position overlaps it
    // fully.
    static GameObject* Toucher(const char* tag, Vector3 at) {
        GameObject* t = GameObject::Create("toucher");
        t->tag = tag;
        t->transform().localPosition = at;
        t->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
        return t;
    }
};

TEST_F(PopupTest, PointsFollowTheCharactersFacingAndAreNeverMirroredOnScreen) {
    Rig rig = Build<game::lendiem>("diem1");
    Step(1);
    EXPECT_EQ(rig.sprite->transform().localScale, Vector3(2.5f, 2.5f, 1));
    rig.character->transform().localScale = {-1, 1, 1};
    Step(1);
    EXPECT_EQ(rig.sprite->transform().localScale, Vector3(-2.5f, 2.5f, 1));
    // The sprite's -2.5 under a parent of -1 gives +2.5 in the world, so the points still read
    // left to right.
    EXPECT_FLOAT_EQ(rig.sprite->transform().lossyScale().x, 2.5f);
    // Any other scale (a squash, a grow) leaves the last value.
    rig.character->transform().localScale = {0.8f, 1, 1};
    Step(1);
    EXPECT_EQ(rig.sprite->transform().localScale, Vector3(-2.5f, 2.5f, 1));
}

TEST_F(PopupTest, AWalkingStudentsPointsFlipInTheFrameItTurns) {
    GameObject* student = Instantiate(game::StudentPrefab("hocsinh", {30, 1}), Vector3{0, 0, 0});
    Transform* points = student->transform().Find("diem/lendiem/diem1");
    ASSERT_NE(points, nullptr);
    int turns = 0;
    // Holds the x scale of the last frame seen, so a change of sign counts as one turn.
    float facing = 1;
    for (int frame = 0; frame < 90; ++frame) {
        Step(1);
        const float now = student->transform().localScale.x;
        if (now != facing) ++turns, facing = now;
        // Compared in the very frame the student's scale changed; a flip arriving one step late
        // would fail here.
        EXPECT_EQ(points->localScale.x, 2.5f * facing) << "frame " << frame;
    }
    // Without at least two turns the loop would not have seen the points flip both ways.
    EXPECT_GE(turns, 2);
}

TEST_F(PopupTest, LayerTwoOnlyForTheStudentsPopup) {
    Rig student = Build<game::lendiem>("diem1");
    // Placed 20 units away so that the two hierarchies stay clear of each other.
    Rig teacher = Build<game::lendiem_thaygiao>("diem2", 20);
    Step(1);
    EXPECT_EQ(student.sprite->GetComponent<SpriteRenderer>()->sortingLayerName, "2");
    EXPECT_EQ(teacher.sprite->GetComponent<SpriteRenderer>()->sortingLayerName, "1");
}

TEST_F(PopupTest, OnlyAnLeContactShowsThePoints) {
    struct Case {
        const char* what;
        const char* tag;
        bool shows;
    };
    const Case cases[] = {{"le", "le", true}, {"a rival", "girls", false}, {"the character", "nv", false}};
    for (const Case& c : cases) {
        // Three tags against two pop-up components give six rounds, each with a fresh rig at x =
        // 0.
        for (bool teacher : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (teacher ? " on the teacher" : " on a student"));
            Rig rig = teacher ? Build<game::lendiem_thaygiao>("diem2") : Build<game::lendiem>("diem1");
            Step(2);
            GameObject* toucher = Toucher(c.tag, {0, 4, 0});
            Step(3);
            EXPECT_EQ(rig.sprite->activeSelf(), c.shows);
            Destroy(toucher);
            // The next round uses the same spot, so the rig and its toucher must be gone, with a
            // step to finish, before it starts.
            Destroy(rig.character);
            Step(1);
        }
    }
}

TEST_F(PopupTest, ASecondLeContactChangesNothing) {
    Rig rig = Build<game::lendiem>("diem1");
    GameObject* first = Toucher("le", {0, 4, 0});
    Step(3);
    ASSERT_TRUE(rig.sprite->activeSelf());
    first->transform().localPosition = {50, 0, 0};
    Step(3);  // the contact ended; nothing hides the points
    EXPECT_TRUE(rig.sprite->activeSelf());
    // A new collider in the old place begins a second contact on points that are already showing.
    Toucher("le", {0, 4, 0});
    Step(3);
    EXPECT_TRUE(rig.sprite->activeSelf());
    EXPECT_EQ(rig.sprite->transform().localScale, Vector3(2.5f, 2.5f, 1));
}

// A won carrier's falling heart pops its own points; a student walking through the spot later
// keeps its points hidden.
TEST_F(PopupTest, TheWonCarriersHeartPopsOnlyItsOwnPoints) {
    GameObject* won = Instantiate(game::StudentPrefab("hocsinh_1", {0, 1}), Vector3{0, 0, 0});
    won->GetComponent<game::dichuyen>()->kt_dichuyen = false;
    GameObject* passer = Instantiate(game::StudentPrefab("hocsinh_2", {3, -1}), Vector3{6, 0, 0});
    Step(2);
    Transform* wonPoints = won->transform().Find("diem/lendiem/diem1");
    Transform* passerPoints = passer->transform().Find("diem/lendiem/diem1");
    EXPECT_FALSE(wonPoints->gameObject().activeSelf());
    won->transform().Find("tim_roi")->gameObject().SetActive(true);  // what the win shows
    Step(3);
    EXPECT_TRUE(wonPoints->gameObject().activeSelf());
    RunFor(2.5);  // the passer walks across x = 0 at 3 u/s
    // Starting at x = 6, 2.5 s at 3 u/s covers 7.5 units and ends near -1.5, clear of the
    // carrier's spot at 0.
    EXPECT_LT(passer->transform().position().x, -1);
    EXPECT_FALSE(passerPoints->gameObject().activeSelf());
}

// The pop-up of a win reads the points the win gave, the floor's multiplier included, in world
// text drawn over the plate.
TEST_F(PopupTest, AWonCharmsPopUpShowsItsPoints) {
    GameObject* body = GameObject::Create("nv");
    auto* hearts = body->AddComponent<game::lentim>();
    // The middle row shows that a fraction adds nothing: 1.4 still gives 30, not 42, while 2
    // doubles it to 60.
    const struct {
        float xscore;
        const char* shown;
    } floors[] = {{1, "+30"}, {1.4f, "+30"}, {2, "+60"}};
    for (const auto& f : floors) {
        SCOPED_TRACE(f.shown);
        hearts->Xscore = f.xscore;
        // Skipping the first character drops the plus sign, so "+60" is compared as 60.
        EXPECT_EQ(game::enemy::WinPoints(), std::stoi(f.shown + 1));
        GameObject* won = Instantiate(game::StudentPrefab("hocsinh_1", {0, 1}), Vector3{0, 0, 0});
        won->GetComponent<game::dichuyen>()->kt_dichuyen = false;
        Step(2);
        won->transform().Find("tim_roi")->gameObject().SetActive(true);
        Step(3);
        Transform* points = won->transform().Find("diem/lendiem/diem1");
        // Checks the ancestors too, since an active sprite under an inactive parent would not be
        // seen.
        ASSERT_TRUE(points && points->gameObject().activeInHierarchy());
        auto* text = points->gameObject().GetComponentInChildren<TextRenderer>();
        ASSERT_NE(text, nullptr) << "the pop-up has its number";
        EXPECT_EQ(text->text, f.shown);
        auto* plate = points->gameObject().GetComponent<SpriteRenderer>();
        // Sorting order only decides between renderers on the same layer, so the layers must match
        // before the orders are compared.
        EXPECT_EQ(text->sortingLayerName, plate->sortingLayerName);
        EXPECT_GT(text->sortingOrder, plate->sortingOrder) << "drawn over the plate";
        // Removes this round's carrier before the next multiplier is tried at the same position.
        Destroy(won);
        Step();
    }
}

}  // namespace
