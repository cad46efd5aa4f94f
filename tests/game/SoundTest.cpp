#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/render/SpriteRenderer.h"
#include "game/frontend/btn_sound.h"
#include "game/frontend/chaynhac_button.h"
#include "game/frontend/dont_destroy.h"
#include "game/frontend/dungnhac.h"
#include "tests/game/MenuTestScene.h"

using engine::GameObject;

namespace {

class SoundTest : public menutest::FrontendTest {
protected:
    // An in-game sound button on a canvas, after its first frame.
    game::btn_sound* SoundButton() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        GameObject* button = GameObject::Create("btnSound", &canvas->transform());
        button->AddComponent<engine::RectTransform>();
        image = button->AddComponent<engine::Image>();
        auto* sound = button->AddComponent<game::btn_sound>();
        Step();
        return sound;
    }
    engine::Image* image = nullptr;
};

TEST_F(SoundTest, TheSoundButtonTogglesAndRemembers) {
    struct Case {
        int stored;  // -1: no key
        float alphaAtStart, volumeAtStart;
        int countAtStart;
    };
    for (const Case& c : {Case{-1, 1, 1, 0}, Case{0, 1, 1, 0}, Case{1, 0.5f, 0, 1}}) {
        SCOPED_TRACE(c.stored);
        engine::World::Reset();
        engine::Prefs::DeleteAll();
        if (c.stored >= 0) engine::Prefs::SetInt("Mute", c.stored);
        engine::AudioListener::volume = 1;
        game::btn_sound* sound = SoundButton();
        EXPECT_FLOAT_EQ(image->color.a, c.alphaAtStart);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume, c.volumeAtStart);
        EXPECT_EQ(sound->count, c.countAtStart);
        for (int press = 0; press < 3; ++press) {
            sound->SetSound();
            const bool muted = (c.countAtStart + press + 1) % 2 != 0;
            EXPECT_FLOAT_EQ(image->color.a, muted ? 0.5f : 1.f);
            EXPECT_FLOAT_EQ(engine::AudioListener::volume, muted ? 0.f : 1.f);
            EXPECT_EQ(engine::Prefs::GetInt("Mute", -1), muted ? 1 : 0);
        }
    }
}

// A volume turned down elsewhere stays as it is when the stored state is "sound on".
TEST_F(SoundTest, AButtonFindingSoundOnLeavesTheVolumeAlone) {
    engine::Prefs::SetInt("Mute", 0);
    engine::AudioListener::volume = 0.3f;
    SoundButton();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.3f);
}

// Muting in one scene shows on the next: the yard's toggle mutes, the menu opens dimmed and
// silent, and unmuting there gives the yard its sound back.
TEST_F(SoundTest, MuteInTheYardOpensTheMenuMuted) {
    Open("santruong");
    ASSERT_TRUE(Click("btnSound"));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0);
    ASSERT_TRUE(Click("btnHome"));
    Step();  // the menu's first frame
    ASSERT_EQ(Scene(), 0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0);
    EXPECT_FLOAT_EQ(GameObject::Find("btnMute")->GetComponent<engine::Image>()->color.a, 0.5f);
    ASSERT_TRUE(Click("btnMute"));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 1);
    Open("santruong");
    auto* sound = GameObject::Find("btnSound");
    EXPECT_FLOAT_EQ(sound->GetComponent<engine::Image>()->color.a, 1);
    EXPECT_EQ(sound->GetComponent<game::btn_sound>()->count, 0);
}

// On a desktop the M key is the sound button: the same counter, image and stored state.
TEST_F(SoundTest, TheMKeyPressesTheSoundButtonOfTheScene) {
    for (const std::string scene : {"menu", "santruong", "tutorial"}) {
        SCOPED_TRACE(scene);
        engine::Prefs::DeleteAll();
        engine::AudioListener::volume = 1;
        Open(scene);
        for (bool muted : {true, false}) {
            engine::Input::Queue({engine::InputEvent::Kind::KeyDown, {}, engine::KeyCode::M});
            Step();
            engine::Input::Queue({engine::InputEvent::Kind::KeyUp, {}, engine::KeyCode::M});
            Step();
            EXPECT_FLOAT_EQ(engine::AudioListener::volume, muted ? 0.f : 1.f);
            EXPECT_EQ(engine::Prefs::GetInt("Mute", -1), muted ? 1 : 0);
        }
        engine::World::Reset();
    }
}

TEST_F(SoundTest, TheBellRingsAndTheLoudspeakerStopsTheMusic) {
    Open("santruong");
    GameObject* bell = GameObject::Find("chuong");
    GameObject* speaker = GameObject::Find("loa");
    ASSERT_TRUE(bell && speaker);
    ASSERT_NE(bell->GetComponent<game::chaynhac_button>(), nullptr);
    ASSERT_NE(speaker->GetComponent<game::dungnhac>(), nullptr);
    auto* ring = GameObject::Find("nutnhac")->GetComponent<engine::AudioSource>();
    auto* music = GameObject::Find("nhacnen")->GetComponent<engine::AudioSource>();
    EXPECT_FALSE(ring->isPlaying());
    ASSERT_TRUE(Tap(bell));
    EXPECT_TRUE(ring->isPlaying());
    ASSERT_TRUE(music->isPlaying());
    ASSERT_TRUE(Tap(speaker));
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(music->isPaused()) << "paused, not stopped: the game plays it on from there";
    RunFor(1);
    EXPECT_FALSE(music->isPlaying()) << "nothing here resumes it";
}

// The crown's refit request is never raised by the game; raised, it is served once and cleared.
TEST_F(SoundTest, TheCrownWaitsForARequestAndClearsIt) {
    Open("santruong");
    GameObject* crown = GameObject::Find("crown");
    ASSERT_NE(crown, nullptr);
    auto* component = crown->GetComponent<game::dont_destroy>();
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->crown_dau == crown);
    auto* sprite = crown->GetComponent<engine::SpriteRenderer>();
    const float alpha = sprite->color.a;
    RunFor(1);
    EXPECT_FALSE(game::dont_destroy::kt);
    EXPECT_FLOAT_EQ(sprite->color.a, alpha);
    game::dont_destroy::kt = true;  // in "santruong", a refit fades the crown out
    Step(3);
    EXPECT_FALSE(game::dont_destroy::kt);
    EXPECT_FLOAT_EQ(sprite->color.a, 0);
}

}  // namespace
