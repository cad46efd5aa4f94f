#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/click.h"
#include "game/core/len_xuong.h"
#include "game/core/lentim.h"
#include "game/scenes/Building.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/Hearts.h"
#include "game/scenes/Scenes.h"
#include "support/Fixture.h"
#include "support/Process.h"

using engine::GameObject;
using engine::Vector3;
using game::len_xuong;

namespace {

// Records when a floor is shown and hidden, in order, across floors.
struct FloorLog {
    std::vector<std::string> events;
};

class FloorProbe : public engine::Behaviour {
public:
    // Both hooks use the log without a null check, so it has to be set before the first of them
    // runs. It is shared, so a probe disabled late in teardown still has somewhere to write.
    std::shared_ptr<FloorLog> log;
    void OnEnable() override { log->events.push_back(gameObject().name + " on"); }
    void OnDisable() override { log->events.push_back(gameObject().name + " off"); }
};

// The building as the game builds it, a character to carry, the hearts' floor values and the
// controller's four floor hints.
class StairsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        dir_ = std::make_unique<testsupport::TempDir>();
        // Each test gets a store in a fresh directory, so no floor hint counts as already seen
        // unless the test stores its key.
        engine::Prefs::Open(dir_->path() / "prefs.sqlite3");

        engine::World::BuildScope scope;
        game::BuildBuilding(scene);
        game::BuildStairs(scene);
        // All four probes write to one log, which is what lets a test see whether the new floor
        // came on before the old one went off.
        for (GameObject* floor : scene.floors) {
            auto* probe = floor->AddComponent<FloorProbe>();
            probe->log = floors;
        }
        // The tests move the parent object and read the animation from its child, so the two have
        // to stay separate objects.
        player = GameObject::Create("nhanvat");
        GameObject* nv = GameObject::Create("nv", &player->transform());
        anim = nv->AddComponent<engine::Animator>();
        anim->AddState("dungyen");
        anim->AddState("dicham");
        hearts = GameObject::Create("hearts")->AddComponent<game::lentim>();
        gm = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        // The order of creation matters: HintShown looks hints up by their place in this list. The
        // stairs use places 1 to 3, and place 0 must stay dark in these tests.
        for (int i = 0; i < 4; ++i) {
            GameObject* hint = GameObject::Create("txtFloor_" + std::to_string(i));
            hint->SetActive(false);
            gm->lstTxtFloor.emplace_back(hint);
        }
    }
    void TearDown() override {
        // The world goes first, while the store is still open. The store is then closed before its
        // directory is released, since the database file lies in it.
        EngineTest::TearDown();
        engine::Prefs::Close();
        dir_.reset();
        game::ResetGameState();
    }

    void Begin() {
        // One frame lets the objects wake up. The events logged so far are then dropped, so that a
        // test compares only the changes its own presses cause.
        Step();
        floors->events.clear();
    }

    GameObject* Stair(const std::string& name) {
        // The search covers hidden floors as well, because most stairs sit on a floor that is
        // switched off at the start. The first match in tree order wins, and an unknown name gives
        // null.
        for (auto& [path, go] : Everything())
            if (go->name == name) return go;
        return nullptr;
    }
    static std::vector<std::pair<std::string, GameObject*>> Everything() {
        std::vector<std::pair<std::string, GameObject*>> out;
        // Lists a parent before its children and ignores whether they are active. It is a
        // std::function because the lambda has to call itself by name.
        std::function<void(GameObject*, const std::string&)> walk = [&](GameObject* go, const std::string& path) {
            out.emplace_back(path, go);
            for (engine::Transform* c : go->transform().children()) walk(&c->gameObject(), path + "/" + c->gameObject().name);
        };
        for (GameObject* root : engine::World::LoadedRoots()) walk(root, root->name);
        return out;
    }
    // Floors are numbered from 1 but stored from 0, so floor 2 is floors[1]. This reads the
    // floor's own switch, not that of its parents.
    bool Shown(int floor) const { return scene.floors[static_cast<std::size_t>(floor - 1)]->activeSelf(); }
    void Press(const std::string& name) {
        GameObject* stair = Stair(name);
        // A failed assert leaves only this helper, not the test that called it. The message names
        // the stair that was missing.
        ASSERT_NE(stair, nullptr) << name;
        // The handler is called directly, so neither pointer input nor the collider plays a part,
        // and even a stair on a hidden floor would respond.
        stair->GetComponent<len_xuong>()->OnMouseDown();
    }
    // Shows exactly `floor`, as if the character had come there.
    void StandOn(int floor) {
        // The floors are switched directly, which logs events of its own. The step and the
        // clearing below keep those out of the order a test checks afterwards.
        for (int n = 1; n <= 4; ++n) scene.floors[static_cast<std::size_t>(n - 1)]->SetActive(n == floor);
        Step();
        floors->events.clear();
    }
    bool HintShown(int item) const { return gm->lstTxtFloor[static_cast<std::size_t>(item)]->activeSelf(); }

    game::GameScene scene;
    std::shared_ptr<FloorLog> floors = std::make_shared<FloorLog>();
    // These pointers own nothing: the objects belong to the world and are gone after
    // EngineTest::TearDown. One test destroys the player earlier and must not use the pointer
    // after that.
    GameObject* player = nullptr;
    engine::Animator* anim = nullptr;
    game::lentim* hearts = nullptr;
    game::GameManager* gm = nullptr;

