/*
 * Checks how scenes replace one another. SetUp registers three builders and puts the menu in
 * place; the tests then ask for another scene and run a frame, because LoadScene only notes the
 * request and the switch comes after the frame. The roots that the builders create show which
 * scene is standing.
 */
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

class SceneTest : public EngineTest {
protected:
    int builtMenu = 0, builtGame = 0;
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::Register(0, "menu", [this] { ++builtMenu; GameObject::Create("menuRoot"); });
        SceneManager::Register(1, "game", [this] { ++builtGame; GameObject::Create("gameRoot"); });
        // Loaded by name in these tests; the active scene then reports the build index -1.
        SceneManager::Register(-1, "yard", [] { GameObject::Create("yardRoot"); });
        SceneManager::LoadScene(0);
        // Carries out the load at once, without a frame, so each test starts with the menu built.
        SceneManager::ApplyPendingLoad();
    }
};

TEST_F(SceneTest, LoadTakesEffectAfterTheFrame) {
    struct Loader : Behaviour {
        bool sawOld = false;
        void Update() override {
            SceneManager::LoadScene(1);
            sawOld = GameObject::Find("menuRoot") != nullptr && SceneManager::GetActiveScene().buildIndex == 0;
        }
    };
    // A Ref turns false once its object is destroyed, where a raw pointer would dangle.
    Ref<Loader> loader(GameObject::Find("menuRoot")->AddComponent<Loader>());
    Step();
    EXPECT_FALSE(loader);  // destroyed with the old scene
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "game");
    EXPECT_EQ(GameObject::Find("menuRoot"), nullptr);
    EXPECT_NE(GameObject::Find("gameRoot"), nullptr);
}

TEST_F(SceneTest, DontDestroyOnLoadKeepsRootAndChildren) {
    auto* keeper = GameObject::Create("services");
    // The child is not marked itself; it survives because its root does.
    GameObject::Create("child", &keeper->transform());
    DontDestroyOnLoad(keeper);
    SceneManager::LoadScene("yard");
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "yard");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, -1);
    EXPECT_NE(GameObject::Find("services"), nullptr);
    EXPECT_NE(GameObject::Find("child"), nullptr);
    EXPECT_NE(GameObject::Find("yardRoot"), nullptr);
    SceneManager::LoadScene(1);
    Step();
    EXPECT_NE(GameObject::Find("services"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
    SceneManager::LoadScene(7);
    SceneManager::LoadScene("nowhere");
    Step();
    // A refused request leaves the menu active.
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_EQ(LogCount("no scene with build index 7"), 1);
    EXPECT_EQ(LogCount("no scene named nowhere"), 1);
}

TEST_F(SceneTest, ReloadBuildsAFreshCopy) {
    SceneManager::LoadScene(0);
    Step();
    // Once in SetUp and once for the reload.
    EXPECT_EQ(builtMenu, 2);
    // Only the new menuRoot is left; the old one went with its scene.
    EXPECT_EQ(World::Roots(World::activeScene()).size(), 1u);
}

}  // namespace
