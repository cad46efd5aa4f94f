// The drawn screens: with the art loaded the dialogs, boards, end screen, menu, tutorial and
// schoolyard show their sprites; every button pops and clicks; the clips sit at balanced levels
// under the listener's volume; and without the art every scene still builds on its placeholders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/base/Settings.h"
#include "engine/render/SpriteRenderer.h"
#include "game/frontend/chaynhac_button.h"
#include "game/frontend/hieuung_button.h"
#include "game/art/Art.h"
#include "game/art/Sounds.h"
#include "support/ArtSwitch.h"
#include "tests/game/MenuTestScene.h"

namespace {

using engine::GameObject;
using game::SoundId;
namespace sprites = game::sprites;

// Opens the real scenes with the art on or off through art_, and looks at the finished objects.
// Settings and the listener's volume belong to the whole process, and some tests here leave the
// volume at 0, so both are put back before and after each test.
class ScreenArtTest : public menutest::FrontendTest {
protected:
    testsupport::ArtSwitch art_;

    void SetUp() override {
        FrontendTest::SetUp();
        engine::Settings::Clear();
        engine::AudioListener::volume = 1;
    }
    void TearDown() override {
        // The world is emptied before the settings and the volume change, so no object of the last
        // scene is left to react to them.
        engine::World::Reset();
        engine::Settings::Clear();
        engine::AudioListener::volume = 1;
        FrontendTest::TearDown();
    }
    // Tries the SpriteRenderer first and falls through to the Image when there is none or it holds
    // no sprite. A missing object and an object without a sprite give different words, so a failed
    // comparison says which it was and a null pointer is harmless.
    static std::string SpriteOn(GameObject* go) {
        if (!go) return "<missing>";
        if (auto* r = go->GetComponent<engine::SpriteRenderer>(); r && r->sprite) return r->sprite->name;
        if (auto* i = go->GetComponent<engine::Image>(); i && i->sprite) return i->sprite->name;
        return "<none>";
    }
    // Visits each parent before its children, starting from the loaded roots and leaving out the
    // debug overlays. The inner function is a std::function because it has to call itself by name.
    static void Walk(const std::function<void(GameObject&)>& visit) {
        std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
            visit(t.gameObject());
            for (engine::Transform* c : t.children()) walk(*c);
        };
        for (GameObject* root : engine::World::LoadedRoots())
            if (root->name != "DebugOverlays") walk(root->transform());
    }
};

// A path of object names from a root downwards, and the name of the sprite expected there.
struct Piece {
    const char* path;
    const char* sprite;
};