private:
    std::unique_ptr<testsupport::TempDir> dir_;
};

TEST_F(StairsTest, TheBuildingHasFourFloorsAndSixStairsWhereTheirChangeFindsThem) {
    ASSERT_NE(scene.building, nullptr);
    EXPECT_EQ(scene.building->name, "toanha");
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(scene.floors[static_cast<std::size_t>(n - 1)]->name, std::to_string(n));
        EXPECT_EQ(scene.floors[static_cast<std::size_t>(n - 1)]->transform().parent(), &scene.building->transform());
        EXPECT_EQ(Shown(n), n == 1) << "the game starts on floor 1";
    }
    // `ancestor` counts the steps up from the stair to the building. With 3 there is one object
    // between the stair and its floor, with 4 there are two, so regrouping a floor's objects
    // breaks the stair's lookup.
    struct Case {
        const char* name;
        int floor;
        int ancestor;
    } cases[] = {{"len", 1, 3}, {"len_1", 2, 3}, {"len_2", 3, 3}, {"xuong_1", 2, 4}, {"xuong_2", 3, 4}, {"xuong_3", 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* stair = Stair(c.name);
        ASSERT_NE(stair, nullptr);
        engine::Transform* t = &stair->transform();
        for (int i = 0; i < c.ancestor; ++i) t = t->parent();
        EXPECT_EQ(t, &scene.building->transform()) << "the floors' parent is the stair's named ancestor";
        // The stair lives on the floor it leaves.
        engine::Transform* floor = &stair->transform();
        while (floor->parent() != &scene.building->transform()) floor = floor->parent();
        EXPECT_EQ(floor->gameObject().name, std::to_string(c.floor));
        // The stair must stand inside the corridor's end zone but short of the corridor's limit,
        // so that a character who walks to it counts as being at an end. The absolute value covers
        // both ends.
        EXPECT_GT(std::abs(stair->transform().position().x), len_xuong::kCorridorEndZone);
        EXPECT_LT(std::abs(stair->transform().position().x), game::kCorridorMaxX);
        EXPECT_NE(stair->GetComponent<engine::BoxCollider2D>(), nullptr);
        EXPECT_NE(stair->GetComponent<len_xuong>(), nullptr);
    }
}

TEST_F(StairsTest, UpFromFloorOneAtTheRightEnd) {
    player->transform().localPosition = {60, 0, 0};
    Begin();
    Press("len");
    // The press takes control from the player and starts an automatic walk, with the stair's own
    // position as its goal.
    EXPECT_FALSE(game::click::canMove);
    EXPECT_TRUE(game::click::auto_);
    EXPECT_EQ(game::click::endPoint, Stair("len")->transform().position());
    EXPECT_EQ(anim->currentState(), "dicham");

    // Timed steps are checked just before and just after they are due: 0.95 s and 1.05 s stand
    // either side of the change at 1 s.
    RunFor(0.95);
    EXPECT_TRUE(Shown(1)) << "the floor changes a second after the press";
    RunFor(0.1);
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(floors->events, (std::vector<std::string>{"2 on", "1 off"}));
    EXPECT_EQ(player->transform().position(), (Vector3{75, 0, 0}));
    EXPECT_FLOAT_EQ(hearts->isHard, 1.1f);
    EXPECT_FLOAT_EQ(hearts->Xscore, 1.2f);
    EXPECT_EQ(anim->currentState(), "dungyen");

    // The first time up, the floor hint: 5 s after the change, for 8 s, then remembered.
    RunFor(4.9);
    // The clock is at 5.95 s here and at 6.15 s after the next run, either side of the hint's
    // start at 1 + 5 s.
    EXPECT_FALSE(HintShown(1));
    RunFor(0.2);
    EXPECT_TRUE(HintShown(1));
    // The key is written when the hint ends, not when it appears, so a hint that is cut short does
    // not count as seen.
    EXPECT_FALSE(engine::Prefs::HasKey("TutFloor1"));
    // This leads to 13.95 s, and the next run to 14.25 s, either side of the hint's end at 6 + 8
    // s.
    RunFor(7.8);
    EXPECT_TRUE(HintShown(1));
    RunFor(0.3);
    EXPECT_FALSE(HintShown(1));
    EXPECT_EQ(engine::Prefs::GetInt("TutFloor1"), 1);
}

