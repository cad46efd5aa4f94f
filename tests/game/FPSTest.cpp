/*
 * Checks a frame-rate counter and an on-screen frame-time readout by running frames of chosen
 * length rather than waiting on a real clock. The fixture saves the global settings, screen size
 * and target rate, puts known values in their place and restores them afterwards. Tests add a
 * component to a fresh object, run frames, then read the component itself or the list of labels
 * handed to the GUI. Key presses travel through the input queue, so input has to be installed
 * before a test sends one.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/base/Settings.h"
#include "engine/frame/Application.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"
#include "game/core/GameState.h"
#include "game/ui/FPSDisplay.h"
#include "support/Fixture.h"

using engine::GameObject;
using game::FPSComponent;
using game::FPSDisplay;

namespace {

class FPSTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        // The globals are copied before anything below overwrites them; a later copy would make
        // TearDown restore the test's own values.
        savedSettings_ = engine::Settings::All();
        savedRate_ = engine::Application::targetFrameRate;
        saved_ = {engine::Screen::width, engine::Screen::height};
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        engine::Application::targetFrameRate = -1;
        engine::InstallInput();
        engine::GUI::Clear();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::UninstallInput();
        engine::Input::Reset();
        engine::Time::timeScale = 1;
        engine::Application::targetFrameRate = savedRate_;
        engine::Screen::width = saved_.first;
        engine::Screen::height = saved_.second;
        // Clearing first drops keys that a test added. Setting the saved pairs alone would leave
        // those keys behind for the next test.
        engine::Settings::Clear();
        for (auto& [k, v] : savedSettings_) engine::Settings::Set(k, v);
        engine::GUI::Clear();
        game::ResetGameState();
    }
    // Spreads the press and the release over two frames, so a caller's following Step is already
    // the third frame.
    static void Key(engine::KeyCode key) {
        engine::InputEvent down{engine::InputEvent::Kind::KeyDown};
        down.key = key;
        engine::Input::Queue(down);
        Step();
        engine::InputEvent up{engine::InputEvent::Kind::KeyUp};
        up.key = key;
        engine::Input::Queue(up);
        Step();
    }
    // Counts the labels held now: a readout that has been up for several frames still gives 1, not
    // one per frame.
    static int Labels() { return static_cast<int>(engine::GUI::Items().size()); }

private:
    std::map<std::string, std::string> savedSettings_;
    int savedRate_ = -1;
    std::pair<int, int> saved_;
};

TEST_F(FPSTest, FramesPerSecIsSeventyOverTheMeasuredRate) {
    struct Case {
        double fps;
        int expected;
    };
    // The fraction is dropped: 70/60 gives 1, 70/20 = 3.5 gives 3, 70/100 = 0.7 gives 0 and 70/30
    // = 2.33 gives 2.
    for (Case c : {Case{60, 1}, Case{20, 3}, Case{100, 0}, Case{30, 2}}) {
        SCOPED_TRACE(c.fps);
        GameObject* go = GameObject::Create("fps");
        auto* fps = go->AddComponent<FPSComponent>();
        RunFor(2, 1.0 / c.fps);
        EXPECT_EQ(fps->FramesPerSec(), c.expected);
        engine::Destroy(go);
        Step();
    }
}

TEST_F(FPSTest, TheFirstSampleLandsHalfASecondAfterStartAndAPauseTakesNone) {
    GameObject* go = GameObject::Create("fps");
    auto* fps = go->AddComponent<FPSComponent>();
    RunFor(0.45);
    EXPECT_EQ(fps->FramesPerSec(), 0) << "no sample yet";
    RunFor(0.1);
    EXPECT_EQ(fps->FramesPerSec(), 1);

    // Frozen game time: the wait does not end, so a slow stretch then leaves no mark.
    engine::Time::timeScale = 0;
    // These 120 frames of 0.1 s add 12 real seconds while game time stands still.
    Step(120, 1.0 / 10);
    EXPECT_EQ(fps->FramesPerSec(), 1);
    engine::Time::timeScale = 1;
    RunFor(0.5);
    // The sample that was running spans the pause: about 150 frames in 12.5 real seconds.
    EXPECT_GE(fps->FramesPerSec(), 5);
    // 150 frames over 12.5 s is 12 per second, and 70/12 = 5.83 is cut to 5. The range leaves room
    // for a frame more or less.
    EXPECT_LE(fps->FramesPerSec(), 6);
    RunFor(1);
    EXPECT_EQ(fps->FramesPerSec(), 1);

    fps->frequency = 0.25f;
    // A whole second leaves time for quarter-second samples even if a half-second wait was already
    // running; 70/20 is again cut to 3.
    RunFor(1, 1.0 / 20);
    EXPECT_EQ(fps->FramesPerSec(), 3) << "the frequency is read at every sample";
}

TEST_F(FPSTest, TheDisplayTargetsSixtyAndPreparesItsReadout) {
    GameObject* go = GameObject::Create("fps");
    auto* display = go->AddComponent<FPSDisplay>();
    // Adding the component does not touch the target rate; its first frame does.
    EXPECT_EQ(engine::Application::targetFrameRate, -1);
    Step();
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    RunFor(3);
    EXPECT_NEAR(display->smoothedDeltaTime(), 1.0f / 60, 1e-5f);

    FPSDisplay::Readout r = display->Prepare();
    EXPECT_EQ(r.text, "16.7 ms (60 fps)");
    EXPECT_EQ(r.fontSize, 14);  // 2 x 720 / 100, whole pixels
    EXPECT_EQ(r.rect.x, 0);
    EXPECT_EQ(r.rect.y, 0);
    EXPECT_EQ(r.rect.width, 1280);
    EXPECT_EQ(r.rect.height, 14);
    EXPECT_EQ(r.anchor, engine::TextAnchor::UpperLeft);
    engine::Screen::height = 1079;
    // The size follows the screen height at the time of the call: 2 x 1079 / 100 = 21.58, cut to
    // 21.
    EXPECT_EQ(display->Prepare().fontSize, 21);

    // Smoothing weighs the newest frame by a tenth.
    const float before = display->smoothedDeltaTime();
    Step(1, 0.1);
    // From about 0.0167 s, one frame of 0.1 s moves the average by 0.0083 to about 0.025.
    EXPECT_NEAR(display->smoothedDeltaTime(), before + (0.1f - before) * 0.1f, 1e-6f);
}

TEST_F(FPSTest, TheReadoutIsDrawnOnlyWhenTheSettingOrF3AsksForIt) {
    GameObject* quiet = GameObject::Create("fps");
    auto* display = quiet->AddComponent<FPSDisplay>();
    Step(3);
    EXPECT_EQ(Labels(), 0) << "hidden by default";

    Key(engine::KeyCode::F3);
    EXPECT_TRUE(display->shown);
    Step();
    ASSERT_EQ(Labels(), 1);
    EXPECT_EQ(engine::GUI::Items()[0].fontSize, 14);
    EXPECT_NE(engine::GUI::Items()[0].text.find(" fps)"), std::string::npos);
    Key(engine::KeyCode::F3);
    Step();
    EXPECT_EQ(Labels(), 0);

    engine::Destroy(quiet);
    Step();
    // The setting has to be stored before the component is created, because no key is pressed here
    // to bring the readout up.
    engine::Settings::Set(FPSDisplay::kSettingKey, "true");
    quiet = GameObject::Create("fps");
    quiet->AddComponent<FPSDisplay>();
    Step(2);
    EXPECT_EQ(Labels(), 1) << "debug.fps shows it from the start";
}

}  // namespace