TEST_F(ScreenArtTest, EveryScreenShowsItsDrawnPieces) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    // A negative index means the scene is opened by its name; for the others the name only labels
    // failures.
    struct Scene {
        std::string name;
        int index;
        std::vector<Piece> pieces;
    };
    const std::vector<Scene> scenes = {
        {"game", 1,
         {{"Main Camera/btnPause", sprites::kButtonPause},
          {"Main Camera/Dialog_Pause/bang", sprites::kPanel},
          {"Main Camera/Dialog_Pause/dau", sprites::kPanelHeader},
          {"Main Camera/Dialog_Pause/btnResume", sprites::kButtonGreen},
          {"Main Camera/Dialog_Pause/btnResume/icon", sprites::kButtonResume},
          {"Main Camera/Dialog_Pause/btnHome/icon", sprites::kButtonHome},
          {"Main Camera/GameOver", sprites::kBannerGameOver},
          {"Main Camera/Victory", sprites::kBannerVictory},
          {"Main Camera/Victory/phao_trai", sprites::kFireworkBurst},
          {"Main Camera/EffFireWork/phao_1", sprites::kFireworkBurst},
          {"Main Camera/EffFireWork/phao_1/tia_1", sprites::kFireworkSpark},
          {"Main Camera/cheman/replay", sprites::kButtonGreen},
          {"Main Camera/cheman/replay/icon", sprites::kButtonReplay},
          {"Main Camera/phai/mui_ten", sprites::kSignBoard},
          {"Main Camera/trai", sprites::kGlow},
          {"continueBoard/bang", sprites::kPanel},
          {"continueBoard/bang/countdown", sprites::kCountdownRing},
          {"continueBoard/bang/btnContinue", sprites::kButtonGreen},
          {"continueBoard/bang/btnContinue/icon", sprites::kButtonVideo},
          {"enternameBoard/bang", sprites::kPanelWide},
          {"enternameBoard/InputField", sprites::kInputField},
          {"enternameBoard/bang/btnOK", sprites::kButtonOk},
          {"Canvas/txtShareReplay/ketqua", sprites::kPanel},
          {"Canvas/txtShareReplay/ketqua/huy_hieu", sprites::kRankBadge},
          {"Canvas/txtShareReplay/bangxephang/khung/lstRank/row_1", sprites::kBoardRow},
          {"Canvas/txtShareReplay/bangxephang/khung/lstRank/row_10", sprites::kBoardRow},
          {"Canvas/txtShareReplay/share/icon", sprites::kButtonShare},
          {"Canvas/txtShareReplay/home", sprites::kButtonOrange}}},
        {"menu", 0,
         {{"Canvas/btnPlay/face", sprites::kButtonPink},
          {"Canvas/btnTutorial/face", sprites::kButtonBlue},
          {"Canvas/btnMoreGame/face", sprites::kButtonOrange},
          {"Canvas/btnMute", sprites::kButtonSound},
          {"Canvas/modeGame/card/btnClose/face", sprites::kButtonClose}}},
        {"tutorial", 2, {{"Main Camera/btnLetGo", sprites::kButtonPink}, {"Canvas/btnSound", sprites::kButtonSound}}},
        {"santruong", -1,
         {{"Canvas/btnHome/face", sprites::kButtonPink},
          {"Canvas/btnHome/icon", sprites::kButtonHome},
          {"Canvas/btnSound", sprites::kButtonSound}}},
    };
    for (const Scene& scene : scenes) {
        if (scene.index >= 0) Open(scene.index);
        else Open(scene.name);
        // At may find nothing. SpriteOn then answers "<missing>", so one lost piece fails alone
        // and the rest are still checked.
        for (const Piece& p : scene.pieces) EXPECT_EQ(SpriteOn(At(p.path)), p.sprite) << scene.name << ": " << p.path;
    }
    // The tutorial's hand is the drawn one, its drawn outline off.
    Open(2);
    GameObject* hand = Named("ngon_tay");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(SpriteOn(hand), sprites::kHandPointer);
}

// A press changes the listener's volume, and the picture on the button follows it. The first press
// must give volume 0 and the mute picture, the second the sound picture again. A frame is stepped
// before each look at the button.
TEST_F(ScreenArtTest, TheSoundButtonsShowTheListenersState) {
    if (!art_.On()) GTEST_SKIP() << "this build has no art folder";
    Open(0);
    GameObject* mute = At("Canvas/btnMute");
    ASSERT_TRUE(Click("btnMute"));
    Step();
    EXPECT_EQ(engine::AudioListener::volume, 0.f);
    EXPECT_EQ(SpriteOn(mute), sprites::kButtonMute);
    EXPECT_FLOAT_EQ(mute->GetComponent<engine::Image>()->color.a, 0.5f) << "the toggle's own dimming stays";
    ASSERT_TRUE(Click("btnMute"));
    Step();
    EXPECT_EQ(SpriteOn(mute), sprites::kButtonSound);
}