TEST_F(StairsTest, EveryStairSetsItsFloorsValuesAndSwapsInItsOrder) {
    struct Case {
        const char* name;
        int from, to;
        float isHard, Xscore;
        std::vector<std::string> order;
        int hint;  // 0: none
        const char* key;
    } cases[] = {
        {"len", 1, 2, 1.1f, 1.2f, {"2 on", "1 off"}, 1, "TutFloor1"},
        {"len_1", 2, 3, 1.2f, 1.4f, {"2 off", "3 on"}, 2, "TutFloor2"},
        {"len_2", 3, 4, 1.5f, 2.0f, {"4 on", "3 off"}, 3, "TutFloor3"},
        {"xuong_1", 2, 1, 1.0f, 1.0f, {"2 off", "1 on"}, 0, nullptr},
        {"xuong_2", 3, 2, 1.1f, 1.2f, {"3 off", "2 on"}, 0, nullptr},
        {"xuong_3", 4, 3, 1.2f, 1.4f, {"4 off", "3 on"}, 0, nullptr},
    };
    // One world serves all six cases. The hint keys stored by earlier cases do no harm, because
    // each way up has a key of its own.
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandOn(c.from);
        // 9 is not a value any stair sets, so a stair that leaves these fields alone cannot pass
        // on what the case before it wrote.
        hearts->isHard = hearts->Xscore = 9;
        for (auto& hint : gm->lstTxtFloor) hint->SetActive(false);
        Press(c.name);
        RunFor(1.05);
        EXPECT_TRUE(Shown(c.to));
        EXPECT_FALSE(Shown(c.from));
        EXPECT_EQ(floors->events, c.order);
        EXPECT_FLOAT_EQ(hearts->isHard, c.isHard);
        EXPECT_FLOAT_EQ(hearts->Xscore, c.Xscore);
        // Now 6.15 s after the press, when a hint that is due has just appeared. The 8.1 s further
        // down lead past its end at 14 s.
        RunFor(5.1);
        // Stairs down have hint 0, and the first half of the condition keeps that from being taken
        // for the hint in place 0, so all four must be off.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(HintShown(i), c.hint > 0 && i == c.hint) << "hint " << i;
        RunFor(8.1);
        if (c.key) {
            EXPECT_TRUE(engine::Prefs::HasKey(c.key));
        }
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(HintShown(i));
    }
    EXPECT_FALSE(engine::Prefs::HasKey("TutFloor")) << "the clock's hint is not the stairs'";
}

TEST_F(StairsTest, TheCharacterIsPlacedOnlyFromACorridorEnd) {
    struct Case {
        float x;
        Vector3 after;
    } cases[] = {{60, {75, 0, 0}}, {50.5f, {75, 0, 0}}, {50, {50, 0, 0}}, {20, {20, 0, 0}},
                 {-20, {-20, 0, 0}}, {-50, {-50, 0, 0}}, {-60, {-75, 0, 0}}};
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Every case but the first starts with floor 2 showing, left by the case before, so floor
        // 1 has to be put back first.
        StandOn(1);
        player->transform().localPosition = {c.x, 0, 0};
        Press("len");
        // The walk belongs to the steering, which this fixture leaves out: the character stays put.
        RunFor(1.05);
        EXPECT_TRUE(Shown(2));
        // The limit itself is outside the zone: at 50 or -50 the character stays, while 50.5 is
        // already moved to 75. The side is kept, so -60 goes to -75.
        EXPECT_EQ(player->transform().position(), c.after);
    }
}

TEST_F(StairsTest, AStoredHintKeyMeansNoHint) {
    engine::Prefs::SetInt("TutFloor1", 1);
    Begin();
    Press("len");
    // A hint would be showing from 6 s to 14 s, so looking at 7 s catches one that should not be
    // there.
    RunFor(7);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(HintShown(i));
}

