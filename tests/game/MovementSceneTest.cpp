/*
 * Builds scene 1 through the real scene manager and checks the finished object tree: how its
 * scripts are wired to each other, what the first frame leaves on screen, and where a held press
 * finally stops the character. The fixture resets the game's statics, installs input and physics,
 * loads the scene and runs one frame, so a test starts from a scene already in play. Root and At
 * then reach objects by name, and the scripts found on them are compared by pointer or name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/services/Ads.h"
#include "engine/ui/UI.h"
#include "game/core/GameState.h"
#include "game/core/MoreTime.h"
#include "game/core/TimePlay.h"
#include "game/core/camera.h"
#include "game/core/camera_dichuyen.h"
#include "game/core/click.h"
#include "game/core/load_diem.h"
#include "game/core/load_nhanvat.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/Scenes.h"
#include "support/Fixture.h"

using engine::GameObject;

namespace {

// Scene 1 as the game builds it.
class GameSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The game keeps its state in statics such as click::canMove, which outlive a test, so it
        // is reset both before the scene is built and in TearDown.
        game::ResetGameState();
        engine::MobileAds::Reset();
        engine::InstallInput();
        engine::InstallPhysics();
        game::RegisterScenes();
        engine::SceneManager::LoadScene(1);
        // LoadScene only asks for the load; this carries it out at once, so the Step below is
        // already a frame of scene 1.
        engine::SceneManager::ApplyPendingLoad();
        Step();
    }
    void TearDown() override {
        // The base teardown goes first, while physics and input are still installed.
        EngineTest::TearDown();
        engine::UninstallPhysics();
        engine::UninstallInput();
        engine::MobileAds::Reset();
        game::ResetGameState();
    }

    static GameObject* Root(const std::string& name) {
        // Looks at root objects only and takes the first match; a child with that name is not
        // found.
        for (GameObject* go : engine::World::LoadedRoots())
            if (go->name == name) return go;
        return nullptr;
    }
    static GameObject* At(const std::string& root, const std::string& path) {
        GameObject* r = Root(root);
        if (!r) return nullptr;
        // The path is relative to the root. A missing root and a missing child both give null.
        engine::Transform* t = r->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
};

TEST_F(GameSceneTest, ThePlayerObjectHasItsNamedPartsAndStates) {
    GameObject* player = GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name, "nhanvat");
    EXPECT_NE(player->GetComponent<game::load_nhanvat>(), nullptr);
    EXPECT_EQ(player->transform().position().y, game::kCorridorY);

    GameObject* nv = At("nhanvat", "nv");
    ASSERT_NE(nv, nullptr);
    EXPECT_EQ(nv->tag, "nv");
    EXPECT_NE(nv->GetComponent<engine::BoxCollider2D>(), nullptr);
    auto* anim = nv->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    for (const char* s : {"dungyen", "dicham", "dinhanh", "chay", "vacham_thua", "di_gameover"})
        EXPECT_TRUE(anim->HasState(s)) << s;
    EXPECT_EQ(anim->currentState(), "dungyen");

    GameObject* box = At("nhanvat", "box");
    ASSERT_NE(box, nullptr);
    auto* steering = box->GetComponent<game::click>();
    ASSERT_NE(steering, nullptr);
    // Compares pointers, not names: the box must steer this very body and this very player.
    EXPECT_EQ(steering->nv.get(), nv);
    EXPECT_EQ(steering->Player.get(), player);
}

TEST_F(GameSceneTest, TheCameraFollowsThePlayerAndCarriesTheClock) {
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->orthographicSize, 10);
    EXPECT_EQ(cam->transform().position().z, -10);
    auto* follow = cam->gameObject().GetComponent<game::camera>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->nhanvat->name, "nhanvat");
    EXPECT_EQ(follow->diemTim->name, "diemTim");
    EXPECT_EQ(cam->gameObject().GetComponent<game::camera_dichuyen>()->nhanvat->name, "nhanvat");

    auto* clock = game::TimePlay::instance.get();
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(clock->clockWise);
    EXPECT_EQ(clock->clockWise->name, "clockWise");
    ASSERT_TRUE(clock->btnVideo);
    EXPECT_EQ(clock->btnVideo->name, "btnVideo");
    EXPECT_FALSE(clock->btnVideo->activeSelf()) << "hidden at start";
    EXPECT_NE(clock->btnVideo->GetComponent<engine::BoxCollider2D>(), nullptr);
    // The button must point back to the same clock that the static instance gives out.
    EXPECT_EQ(clock->btnVideo->GetComponent<game::MoreTime>()->timePlay.get(), clock);
    // Its whole button lies in the band where presses do not steer.
    clock->btnVideo->SetActive(true);
    // bounds().y is the bottom edge, so this one comparison covers the button's full height.
    EXPECT_GE(clock->btnVideo->GetComponent<engine::BoxCollider2D>()->bounds().y, game::click::kTopBandY);
}

TEST_F(GameSceneTest, TheScoreLabelsAreTextsOnTheCanvas) {
    auto* score = game::load_diem::instance.get();
    ASSERT_NE(score, nullptr);
    ASSERT_TRUE(score->txtScore);
    ASSERT_TRUE(score->txtBestScore);
    EXPECT_EQ(score->txtScore->gameObject().name, "txtScore");
    EXPECT_EQ(score->txtBestScore->gameObject().name, "txtBestScore");
    EXPECT_NE(score->txtScore->gameObject().transform().root()->gameObject().GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(score->txtScore->text, "0");
}

TEST_F(GameSceneTest, HoldingTowardTheEndStopsTheCharacterThere) {
    // The right edge of the screen: always ahead of the character, as the camera follows it.
    engine::Input::Queue({engine::InputEvent::Kind::PointerDown,
                          {static_cast<float>(engine::Screen::width) - 1, engine::Screen::height / 2.f}});
    // The press is not released. Since the camera keeps up, the pointer stays equally far ahead
    // and the walk does not slow down as it would toward a fixed point.
    RunFor(8);
    GameObject* player = GameObject::FindWithTag("Player");
    EXPECT_GE(player->transform().position().x, game::kCorridorMaxX);
    // The end is noticed only once a frame has crossed it. Half a unit allows for one frame's step
    // at speeds up to 30 units a second.
    EXPECT_LT(player->transform().position().x, game::kCorridorMaxX + 0.5f);
    EXPECT_FALSE(game::click::canMove);
    EXPECT_EQ(At("nhanvat", "nv")->GetComponent<engine::Animator>()->currentState(), "dungyen");
}

}  // namespace