// Sprite buttons: pop and click through "nutnhac"; UI buttons: the click plays and the rect pops.
TEST_F(ScreenArtTest, EveryButtonPopsAndClicks) {
    // Clips are compared as handles, not by their samples, so the checks rely on SoundClip giving
    // the same clip on each call.
    const auto click = game::SoundClip(SoundId::ButtonClick);
    for (int index : {0, 1, 2, -1}) {
        if (index >= 0) Open(index);
        else Open("santruong");
        const std::string scene = SceneName();
        // Which sound "nutnhac" is: the click, except in the yard where it is the bell.
        GameObject* nutnhac = GameObject::Find(game::chaynhac_button::kSoundObject);
        ASSERT_NE(nutnhac, nullptr) << scene;
        EXPECT_EQ(nutnhac->GetComponent<engine::AudioSource>()->clip,
                  game::SoundClip(index == -1 ? SoundId::SchoolBell : SoundId::ButtonClick))
            << scene;

        int uiButtons = 0;
        // The buttons are collected first and pressed afterwards, because RunFor lets whole frames
        // pass, which should not happen in the middle of a walk over the hierarchy.
        std::vector<GameObject*> buttons;
        Walk([&](GameObject& go) {
            if (go.GetComponent<engine::Button>()) buttons.push_back(&go);
        });
        for (GameObject* go : buttons) {
            auto* button = go->GetComponent<engine::Button>();
            // Calling front() on an empty list is undefined, so a button without listeners has to
            // stop the test here.
            ASSERT_FALSE(button->onClick.empty()) << scene << ": " << go->name;
            // Only the first listener, the feel: the others would leave the scene.
            const engine::Vector3 rest = go->transform().localScale;
            engine::AudioSource* heard = nullptr;
            // A click still sounding from the button before would be taken for this one's, so
            // everything is silenced first.
            for (engine::AudioSource* s : engine::AudioSource::all()) s->Stop();
            // The listener is called directly and no frame passes before the checks, so both the
            // sound and the first shrink of the scale must happen inside the call itself.
            button->onClick.front()();
            for (engine::AudioSource* s : engine::AudioSource::all())
                if (s->isPlaying() && s->clip == click) heard = s;
            EXPECT_NE(heard, nullptr) << scene << ": " << go->name << " clicks";
            EXPECT_LT(go->transform().localScale.x, rest.x) << scene << ": " << go->name << " pops";
            // Gives the pop time to spring back, which also means that the next button is measured
            // from a world at rest.
            RunFor(0.4);
            EXPECT_NEAR(go->transform().localScale.x, rest.x, 1e-3f) << scene << ": " << go->name << " settles";
            ++uiButtons;
        }
        // Without this, a scene that lost all its buttons would pass, as the loop would check
        // nothing.
        EXPECT_GT(uiButtons, 0) << scene;

        // The sprite buttons of the scene.
        for (const char* name : {"play", "btnPause", "btnResume", "btnReplay", "btnHome", "replay", "btnLetGo", "chuong", "loa"}) {
            // A name that the scene does not have gives an empty list and is passed over, so one
            // list of names serves all four scenes.
            for (GameObject* go : All(name)) {
                if (!go->GetComponent<engine::Collider2D>()) continue;  // the UI button of the same name
                EXPECT_NE(go->GetComponent<game::hieuung_button>(), nullptr) << scene << ": " << name << " pops";
                // The "loa" object must pop, but it is not required to carry the sound component.
                if (std::string(name) != "loa") {
                    EXPECT_NE(go->GetComponent<game::chaynhac_button>(), nullptr) << scene << ": " << name << " sounds";
                }
            }
        }
    }
    // A press on the game's pause button is heard.
    Open(1);
    auto* source = GameObject::Find("nutnhac")->GetComponent<engine::AudioSource>();
    // This goes the whole way from a tap to a playing source, where the loop above only looks for
    // the components on the sprite buttons.
    ASSERT_TRUE(Tap(GameObject::Find("btnPause")));
    EXPECT_TRUE(source->isPlaying());
}

// Root mean square of the samples: {0.6, -0.8} sums to 1.0, halves to 0.5 and gives about 0.71.
// The sum is kept in double so that small squares are not lost in a long clip. An empty list gives
// 0 instead of dividing by zero.
float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