TEST_F(StairsTest, AHintDroppedWithTheControllersRoutinesIsNotRemembered) {
    Begin();
    Press("len");
    RunFor(6.1);
    ASSERT_TRUE(HintShown(1));
    gm->StopAllRoutines();  // what answering a continue offer does
    // This reaches 15.1 s, past the 14 s at which the hint would have gone and its key been
    // written, had the routine still been running.
    RunFor(9);
    EXPECT_TRUE(HintShown(1)) << "left showing";
    EXPECT_FALSE(engine::Prefs::HasKey("TutFloor1")) << "so it comes back in a later game";
}

TEST_F(StairsTest, TwoPressesHalfASecondApartChangeTheFloorTwice) {
    player->transform().localPosition = {60, 0, 0};
    Begin();
    Press("len");
    RunFor(0.5);
    Press("len");  // the stair still shows: the first change is half a second away
    // The presses come at 0 and 0.5 s, so their changes fall at 1 and 1.5 s. This run ends at 1.05
    // s, with only the first one done.
    RunFor(0.55);
    ASSERT_TRUE(Shown(2));
    EXPECT_EQ(floors->events, (std::vector<std::string>{"2 on", "1 off"}));
    // Disturb what the first change set, so the second one shows.
    hearts->isHard = 9;
    // The first change left the character at 75. Putting it back to 60 makes the second placement
    // visible.
    player->transform().localPosition = {60, 0, 0};
    // 1.45 s, just before the second change. The 0.1 s that follows leads just past it.
    RunFor(0.4);
    EXPECT_FLOAT_EQ(hearts->isHard, 9) << "not yet";
    RunFor(0.1);
    EXPECT_FLOAT_EQ(hearts->isHard, 1.1f) << "the second change, 0.5 s after the first";
    EXPECT_EQ(player->transform().position(), (Vector3{75, 0, 0}));
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(1));
}

TEST_F(StairsTest, WithoutAPlayerObjectTheFloorStillChanges) {
    // The player goes before Begin, so a whole frame passes without it before the press.
    engine::Destroy(player);
    Begin();
    Press("len");
    // The walk is still asked for although nobody can follow it, and the floor change does not
    // wait for anyone to arrive.
    EXPECT_TRUE(game::click::auto_);
    RunFor(1.05);
    EXPECT_TRUE(Shown(2));
    EXPECT_FLOAT_EQ(hearts->Xscore, 1.2f);
}

// ---- the "play" button ----

class PlayButtonTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        engine::Prefs::Open(dir_.path() / "prefs.sqlite3");
        // The menu holds just what the press needs: the music object and a button with the same
        // component as the stairs, told apart from them here by its name and surroundings.
        engine::SceneManager::Register(0, "menu", [] {
            GameObject* music = GameObject::Create("nhacnen");
            music->AddComponent<engine::AudioSource>();
            GameObject* play = GameObject::Create("play");
            play->AddComponent<engine::BoxCollider2D>();
            play->AddComponent<len_xuong>();
        });
        engine::SceneManager::Register(-1, "santruong", [] { GameObject::Create("santruong_root"); });
        // The load is requested and then applied by hand, so the menu's objects are there for the
        // first frame.
        engine::SceneManager::LoadScene(0);
        engine::SceneManager::ApplyPendingLoad();
        Step();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Prefs::Close();
        game::ResetGameState();
    }
    testsupport::TempDir dir_;
};

TEST_F(PlayButtonTest, OpensTheSchoolyardASecondLaterAndTakesTheMusic) {
    // A Ref turns false once its object is destroyed, so it can be tested after the scene change,
    // where a plain pointer could dangle.
    engine::Ref<GameObject> music = GameObject::Find("nhacnen");
    GameObject::Find("play")->GetComponent<len_xuong>()->OnMouseDown();
    EXPECT_TRUE(game::click::canMove) << "no walk toward a button";
    EXPECT_FALSE(game::click::auto_);
    RunFor(0.95);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "menu");
    RunFor(0.1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "santruong");
    EXPECT_TRUE(music) << "the music went along";
    // The marker object shows that the new scene's builder really ran, not only that the active
    // scene's name changed.
    EXPECT_NE(GameObject::Find("santruong_root"), nullptr);
}

// ---- in the game scene ----

class StairsSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        dir_ = std::make_unique<testsupport::TempDir>();
        engine::Prefs::Open(dir_->path() / "prefs.sqlite3");
        // With input and physics installed, the test has to go through a pointer event at a screen
        // position instead of calling the handler.
        engine::InstallInput();
        engine::InstallPhysics();
        game::RegisterScenes();
        engine::SceneManager::LoadScene(1);
        engine::SceneManager::ApplyPendingLoad();
        Step();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The systems are taken down in the reverse order of SetUp, after the fixture's base has
        // finished with the world.
        engine::UninstallPhysics();
        engine::UninstallInput();
        engine::Prefs::Close();
        dir_.reset();
        game::ResetGameState();
    }
    std::unique_ptr<testsupport::TempDir> dir_;
};

