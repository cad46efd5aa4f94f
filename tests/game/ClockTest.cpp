/*
 * Tests the game clock frame by frame in a small scene built by hand: its countdown and hand, the
 * extra-time button with its rewarded video, and the first floor hint. SetUp opens empty
 * preferences and installs input, physics and house ads; a test then calls Build, releases the
 * paused clock and steps frames of a chosen length. The parts meet through static instances,
 * stored preferences and the global time scale, so these are put back between tests. An ad's
 * answer takes effect during a following frame, so tests run frames before checking it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/routine/Scheduler.h"
#include "engine/services/Ads.h"
#include "engine/services/HouseAds.h"
#include "engine/store/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/MoreTime.h"
#include "game/core/TimePlay.h"
#include "game/core/lentim.h"
#include "game/frontend/GameMenu.h"
#include "game/services/CallBackCtr.h"
#include "game/services/GoogleMobileAdsScript.h"
#include "game/ui/TaskUtil.h"
#include "support/Fixture.h"

using engine::GameObject;
using game::TimePlay;

namespace {

// Gives the controller four floor-hint objects, all showing.
std::vector<GameObject*> GiveFloorHints(game::GameManager& gm) {
    std::vector<GameObject*> hints;
    for (int i = 0; i < 4; ++i) {
        hints.push_back(GameObject::Create("txtFloor" + std::to_string(i)));
        // The controller's list and the returned vector name the same four objects, so a test can
        // watch what the controller's delayed actions do to them.
        gm.lstTxtFloor.push_back(hints.back());
    }
    return hints;
}

// The clock, its hand and its extra-time button under a fixed camera, the ads with house ads
// that answer at the next frame, and a controller that only owns the hint's delayed actions.
class ClockTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        // The process id keeps test processes that run at the same time from sharing one
        // preferences file.
        prefsFile_ = std::filesystem::temp_directory_path() /
                     ("pendrake-clock-" + std::to_string(::getpid()) + ".sqlite3");
        engine::Prefs::Open(prefsFile_);
        // A file left under the same process id by a run that was cut short would otherwise bring
        // its old hint keys along.
        engine::Prefs::DeleteAll();
        engine::MobileAds::Reset();
        engine::InstallInput();
        engine::InstallPhysics();
        SetFill(1);
    }
    void TearDown() override {
        // A test that stops while a video is up leaves the scale at 0, and the next test's clock
        // would then stand still.
        engine::Time::timeScale = 1;
        EngineTest::TearDown();
        engine::UninstallPhysics();
        engine::UninstallInput();
        engine::MobileAds::Reset();
        engine::MainThread::Drain();
        // The database is closed before its file is removed.
        engine::Prefs::Close();
        std::filesystem::remove(prefsFile_);
        game::ResetGameState();
    }

    // A fill of 1 answers a request with an ad and 0 with none. With no latency the answer needs
    // no waiting beyond the next frame. A new value counts for requests made after it, so a test
    // that wants no video from the start calls this before Build.
    static void SetFill(double fill) {
        engine::AdsConfig config;
        config.latency = 0;
        config.fill = fill;
        engine::HouseAds::SetConfig(config);
    }

    // Builds the fixture as scene `index` and runs its first frames; the clock is paused so the
    // tests choose when it runs. A video is loaded by then when the house ads fill.
    void Build(int index = 1) {
        // The builder stores the new objects in the fixture's members. A second Build in the same
        // test therefore replaces the pointers, and those kept from the earlier scene must not be
        // used.
        engine::SceneManager::Register(index, "clock", [this] {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->tag = "MainCamera";
            cam->transform().localPosition = {0, 0, -10};
            cam->AddComponent<engine::Camera>()->orthographicSize = 10;

            GameObject* services = GameObject::Create("Services");
            services->AddComponent<game::CallBackCtr>();
            services->AddComponent<game::GoogleMobileAdsScript>();

            GameObject* controller = GameObject::Create("GameManager");
            auto* gm = controller->AddComponent<game::GameManager>();
            gm->SetEnabled(false);  // only its routines matter here
            game::GameManager::instance = gm;

            GameObject* face = GameObject::Create("dongho");
            hand = GameObject::Create("clockWise", &face->transform());
            clock = face->AddComponent<TimePlay>();
            clock->clockWise = hand;
            button = GameObject::Create("btnVideo");
            button->transform().localPosition = {5, 9.5f, 0};
            button->AddComponent<engine::BoxCollider2D>()->size = {3, 0.9f};
            more = button->AddComponent<game::MoreTime>();
            more->timePlay = clock;
            clock->btnVideo = button;
            // Hidden last, once the clock and the button know each other, so a test that finds it
            // showing knows that the clock or the test itself showed it.
            button->SetActive(false);
        });
        // LoadScene only leaves the load pending; applying it here builds the scene before the
        // first frame runs.
        engine::SceneManager::LoadScene(index);
        engine::SceneManager::ApplyPendingLoad();
        Step();
        // The first frame has to run unpaused, since it sets the game length. The pause after it
        // holds the clock at 180 less one frame.
        clock->isPause = true;
        Step();
    }

    // Runs the clock from `seconds` left for one frame of `dt`.
    void RunFrom(float seconds, double dt) {
        // The clock is left running afterwards, so later steps go on counting down until a test
        // pauses it or time is up.
        clock->time = seconds;
        clock->isPause = false;
        Step(1, dt);
    }

    // The press goes through the input queue and is handled in this method's one frame. The
    // release stays queued until the test's next Step, so values read straight after the call are
    // those of the press frame.
    static void PressButton(GameObject* target) {
        engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(target->transform().position());
        engine::Input::Queue({engine::InputEvent::Kind::PointerDown, at.xy()});
        Step();
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, at.xy()});
    }

    // The hand stands at 2 degrees for each second left, so a full game of 180 s is one circle of
    // 360.
    float HandDegrees() const { return hand->transform().localRotation; }

    TimePlay* clock = nullptr;
    GameObject* hand = nullptr;
    GameObject* button = nullptr;
    game::MoreTime* more = nullptr;

private:
    std::filesystem::path prefsFile_;
};

TEST_F(ClockTest, FirstFrameSetsTheGameLength) {
    Build();
    EXPECT_EQ(TimePlay::instance.get(), clock);
    EXPECT_FLOAT_EQ(clock->time, 180 - 1 / 60.f) << "180 on the first frame, less that frame's time";
}

TEST_F(ClockTest, CountsDownAndTurnsTheHandBackOneCircle) {
    Build();
    clock->isPause = false;
    clock->time = 180;
    Step();
    // Uses the reading after the frame: the clock subtracts the frame's time first and turns the
    // hand to the new value.
    EXPECT_NEAR(HandDegrees(), (clock->time / 3) * 6, 1e-4);
    EXPECT_LT(clock->time, 180.f);
    clock->time = 90.25f;
    // 90.25 less 0.25 is 90, and 90 / 3 * 6 gives 180 degrees, half a circle.
    Step(1, 0.25);
    EXPECT_FLOAT_EQ(HandDegrees(), 180);
    clock->isPause = true;
    Step(30);
    EXPECT_FLOAT_EQ(clock->time, 90) << "paused, the clock stands still";
}

TEST_F(ClockTest, TheButtonIsOfferedFromFifteenSecondsDown) {
    Build();
    // The limit itself counts as inside: 15.26 becomes 15.01 and shows nothing, while 15.25
    // becomes exactly 15 and shows the button.
    struct Case {
        float before;  // one 0.25 s frame later the clock reads 0.25 less
        bool shown;
    } cases[] = {{15.26f, false}, {15.25f, true}, {1.0f, true}, {30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // Hidden again for each case, so that a showing button comes from this case's frame and
        // not from the one before.
        button->SetActive(false);
        RunFrom(c.before, 0.25);
        EXPECT_EQ(button->activeSelf(), c.shown);
    }
    // Shown, then above the window again: hidden.
    RunFrom(16, 0.25);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(ClockTest, TheButtonWaitsForAReadyVideoAndStaysOnceShown) {
    // Has to come before Build, whose frames already load a video when the ads fill.
    SetFill(0);
    Build();
    RunFrom(10, 0.25);
    EXPECT_FALSE(button->activeSelf()) << "no video ready";
    button->SetActive(true);  // shown while a video was ready, which has since gone
    RunFrom(10, 0.25);
    EXPECT_TRUE(button->activeSelf());
}

TEST_F(ClockTest, AnEndingGameHidesTheButton) {
    Build();
    GameObject* hearts = GameObject::Create("hearts");
    hearts->SetActive(false);  // its own frames are not under test
    game::lentim::instance = hearts->AddComponent<game::lentim>();
    // 10 s is well inside the window and a video is ready, so the ending game is what hides the
    // button.
    game::lentim::instance->isEndGame = true;
    button->SetActive(true);
    RunFrom(10, 0.25);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(ClockTest, TimeUpStopsAtExactlyZero) {
    Build();
    button->SetActive(true);
    // 0.1 less 0.25 would be -0.15; the clock is clamped to 0 and pauses itself.
    RunFrom(0.1f, 0.25);
    EXPECT_EQ(clock->time, 0.f);
    EXPECT_TRUE(clock->isPause);
    EXPECT_FALSE(button->activeSelf());
    // The hand's last turn is from the value before the clamp.
    EXPECT_NEAR(HandDegrees(), (-0.15f / 3) * 6, 1e-4);
    // Thirty more frames must neither take the clock below zero nor start it again.
    Step(30);
    EXPECT_EQ(clock->time, 0.f);
}

TEST_F(ClockTest, EndlessModeNeverRunsTheClock) {
    // Set before Build so that the very first frame already runs in endless mode. The hearts hint
    // counts as dismissed, which leaves the mode as the reason for the floor hint's absence.
    game::GameMenu::modeEndLess = true;
    engine::Prefs::SetString("txtHeart", "1");
    Build();
    RunFrom(10, 0.25);
    Step(60);
    EXPECT_EQ(clock->time, 10.f);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(engine::Prefs::HasKey("TutFloor"));
}

TEST_F(ClockTest, WatchedVideoAddsSixtySecondsWhateverTheButtonSays) {
    // The values put into the button's own field differ widely, yet the reward stays 60 in each
    // pass.
    for (int seconds : {0, 60, 12345}) {
        SCOPED_TRACE(seconds);
        game::ResetGameState();
        Build();
        more->seconds = seconds;
        RunFrom(10, 0.25);
        ASSERT_TRUE(button->activeSelf());
        PressButton(button);
        ASSERT_EQ(engine::Time::timeScale, 0.f) << "the game freezes for the video";
        ASSERT_TRUE(engine::HouseAds::isShowingFullScreen());
        // Read after the press frame, because the clock may still have moved before the freeze
        // took hold.
        const float frozen = clock->time;
        Step(90);
        EXPECT_EQ(clock->time, frozen) << "no game time passes while the video plays";
        ASSERT_TRUE(engine::HouseAds::Answer("reward"));
        Step();
        EXPECT_EQ(engine::Time::timeScale, 1.f);
        // Exactly 60 more: the frame that delivers the reward takes nothing off, and the countdown
        // goes on with the next one.
        EXPECT_FLOAT_EQ(clock->time, frozen + 60);
        Step();
        EXPECT_FALSE(button->activeSelf()) << "above 15 s again";
    }
}

TEST_F(ClockTest, DelayedActionsWaitForTheVideo) {
    Build();
    RunFrom(10, 0.25);
    bool ran = false;
    game::TaskUtil::Schedule(clock, [&ran] { ran = true; }, 0.5f);
    PressButton(button);
    // 120 frames are about two seconds of real time, four times the delay. The action still waits,
    // because its delay is counted in scaled time and the scale is 0.
    Step(120);
    EXPECT_FALSE(ran);
    ASSERT_TRUE(engine::HouseAds::Answer("close"));
    // Closing the video without a reward also restores the scale, and 0.6 s then covers whatever
    // was left of the 0.5 s delay.
    RunFor(0.6);
    EXPECT_TRUE(ran);
}

TEST_F(ClockTest, ClosedEarlyOrNoVideoOnlyUnfreezes) {
    Build();
    RunFrom(10, 0.25);
    PressButton(button);
    const float frozen = clock->time;
    SetFill(0);  // the video asked for on closing will not come
    ASSERT_TRUE(engine::HouseAds::Answer("close"));
    Step();
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_EQ(clock->time, frozen);

    // The button still up after the video stopped being ready: the answer comes at once.
    Step();
    clock->isPause = true;
    button->SetActive(true);
    // With no video ready the request is refused within the press frame, so the scale is back at 1
    // without an answer from the ads.
    PressButton(button);
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_FALSE(engine::HouseAds::isShowingFullScreen());
    EXPECT_TRUE(Logged("Reward based video ad is not ready yet"));
}

// ---- the first floor hint ----

TEST_F(ClockTest, FloorHintRunsOnTheControllerAfterTheHeartsHint) {
    Build();
    // Other routines may be running already, so the counts below are compared with this one rather
    // than with zero.
    const std::size_t before = engine::Scheduler::RunningCount();
    EXPECT_FALSE(engine::Prefs::HasKey("TutFloor")) << "not before the hearts hint is dismissed";
    engine::Prefs::SetString("txtHeart", "1");
    clock->isPause = false;
    Step();
    EXPECT_EQ(engine::Prefs::GetInt("TutFloor", 0), 1) << "stored before it shows";
    EXPECT_EQ(engine::Scheduler::RunningCount(), before + 1);
    // The hint is due 5 s after the clock finds its conditions met: 4.9 s is just short of that
    // and 0.2 s more is past it. The count stays one higher because the routine that shows the
    // hint gives way to the one that hides it, which has run by about 13.15 s.
    RunFor(4.9);
    EXPECT_EQ(engine::Scheduler::RunningCount(), before + 1);
    RunFor(0.2);
    EXPECT_EQ(engine::Scheduler::RunningCount(), before + 1) << "shown; its hiding is scheduled";
    RunFor(8.05);
    EXPECT_EQ(engine::Scheduler::RunningCount(), before);
    // The conditions still hold, but the stored key keeps the clock from scheduling the hint
    // again.
    Step(60);
    EXPECT_EQ(engine::Scheduler::RunningCount(), before) << "once per installation";
}

TEST_F(ClockTest, FloorHintShowsTheFirstFloorThenHidesIt) {
    Build();
    ASSERT_TRUE(game::GameManager::instance);
    const std::vector<GameObject*> hints = GiveFloorHints(*game::GameManager::instance);
    engine::Prefs::SetString("txtHeart", "1");
    clock->isPause = false;
    RunFor(4.9);
    // Nothing is touched during the wait. When the delay ends, the same action hides the three
    // other floors' hints and leaves the first one up.
    for (GameObject* h : hints) EXPECT_TRUE(h->activeSelf()) << h->name;
    RunFor(0.2);
    EXPECT_TRUE(hints[0]->activeSelf());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(hints[i]->activeSelf()) << hints[i]->name;
    RunFor(8.05);
    EXPECT_FALSE(hints[0]->activeSelf());
}

TEST_F(ClockTest, FloorHintIsDroppedWithTheControllersRoutines) {
    Build();
    const std::size_t before = engine::Scheduler::RunningCount();
    engine::Prefs::SetString("txtHeart", "1");
    clock->isPause = false;
    // 6 s is past the showing at 5 s, so the one extra routine is the pending hide.
    RunFor(6);
    ASSERT_EQ(engine::Scheduler::RunningCount(), before + 1);
    game::GameManager::instance->StopAllRoutines();  // a continue offer was answered
    Step();
    EXPECT_EQ(engine::Scheduler::RunningCount(), before);
    // The key was written when the hint was scheduled, so dropping the routine does not make the
    // hint eligible again.
    EXPECT_TRUE(engine::Prefs::HasKey("TutFloor"));
}

TEST_F(ClockTest, FloorHintWaitsForItsConditions) {
    // Each row breaks just one of the conditions, so a hint that comes anyway points to the check
    // that failed.
    struct Case {
        const char* name;
        int scene;
        bool heartsHintDone;
        bool alreadyShown;
        bool paused;
        bool endless;
    } cases[] = {
        {"the tutorial", 2, true, false, false, false},
        {"hearts hint not dismissed", 1, false, false, false, false},
        {"shown before", 1, true, true, false, false},
        {"paused", 1, true, false, true, false},
        {"endless", 1, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::ResetGameState();
        engine::Prefs::DeleteAll();
        Build(c.scene);
        // Taken after Build, so that the scene's own routines are in the baseline. The hearts key
        // is still missing during those first frames, so the hint cannot start before the row is
        // set up.
        const std::size_t before = engine::Scheduler::RunningCount();
        if (c.heartsHintDone) engine::Prefs::SetString("txtHeart", "1");
        // The clock would write 1; the 7 shows that a stored value is left as it is.
        if (c.alreadyShown) engine::Prefs::SetInt("TutFloor", 7);
        game::GameMenu::modeEndLess = c.endless;
        clock->isPause = c.paused;
        Step(10);
        EXPECT_EQ(engine::Scheduler::RunningCount(), before);
        EXPECT_EQ(engine::Prefs::GetInt("TutFloor", 0), c.alreadyShown ? 7 : 0);
    }
}

TEST_F(ClockTest, FloorHintWithoutAControllerOnlyStoresItsKey) {
    Build();
    // The extra frame lets the destruction take effect before the hint's conditions are met.
    engine::Destroy(&game::GameManager::instance->gameObject());
    Step();
    engine::Prefs::SetString("txtHeart", "1");
    clock->isPause = false;
    Step();
    EXPECT_TRUE(engine::Prefs::HasKey("TutFloor"));
    // Longer than the hint's whole course of about 13 s, so an action left behind on the missing
    // controller would come due here. The clock still reading above zero shows that the game ran
    // through it.
    RunFor(14);
    EXPECT_GT(clock->time, 0.f);
}

}  // namespace