TEST_F(ScreenArtTest, TheScreensClipsAreBalancedAndTheMenuMusicIsAShortLoop) {
    // The end screen's and the yard's sounds: peaks within a narrow band, and loudness (RMS) within
    // a factor of three of each other, so none jumps out over the rest.
    const SoundId set[] = {SoundId::Victory, SoundId::GameOver, SoundId::Fireworks, SoundId::SchoolBell,
                           SoundId::HeartPickup, SoundId::CharmWin};
    // The starting values lie outside what a clip can give: with a peak of at most 0.7 its RMS is
    // at most 0.7 too, so the first clip replaces the low mark.
    float lowRms = 1, highRms = 0;
    for (SoundId id : set) {
        const auto& s = game::SoundClip(id)->samples;
        const float peak = engine::Synth::Peak(s);
        EXPECT_GE(peak, 0.45f) << game::InfoOf(id).name;
        EXPECT_LE(peak, 0.7f) << game::InfoOf(id).name;
        lowRms = std::min(lowRms, Rms(s));
        highRms = std::max(highRms, Rms(s));
    }
    // With a quietest clip of RMS 0.1, the loudest must stay below 0.3.
    EXPECT_LT(highRms, 3 * lowRms);
    // The click sits under all of them.
    EXPECT_LT(engine::Synth::Peak(game::SoundClip(SoundId::ButtonClick)->samples), 0.45f);

    const auto music = game::SoundClip(SoundId::MenuMusic);
    EXPECT_TRUE(game::InfoOf(SoundId::MenuMusic).loops);
    EXPECT_LE(music->length(), 40.f) << "a short loop";
    // A melody moves: the loudness of its half-second windows varies, unlike a drone.
    std::vector<float> windows;
    // At 44100 samples a second a window is 22050 samples.
    const std::size_t w = static_cast<std::size_t>(music->sampleRate / 2);
    // Only whole windows count. A shorter rest at the end is dropped: 50000 samples with windows
    // of 22050 give two.
    for (std::size_t i = 0; i + w <= music->samples.size(); i += w)
        windows.push_back(Rms({music->samples.begin() + static_cast<long>(i), music->samples.begin() + static_cast<long>(i + w)}));
    // At least nine windows, so four and a half seconds of music, before the spread between them
    // means anything.
    ASSERT_GT(windows.size(), 8u);
    const auto [lo, hi] = std::minmax_element(windows.begin(), windows.end());
    // If the quietest window has RMS 0.1, the loudest must be above 0.12.
    EXPECT_GT(*hi, *lo * 1.2f);

    // The menu plays it on a loop, under the listener's volume and mute.
    Open(0);
    auto* source = GameObject::Find("nhacnen")->GetComponent<engine::AudioSource>();
    EXPECT_EQ(source->clip, music);
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->isPlaying());
    // Room for 4096 frames of two channels each.
    std::vector<float> out(4096 * 2);
    RunFor(1);
    engine::Mixer::Mix(out.data(), 4096, engine::Synth::kSampleRate);
    EXPECT_GT(engine::Synth::Peak(out), 0.01f);
    // The volume has to take effect in the very next Mix, with no frame stepped between. The
    // buffer still holds the music from before, so a peak of exactly 0 also shows that Mix
    // overwrites it with silence.
    engine::AudioListener::volume = 0;
    engine::Mixer::Mix(out.data(), 4096, engine::Synth::kSampleRate);
    EXPECT_EQ(engine::Synth::Peak(out), 0.f);
}

TEST_F(ScreenArtTest, WithoutTheArtEveryScreenKeepsItsPlaceholders) {
    // Switched off before a scene is opened, so that each scene is built without the art from the
    // start.
    art_.Off();
    for (int index : {0, 1, 2, -1}) {
        if (index >= 0) Open(index);
        else Open("santruong");
        const std::string scene = SceneName();
        // No piece shows an atlas sprite: each one kept its plain look.
        const auto& names = game::ArtSpriteNames();
        // Goes by name, and a missing sprite counts as not drawn. A star or crown therefore passes
        // here whether it is the plain or the drawn one.
        auto drawn = [&](const std::shared_ptr<engine::Sprite>& sprite) {
            // The plain star and crown shapes share their names with the drawn ones.
            return sprite && sprite->name != sprites::kStar && sprite->name != sprites::kCrown &&
                   std::find(names.begin(), names.end(), sprite->name) != names.end();
        };
        // Looks at each renderer and image on an object, where SpriteOn would stop at the first
        // one with a sprite.
        Walk([&](GameObject& go) {
            for (auto* r : go.GetComponents<engine::SpriteRenderer>()) EXPECT_FALSE(drawn(r->sprite)) << scene << ": " << go.name;
            for (auto* i : go.GetComponents<engine::Image>()) EXPECT_FALSE(drawn(i->sprite)) << scene << ": " << go.name;
        });
        EXPECT_NE(GameObject::Find("nutnhac"), nullptr) << scene;
    }
    Open(1);
    // The plain pause button keeps its drawn bars, the board rows their numbered text.
    EXPECT_TRUE(At("Main Camera/btnPause/vach_1")->activeSelf());
    // With the art on, the first test finds a header at this same path; without it, the object
    // must not exist at all, not merely be hidden. The continue button's icon below follows the
    // same rule.
    EXPECT_EQ(At("Main Camera/Dialog_Pause/dau"), nullptr);
    EXPECT_EQ(At("Canvas/txtShareReplay/bangxephang/khung/lstRank/row_1/txtNo")->GetComponent<engine::Text>()->text, "1.");
    EXPECT_EQ(SpriteOn(At("Main Camera/GameOver")), "round") << "the plain rounded ribbon";
    EXPECT_EQ(At("continueBoard/bang/btnContinue/icon"), nullptr);
    // activeSelf is the object's own flag, so the check holds even while the board around it is
    // hidden.
    EXPECT_TRUE(At("enternameBoard/bang/btnOK/Text")->activeSelf()) << "the OK button keeps its word";
}

}  // namespace