TEST_F(StairsSceneTest, APressOnTheStairTakesTheCharacterUpstairs) {
    GameObject* player = GameObject::Find("nhanvat");
    ASSERT_NE(player, nullptr);
    // Near the right end, then into the camera's stopping zone there, as a walk would bring it.
    player->transform().SetPosition({60, 0, 0});
    Step(2);
    player->transform().SetPosition({66, 0, 0});
    Step(2);
    GameObject* stair = GameObject::Find("len");
    ASSERT_NE(stair, nullptr);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    // The pointer works in screen coordinates, so the stair's place is converted only after the
    // character has moved and the frames above have run.
    const Vector3 screen = cam->WorldToScreenPoint(stair->transform().position());
    engine::Input::Queue({engine::InputEvent::Kind::PointerDown, {screen.x, screen.y}});
    Step();
    // The release is only queued here, and the first frame of the run below is the earliest to see
    // it.
    engine::Input::Queue({engine::InputEvent::Kind::PointerUp, {screen.x, screen.y}});
    // Either sign will do: the walk is still marked as under way, or the character has already
    // moved right of 66, where it was put.
    EXPECT_TRUE(game::click::auto_ || player->transform().position().x > 66) << "the walk toward the stair began";
    RunFor(1.1);
    GameObject* building = GameObject::Find("toanha");
    ASSERT_NE(building, nullptr);
    EXPECT_TRUE(building->transform().Find("2")->gameObject().activeSelf());
    EXPECT_FALSE(building->transform().Find("1")->gameObject().activeSelf());
    EXPECT_EQ(player->transform().position(), (Vector3{75, 0, 0}));
    ASSERT_TRUE(game::lentim::instance);
    EXPECT_FLOAT_EQ(game::lentim::instance->Xscore, 1.2f);
    // The new floor has its own people.
    bool walkers = false;
    // rfind with position 0 can match only at the start of the name, so this is a prefix test.
    for (engine::Transform* c : building->transform().Find("2")->children())
        walkers = walkers || c->gameObject().name.rfind("spawn_", 0) == 0;
    EXPECT_TRUE(walkers);
}

TEST_F(StairsSceneTest, EveryFloorHasItsPickUpsAtOneHeightAndACameraStopAtEachEnd) {
    GameObject* building = GameObject::Find("toanha");
    ASSERT_NE(building, nullptr);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("floor " + std::to_string(n));
        engine::Transform* floor = building->transform().Find(std::to_string(n));
        ASSERT_NE(floor, nullptr);
        std::vector<float> hearts, supers, stops;
        for (engine::Transform* c : floor->children()) {
            const GameObject& go = c->gameObject();
            const Vector3 at = c->position();
            if (go.tag == "tim" || go.tag == "suppertim") {
                (go.tag == "tim" ? hearts : supers).push_back(at.x);
                EXPECT_FLOAT_EQ(at.y, game::kCorridorY + game::kPickupHeight) << go.name;
            } else if (go.tag == "letrai_phai") {
                const auto* zone = go.GetComponent<engine::BoxCollider2D>();
                ASSERT_NE(zone, nullptr);
                // With a width of 10, a zone centred at 80 has its inner edge at 75, and one at
                // -80 has it at -75. This holds for a collider centred on its object and not
                // scaled.
                stops.push_back(at.x < 0 ? at.x + zone->size.x / 2 : at.x - zone->size.x / 2);  // its inner edge
            }
        }
        game::PickupLayout want = game::FloorPickups(n);
        // Both sides are sorted, because the order of the floor's children does not matter. The
        // sorted layout is a local copy.
        for (auto* list : {&hearts, &supers, &stops, &want.hearts, &want.superHearts}) std::sort(list->begin(), list->end());
        EXPECT_EQ(hearts, want.hearts);
        EXPECT_EQ(supers, want.superHearts);
        // Comparing whole lists also checks the number: exactly two stops, one for each end, with
        // the negative one first after sorting.
        EXPECT_EQ(stops, (std::vector<float>{-game::kCameraHoldFromX, game::kCameraHoldFromX}));
    }
    EXPECT_FALSE(game::FloorPickups(1).superHearts.empty()) << "floor 1 keeps its super heart";
}

}  // namespace
