#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "game/core/GameManager.h"
#include "game/frontend/BackToMenu.h"
#include "game/frontend/GameMenu.h"
#include "game/core/len_xuong.h"
#include "tests/game/MenuTestScene.h"

using engine::GameObject;

namespace {

class MusicTest : public menutest::FrontendTest {
protected:
    static engine::AudioSource* Music() {
        GameObject* music = GameObject::Find("nhacnen");
        return music ? music->GetComponent<engine::AudioSource>() : nullptr;
    }
    static size_t MusicObjects() { return All("nhacnen").size(); }
};

// The menu's music plays on into the game; home destroys it and the menu starts its own, so
// there is only ever one.
TEST_F(MusicTest, OneMusicObjectAfterMenuGameHomeGame) {
    engine::Prefs::SetInt("Tutorial", 1);
    Open(0);
    ASSERT_EQ(MusicObjects(), 1u);
    engine::Ref<GameObject> first = GameObject::Find("nhacnen");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Click("btnPlay"));
        ASSERT_TRUE(Click("btnNormal"));
        Step();  // the game's first frame
        ASSERT_EQ(Scene(), 1);
        EXPECT_EQ(MusicObjects(), 1u);
        ASSERT_NE(Music(), nullptr);
        EXPECT_TRUE(Music()->isPlaying());
        ASSERT_TRUE(game::GameManager::instance) << "scene 1 has its controller";
        game::GameManager::instance->Home();
        Step();
        ASSERT_EQ(Scene(), 0);
        EXPECT_EQ(MusicObjects(), 1u);
        ASSERT_NE(Music(), nullptr);
        EXPECT_TRUE(Music()->isPlaying());
    }
    EXPECT_FALSE(first) << "the first menu's music went when the game went home";
}

// The gate to the schoolyard takes the music along and the yard's way home leaves one behind.
TEST_F(MusicTest, TheSchoolyardTakesTheMusicAlongAndGivesItBack) {
    Open(0);
    engine::Ref<GameObject> menuMusic = GameObject::Find("nhacnen");
    GameObject* gate = GameObject::Find("play");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(gate->GetComponent<game::len_xuong>(), nullptr);
    ASSERT_TRUE(Tap(gate));
    RunFor(1.1);
    ASSERT_EQ(SceneName(), "santruong");
    EXPECT_TRUE(menuMusic);
    EXPECT_EQ(MusicObjects(), 1u);
    ASSERT_TRUE(Click("btnHome"));
    ASSERT_EQ(Scene(), 0);
    EXPECT_FALSE(menuMusic);
    EXPECT_EQ(MusicObjects(), 1u);
    EXPECT_TRUE(Music()->isPlaying());
}

// Opened on their own (a run started on them), the tutorial and the yard bring the menu's tune.
TEST_F(MusicTest, ScenesOpenedOnTheirOwnHaveMusic) {
    for (const std::string scene : {"tutorial", "santruong"}) {
        SCOPED_TRACE(scene);
        Open(scene);
        EXPECT_EQ(MusicObjects(), 1u);
        ASSERT_NE(Music(), nullptr);
        EXPECT_TRUE(Music()->isPlaying());
        engine::World::Reset();
    }
}

}  // namespace
