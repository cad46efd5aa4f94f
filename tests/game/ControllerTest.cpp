/*
 * Tests how a game is interrupted and ended: the continue offer, the pause dialog, the replay and
 * home buttons, and the end screen with its name entry. The first two fixtures build just the
 * objects they need and mostly call the components directly. ControllerSceneTest starts the real
 * game scene with its services and works it through queued input, so it also covers which control
 * receives a press. Hearts, score, steering, the clock and the time scale are static state shared
 * by these parts, so the fixtures reset the game before and after a test, and tests that leave the
 * scene load it again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/TweenSystem.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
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
#include "engine/services/Ads.h"
#include "engine/services/Database.h"
#include "engine/services/HouseAds.h"
#include "engine/store/Directories.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"
#include "game/charm/enemy.h"
#include "game/core/Continue_code.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/Pause.h"
#include "game/core/TimePlay.h"
#include "game/core/click.h"
#include "game/core/lentim.h"
#include "game/core/load_diem.h"
#include "game/core/replay.h"
#include "game/frontend/GameMenu.h"
#include "game/scenes/Dialogs.h"
#include "game/scenes/Scenes.h"
#include "game/services/Services.h"
#include "game/services/CallBackCtr.h"
#include "game/services/FireBaseHighScore.h"
#include "game/ui/TaskUtil.h"
#include "support/Fixture.h"
#include "support/GameWorld.h"
#include "support/Process.h"

using engine::GameObject;
using game::GameManager;
using game::lentim;

namespace {

// ---- the continue board's countdown, on its own ----

class ContinueCountdownTest : public testsupport::EngineTest {
protected:
    // The controller is given the board because declining or accepting the offer has to hide it.
    // The Step at the end runs the countdown's first frame, so tests begin with one frame already
    // counted.
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        engine::Prefs::Open(dir_.path() / "prefs.sqlite3");
        board = GameObject::Create("continueBoard");
        GameObject* countdown = GameObject::Create("countdown", &board->transform());
        countdown->AddComponent<engine::RectTransform>();
        image = countdown->AddComponent<engine::Image>();
        image->fillMethod = engine::Image::FillMethod::Radial360;
        code = countdown->AddComponent<game::Continue_code>();
        noThanks = GameObject::Create("btnNoThanks", &board->transform());
        // The countdown script has to show this button itself, so it starts hidden.
        noThanks->SetActive(false);
        code->objButtonNotks = noThanks;
        gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->continueBoard = board;
        Step();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Closed here because the directory that holds the file goes only later, when the fixture
        // is destroyed.
        engine::Prefs::Close();
        game::ResetGameState();
    }
    testsupport::TempDir dir_;
    GameObject* board = nullptr;
    GameObject* noThanks = nullptr;
    engine::Image* image = nullptr;
    game::Continue_code* code = nullptr;
    GameManager* gm = nullptr;
};

// The count grows by 0.01 a frame. It therefore passes 3 after about 300 frames and reaches 10
// after about 1000; the tolerances allow for rounding in the repeated float additions.
TEST_F(ContinueCountdownTest, TheNoThanksButtonShowsOnceThreeIsPassedAndTheOfferLapsesAtTen) {
    // Per frame, whatever the frame's length.
    float before = code->progress();
    int frames = 1;  // SetUp's frame counted once
    while (!noThanks->activeSelf() && frames < 2000) {
        before = code->progress();
        // Frames here are 1/30 s and those of the second loop have the default length. The
        // expected frame numbers fit both, which a countdown in seconds would not.
        Step(1, 1.0 / 30);
        ++frames;
        // The ring shows the share of the ten that has passed, so it stands at 0.3 when the button
        // appears.
        EXPECT_FLOAT_EQ(image->fillAmount, code->progress() / 10);
    }
    ASSERT_TRUE(noThanks->activeSelf());
    EXPECT_GT(code->progress(), 3.f);
    EXPECT_LE(before, 3.f) << "shown in the very frame the count passed 3";
    EXPECT_NEAR(frames, 300, 2);

    // The limit of 2000 frames ends the loop if the offer fails to lapse; the check after it then
    // reports the board as still showing.
    while (board->activeSelf() && frames < 2000) {
        Step();
        ++frames;
    }
    EXPECT_FALSE(board->activeSelf()) << "left unanswered, the offer is declined";
    EXPECT_NEAR(frames, 1000, 3);
    EXPECT_EQ(LogCount("choi lai game"), 1);
    // Lapsing also rewinds the count, since the same board serves the next offer.
    EXPECT_EQ(code->progress(), 0.f);
}

TEST_F(ContinueCountdownTest, TheButtonsStartTheNextOfferFromZero) {
    // Brings the count to about 1.2, so that the zero checked below must come from the button and
    // not from a countdown that had hardly begun.
    Step(120);
    code->buttonCOntinue();
    EXPECT_TRUE(Logged("xem video"));
    EXPECT_FALSE(board->activeSelf()) << "choosing the video hides the board at once";
    EXPECT_EQ(code->progress(), 0.f);
    EXPECT_TRUE(Logged("Show reward"));

    board->SetActive(true);
    // Half a unit is enough to tell a rewound count from one left running.
    Step(50);
    code->buttoNotks();
    EXPECT_TRUE(Logged("choi lai game"));
    EXPECT_FALSE(board->activeSelf());
    EXPECT_EQ(code->progress(), 0.f);
}

TEST_F(ContinueCountdownTest, TheNextOfferShowsItsNoThanksAfterTheSameDelay) {
    // Both ways of answering must rewind the count and hide the button again, so each gets an
    // offer of its own followed by a second one.
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "the first offer was watched" : "the first offer was declined");
        board->SetActive(true);
        // 400 frames leave room beyond the 300 or so that the button needs.
        for (int i = 0; i < 400 && !noThanks->activeSelf(); ++i) Step();
        ASSERT_TRUE(noThanks->activeSelf());
        if (watched) code->buttonCOntinue();
        else code->buttoNotks();

        // The next offer in the same game.
        board->SetActive(true);
        Step();
        EXPECT_FALSE(noThanks->activeSelf()) << "not at once";
        // One frame after the restart the ring is at 0.01 / 10 = 0.001; a count carried over from
        // the first offer would leave it near 0.3.
        EXPECT_LT(image->fillAmount, 0.01f) << "the countdown starts full again";
        // Starts at one for the frame already stepped above.
        int frames = 1;
        while (!noThanks->activeSelf() && frames < 2000) {
            Step();
            ++frames;
        }
        EXPECT_NEAR(frames, 300, 2);
        // Ends the second offer, so the next pass finds the count at zero and the board hidden.
        code->buttoNotks();
    }
}

// ---- the pause and replay buttons, told apart by name ----

class ButtonNamesTest : public testsupport::EngineTest {
protected:
    // Scene 0 stands in for the menu and scene 1 for the game. The five pause buttons carry the
    // same component and share one dialog, so the object's name is the one thing that can make
    // them act differently.
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        engine::Prefs::Open(dir_.path() / "prefs.sqlite3");
        engine::SceneManager::Register(0, "menu", [] { GameObject::Create("menu_root"); });
        engine::SceneManager::Register(1, "game", [] {
            GameObject::Create("clock")->AddComponent<game::TimePlay>();
            GameObject* dialog = GameObject::Create("Dialog_Pause");
            dialog->SetActive(false);
            GameObject::Create("GameManager")->AddComponent<GameManager>()->Dialog_Pause = dialog;
            for (const char* name : {"btnPause", "btnReplay", "btnHome", "btnResume", "btnOther"}) {
                GameObject* b = GameObject::Create(name);
                b->AddComponent<engine::BoxCollider2D>();
                b->AddComponent<game::Pause>()->Dialog_Pause = dialog;
            }
            for (const char* name : {"replay", "replay_copy"}) {
                GameObject* b = GameObject::Create(name);
                b->AddComponent<engine::BoxCollider2D>();
                b->AddComponent<game::replay>();
            }
        });
        Load(1);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Prefs::Close();
        game::ResetGameState();
    }
    testsupport::TempDir dir_;
    // Applies the pending load at once instead of waiting for a frame to end, then runs one frame
    // so that the new objects have started.
    static void Load(int index) {
        engine::SceneManager::LoadScene(index);
        engine::SceneManager::ApplyPendingLoad();
        Step();
    }
};

TEST_F(ButtonNamesTest, EachPauseButtonDoesWhatItsNameSays) {
    // The first flag sets the state before the press and the rest describe it afterwards. An
    // unknown name changes nothing. Replay hides the dialog while Home leaves it showing, but both
    // free the clock and the steering, because the reset for the next game runs before the scene
    // is left.
    struct Case {
        const char* name;
        bool dialogBefore;
        bool dialog, paused, canMove;
        const char* line;  // "": none
        bool leaves;
    } cases[] = {
        {"btnPause", false, true, true, false, "", false},
        {"btnResume", true, false, false, true, "", false},
        {"btnOther", true, true, true, false, "", false},
        {"btnReplay", true, false, false, true, "replay", true},
        {"btnHome", true, true, false, true, "home", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A line logged by an earlier row must not satisfy this one.
        engine::Debug::ClearHistory();
        // Rows that leave end in the menu scene, so the game scene is built anew for the row after
        // them.
        if (engine::SceneManager::GetActiveScene().buildIndex != 1) Load(1);
        // Looked up for each row because a reload replaces the dialog and the controller.
        GameObject* dialog = GameObject::Find("GameManager")->GetComponent<GameManager>()->Dialog_Pause.get();
        dialog->SetActive(c.dialogBefore);
        // The clock and the steering are set to agree with the dialog, as they would in a game
        // that is paused or running.
        game::TimePlay::instance->isPause = c.dialogBefore;
        game::click::canMove = !c.dialogBefore;
        // Called directly, so neither the collider nor a dialog in front of the button plays a
        // part.
        GameObject::Find(c.name)->GetComponent<game::Pause>()->OnMouseDown();
        EXPECT_EQ(dialog->activeSelf(), c.dialog);
        EXPECT_EQ(game::TimePlay::instance->isPause, c.paused);
        EXPECT_EQ(game::click::canMove, c.canMove);
        if (*c.line) {
            EXPECT_TRUE(Logged(c.line));
        }
        // Leaving only makes a load pending. The game's objects live until the next frame, which
        // is why the dialog and the flags could still be read above.
        EXPECT_EQ(engine::SceneManager::HasPendingLoad(), c.leaves);
        Step();
        EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, c.leaves ? 0 : 1);
    }
}

TEST_F(ButtonNamesTest, OnlyTheObjectNamedReplayReplays) {
    // The same component under another name must do nothing, so a copied button cannot start a
    // replay.
    GameObject::Find("replay_copy")->GetComponent<game::replay>()->OnMouseDown();
    EXPECT_FALSE(Logged("replay"));
    EXPECT_FALSE(engine::SceneManager::HasPendingLoad());
    GameObject::Find("replay")->GetComponent<game::replay>()->OnMouseDown();
    EXPECT_TRUE(Logged("replay"));
    Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
}

// ---- in the game scene, with the services ----

class ControllerSceneTest : public testsupport::EngineTest {
protected:
    // The directories are redirected before the world starts, so that what it stores goes to the
    // temporary directory. The fill comes from a virtual method, which works because SetUp runs on
    // the finished object; a derived fixture can thus change the ads without a setup of its own.
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        dir_ = std::make_unique<testsupport::TempDir>();
        engine::Directories::Override(dir_->path());
        testsupport::StartGameWorld(dir_->path(), VideoFill());
        Step(3);  // the ads answer their first loads
        // Belongs to the scene loaded here. A test that loads the game again has to take the
        // controller from its static instance.
        gm = GameManager::instance.get();
        ASSERT_NE(gm, nullptr);
    }
    // The world is stopped before its directory is given up, and the static game state is cleared
    // last, after the objects that use it are gone.
    void TearDown() override {
        EngineTest::TearDown();
        testsupport::StopGameWorld();
        engine::Directories::ResetOverride();
        dir_.reset();
        game::ResetGameState();
    }

    // Every ad is filled, so a video is ready when the hearts run out.
    virtual double VideoFill() const { return 1; }
    // Press and release get a frame each, so the control sees a complete click. A failed assertion
    // leaves this helper but not the test that called it.
    static void Click(const std::string& name) {
        auto at = engine::UI::FindElement(name);
        ASSERT_TRUE(at.has_value()) << "no active UI element " << name;
        engine::Input::Queue({engine::InputEvent::Kind::PointerDown, *at});
        Step();
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, *at});
        Step();
    }
    // Frames until `done` holds; the database answers from another thread.
    static bool FramesUntil(const std::function<bool()>& done) {
        // The limit is in real time, because test frames run as fast as they can while the
        // database thread needs real time to answer. The short sleep leaves it room to do so.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A tap on a sprite button of the camera's.
    static void Tap(GameObject* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->activeInHierarchy());
        engine::Vector2 c = button->GetComponent<engine::Collider2D>()->worldCenter();
        engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({c.x, c.y, 0});
        engine::Input::Queue({engine::InputEvent::Kind::PointerDown, {s.x, s.y}});
        Step();
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, {s.x, s.y}});
        Step();
    }
    // Gives null for a path that does not exist, which Tap turns into a failed assertion.
    static GameObject* OnCamera(const std::string& path) {
        engine::Transform* t = engine::Camera::main()->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // The hearts run out and the offer is made.
    void RunOutOfHearts() {
        lentim::count = -1;
        Step();
        ASSERT_TRUE(lentim::instance->isShownContinue);
    }

    GameManager* gm = nullptr;
    std::unique_ptr<testsupport::TempDir> dir_;
};

// No ad is ever filled.
class NoVideoSceneTest : public ControllerSceneTest {
protected:
    double VideoFill() const override { return 0; }
};

// Without a video the offer is skipped: the first frame after the loss marks the game as ended,
// and the second brings up the end screen.
TEST_F(NoVideoSceneTest, WithoutAVideoTheEndScreenFollowsInTheNextFrame) {
    ASSERT_FALSE(game::CallBackCtr::CanShowReward());
    lentim::count = -1;
    Step();
    EXPECT_FALSE(gm->continueBoard->activeSelf()) << "nothing to offer, nothing shown";
    EXPECT_TRUE(lentim::instance->isEndGame);
    EXPECT_FALSE(lentim::instance->isShowingEndgame);
    Step();
    EXPECT_TRUE(lentim::instance->isShowingEndgame);
    EXPECT_TRUE(OnCamera("cheman")->activeSelf());
}

TEST_F(NoVideoSceneTest, NothingUnderTheEndScreenTakesPressesSoReplayStaysReachable) {
    game::load_diem::tongdiem = 1200;
    lentim::count = -1;
    Step(3);
    ASSERT_TRUE(lentim::instance->isShowingEndgame);
    ASSERT_TRUE(gm->enternameBoard->activeSelf());
    // The pause button still shows under the boards; a press there opens nothing.
    Tap(OnCamera(game::kPauseButton));
    EXPECT_FALSE(gm->Dialog_Pause->activeSelf());
    // Opening the dialog would have set the scale to 0, so a scale of 1 shows that the press did
    // not pause behind the boards either.
    EXPECT_EQ(engine::Time::timeScale, 1);
    // Confirming closes the name board. The pause button is then tried again, because the end
    // screen that remains must keep presses from it too.
    Click(game::kNameConfirmButton);
    Tap(OnCamera(game::kPauseButton));
    EXPECT_FALSE(gm->Dialog_Pause->activeSelf());
    // The press must get through the input system to the button on the end screen, so a board that
    // took it would fail the test.
    Tap(OnCamera("cheman/replay"));
    EXPECT_TRUE(Logged("replay"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
}

// An open pause dialog would stop the scaled clock under an offer that is still waiting for its
// answer.
TEST_F(ControllerSceneTest, TheContinueBoardCoversThePauseButton) {
    RunOutOfHearts();
    ASSERT_TRUE(gm->continueBoard->activeSelf());
    Tap(OnCamera(game::kPauseButton));
    EXPECT_FALSE(gm->Dialog_Pause->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1) << "the offer's countdown and its video are not held";
}

TEST_F(ControllerSceneTest, AnUnansweredOfferDeclinesAfterTheCountdown) {
    RunOutOfHearts();
    ASSERT_TRUE(gm->continueBoard->activeSelf());
    // The countdown takes about 1000 frames, and the limit leaves some to spare.
    for (int i = 0; i < 1100 && gm->continueBoard->activeSelf(); ++i) Step();
    EXPECT_FALSE(gm->continueBoard->activeSelf());
    EXPECT_TRUE(Logged("choi lai game"));
    // Declining takes the same two steps as a loss without an offer: the game is marked as ended,
    // then the end screen shows.
    Step(2);
    EXPECT_TRUE(lentim::instance->isShowingEndgame);
}

TEST_F(ControllerSceneTest, AWatchedVideoGivesTheGameBack) {
    // Kept for comparison: the reward also adds 60 s to the clock. The check below asks for more
    // than 50, as some frames run in between.
    const float clock = game::TimePlay::instance->time;
    RunOutOfHearts();
    Click(game::kWatchButton);
    EXPECT_TRUE(Logged("xem video"));
    EXPECT_TRUE(Logged("Show reward"));
    EXPECT_FALSE(gm->continueBoard->activeSelf()) << "hidden as soon as the video is chosen";
    ASSERT_TRUE(engine::HouseAds::isShowingFullScreen());
    ASSERT_TRUE(engine::HouseAds::Answer("reward"));
    // The reward arrives within a few frames, and the loop stops as soon as the offer has been
    // withdrawn.
    for (int i = 0; i < 10 && lentim::instance->isShownContinue; ++i) Step();
    EXPECT_FALSE(lentim::instance->isShownContinue);
    EXPECT_FALSE(lentim::instance->isEndGame);
    // The hearts go from -1 back to 2, one fewer than the 3 a new game starts with.
    EXPECT_EQ(lentim::count, 2);
    EXPECT_GT(game::TimePlay::instance->time, clock + 50);
    EXPECT_TRUE(lentim::instance->GetComponent<engine::BoxCollider2D>()->enabled());
    // A few more frames make sure that no end screen follows late from the loss that was just
    // undone.
    Step(5);
    EXPECT_FALSE(lentim::instance->isShowingEndgame);
}

// Closing without a reward counts as a refusal, although the player had chosen the video.
TEST_F(ControllerSceneTest, AVideoClosedEarlyDeclines) {
    RunOutOfHearts();
    Click(game::kWatchButton);
    ASSERT_TRUE(engine::HouseAds::Answer("close"));
    for (int i = 0; i < 10 && !lentim::instance->isShowingEndgame; ++i) Step();
    EXPECT_TRUE(lentim::instance->isShowingEndgame);
    EXPECT_TRUE(OnCamera("cheman")->activeSelf());
}

TEST_F(ControllerSceneTest, ANoThanksHidesAShowingHintAndLeavesItsKeyUnwritten) {
    lentim::instance->ShowTextHeart();
    ASSERT_TRUE(gm->txtHeart->activeSelf());
    RunOutOfHearts();
    // Answers the offer without a press while the hint's hide is still pending. The 6 s that
    // follow give the hint time to go, and its key must still be missing after them.
    gm->OnNoThank();
    RunFor(6);
    EXPECT_FALSE(gm->txtHeart->activeSelf()) << "a shown hint always hides";
    EXPECT_FALSE(engine::Prefs::HasKey("txtHeart")) << "so it shows again in a later game";
}

TEST_F(ControllerSceneTest, AFloorHintShowingWhenTheOfferIsAnsweredStillHides) {
    // The first floor hint comes once the hearts hint has been seen.
    engine::Prefs::SetInt("txtHeart", 1);
    GameObject* hint = gm->lstTxtFloor.at(0).get();
    // Up to 600 frames, about 10 s, which covers the hint's delay of 5 s.
    for (int i = 0; i < 600 && !hint->activeSelf(); ++i) Step();
    ASSERT_TRUE(hint->activeSelf());
    // A watched video gives the game back while the hint is up.
    RunOutOfHearts();
    Click(game::kWatchButton);
    ASSERT_TRUE(engine::HouseAds::Answer("reward"));
    for (int i = 0; i < 10 && lentim::instance->isShownContinue; ++i) Step();
    ASSERT_FALSE(lentim::instance->isShownContinue);
    // Waits one second longer than a hint may stay, counted from after the offer was answered.
    RunFor(game::TimePlay::kFloorHintSeconds + 1);
    EXPECT_FALSE(hint->activeSelf()) << "not for the rest of the game";
}

// Everything of the game a pause must hold: the Game state, where the people are, the scaled clock.
struct Frozen {
    nlohmann::ordered_json state;
    std::vector<engine::Vector3> people;
    double time;
    // Compares exactly, with no tolerance: under a time scale of 0 nothing may move by even a
    // rounding error.
    bool operator==(const Frozen&) const = default;
};
// GoogleTest finds this by its name and argument type and uses it in failure messages, so a
// mismatch shows the state instead of raw bytes.
void PrintTo(const Frozen& f, std::ostream* os) {
    *os << f.state.dump() << " at " << f.time << ", people";
    for (const auto& p : f.people) *os << " (" << p.x << ", " << p.y << ")";
}
// Walks the two tags in a fixed order, so that the positions in two snapshots can be compared one
// by one.
Frozen Now() {
    Frozen f{game::GameStateSnapshot(), {}, engine::Time::timeAsDouble};
    for (const char* tag : {"girls", "Player"})
        for (GameObject* g : engine::GameObject::FindGameObjectsWithTag(tag)) f.people.push_back(g->transform().position());
    return f;
}

TEST_F(ControllerSceneTest, PauseHoldsTheWholeGameAndResumeGivesItBackAsItWas) {
    // A game about to be lost: the last heart drains under a flirt, and the hearts hint is up
    // with its hide pending.
    lentim::count = 0;
    // With little of the last heart left and draining switched on, the hearts would soon run out
    // if the pause let time through.
    lentim::time_scale_traitim = 0.3f;
    lentim::kiemtra_scale_traitim = true;
    lentim::instance->ShowTextHeart();
    Tap(OnCamera(game::kPauseButton));
    ASSERT_TRUE(OnCamera("Dialog_Pause")->activeSelf());
    EXPECT_TRUE(game::TimePlay::instance->isPause);
    EXPECT_FALSE(game::click::canMove);
    EXPECT_EQ(engine::Time::timeScale, 0);
    // Taken after the pause button's release as well, so that the whole press lies before the
    // snapshot.
    const Frozen paused = Now();

    Step(600);  // ten seconds of real time
    EXPECT_EQ(Now(), paused) << "nothing moves, drains or fires";
    EXPECT_FALSE(gm->continueBoard->activeSelf()) << "the hearts cannot run out under the dialog";
    EXPECT_TRUE(gm->txtHeart->activeSelf());
    // The UI runs on: the pause button's press pop has played out.
    EXPECT_EQ(OnCamera(game::kPauseButton)->transform().localScale, engine::Vector3(1, 1, 1));

    // Resume: the frame of the press gives back the scale it found and the state as it was.
    GameObject* resume = OnCamera("Dialog_Pause/btnResume");
    const engine::Vector2 c = resume->GetComponent<engine::Collider2D>()->worldCenter();
    const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint({c.x, c.y, 0});
    // Queued by hand instead of through Tap, whose second frame would already run the game and
    // move it away from the snapshot.
    engine::Input::Queue({engine::InputEvent::Kind::PointerDown, {at.x, at.y}});
    Step();
    EXPECT_FALSE(OnCamera("Dialog_Pause")->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1);
    // The resuming frame still passed with a scale of 0, so the scaled time and the positions are
    // those of the pause.
    Frozen resumed = Now();
    // Resume frees steering and the clock, as the flags say.
    EXPECT_FALSE(game::TimePlay::instance->isPause);
    EXPECT_TRUE(game::click::canMove);
    // The two flags that resuming is meant to change are set back in the copy; any other
    // difference then fails the comparison.
    resumed.state["TimePlay.instance.isPause"] = true;
    resumed.state["click.canMove"] = false;
    EXPECT_EQ(resumed, paused);
    engine::Input::Queue({engine::InputEvent::Kind::PointerUp, {at.x, at.y}});
    Step();

    // And the game goes on from there: the drained heart runs out and the offer comes.
    RunFor(1.6);
    // The offer shows that the drain was suspended and not cancelled: what was left of the heart
    // ran out within the 1.6 s.
    EXPECT_TRUE(gm->continueBoard->activeSelf());
}

TEST_F(ControllerSceneTest, AHoldThatBeganOnAControlNeverSteers) {
    GameObject* player = engine::GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    // How far the character walks in half a second of holding at `at`.
    const auto walked = [&](engine::Vector2 at) {
        // Only the sideways distance counts. The pointer is released before the lambda returns, so
        // the next measurement starts with a new press.
        const float x = player->transform().position().x;
        engine::Input::Queue({engine::InputEvent::Kind::PointerDown, at});
        Step(30);
        const float moved = player->transform().position().x - x;
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, at});
        Step();
        return moved;
    };
    const auto onCamera = [](GameObject* go) {
        const engine::Vector2 c = go->GetComponent<engine::Collider2D>()->worldCenter();
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({c.x, c.y, 0});
        return engine::Vector2{s.x, s.y};
    };
    // On the wall above the corridor, where nothing takes presses.
    const engine::Vector3 ahead = player->transform().position() + engine::Vector3{6, 4, 0};
    const engine::Vector3 corridor = engine::Camera::main()->WorldToScreenPoint(ahead);
    // Comes first as a counter-check: unless a hold on free ground walks, the zeros measured on
    // the controls would prove nothing.
    ASSERT_GT(walked({corridor.x, corridor.y}), 1) << "a hold in the corridor walks";

    const auto sound = engine::UI::FindElement("btnSound");
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(walked(*sound), 0) << "the sound button";
    // One second inside the window, so the clock shows the button in the next frame.
    game::TimePlay::instance->time = game::TimePlay::kExtraTimeWindow - 1;  // the video button shows
    Step();
    ASSERT_TRUE(OnCamera("btnVideo")->activeSelf());
    EXPECT_EQ(walked(onCamera(OnCamera("btnVideo"))), 0) << "the video button";
    // The hold above also counted as a press on the button. Its video has to be closed before the
    // test can go on to the offer.
    ASSERT_TRUE(engine::HouseAds::Answer("close"));  // the video it opened
    Step();
    RunOutOfHearts();
    const auto watch = engine::UI::FindElement(game::kWatchButton);
    ASSERT_TRUE(watch.has_value());
    EXPECT_EQ(walked(*watch), 0) << "the continue board's button";
}

TEST_F(ControllerSceneTest, PausedAtACorridorEndTheCharacterCannotBeSteered) {
    GameObject* player = engine::GameObject::FindWithTag("Player");
    // Places the character just past x 75, where the guard at the corridor's end handles the same
    // steering flag that the pause clears.
    player->transform().SetPosition({76, player->transform().position().y, 0});
    Step();
    const float y = player->transform().position().y + 4;  // on the wall, where nothing takes presses
    const auto screen = [y](float x) {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({x, y, 0});
        return engine::Vector2{s.x, s.y};
    };
    // Held far back into the corridor, and Esc in the same frame.
    engine::Input::Queue({engine::InputEvent::Kind::PointerDown, screen(60)});
    // Press and key are queued before a single Step, so the same frame has to deal with both.
    engine::InputEvent esc{engine::InputEvent::Kind::KeyDown};
    esc.key = engine::KeyCode::Escape;
    engine::Input::Queue(esc);
    Step();
    esc.kind = engine::InputEvent::Kind::KeyUp;
    engine::Input::Queue(esc);
    Step();
    ASSERT_TRUE(gm->Dialog_Pause->activeSelf());
    ASSERT_GE(player->transform().position().x, 75) << "still at the corridor end";
    auto* body = player->transform().Find("nv")->gameObject().GetComponent<engine::Animator>();
    // Copied, so that a change of animation during the frames below can be told from the pose at
    // the pause.
    const std::string pose = body->currentState();
    // The held pointer comes near: steered, the body would slow to a walk.
    engine::Input::Queue({engine::InputEvent::Kind::PointerMove, screen(72)});
    Step(30);
    EXPECT_FALSE(game::click::canMove) << "the corridor-end guard does not undo the pause";
    EXPECT_EQ(body->currentState(), pose);
    // The speed is checked along with the pose, since steering would set it even while scaled time
    // keeps the character in place.
    EXPECT_EQ(game::click::Speed, 0);
    engine::Input::Queue({engine::InputEvent::Kind::PointerUp, screen(72)});
    Step();
}

TEST_F(ControllerSceneTest, LeavingFromThePauseDialogGivesTheMenuRunningTime) {
    for (const char* button : {"Dialog_Pause/btnReplay", "Dialog_Pause/btnHome"}) {
        SCOPED_TRACE(button);
        if (engine::SceneManager::GetActiveScene().buildIndex != 1) {
            engine::SceneManager::LoadScene(1);
            // The load becomes active as a frame goes by, and the second frame runs the new scene.
            Step(2);
        }
        Tap(OnCamera(game::kPauseButton));
        ASSERT_EQ(engine::Time::timeScale, 0);
        // Leaving has to undo the pause's scale of 0, because the scale is global and would
        // otherwise hold the menu as well.
        Tap(OnCamera(button));
        EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
        EXPECT_EQ(engine::Time::timeScale, 1);
        // In the menu the clock may be gone altogether; if there still is one, it must not be
        // paused.
        EXPECT_FALSE(game::TimePlay::instance && game::TimePlay::instance->isPause);
    }
}

TEST_F(ControllerSceneTest, EscapePausesAndResumes) {
    // Gives press and release a frame each, so that the next Escape counts as a new press.
    auto key = [](engine::InputEvent::Kind kind) {
        engine::InputEvent e{kind};
        e.key = engine::KeyCode::Escape;
        engine::Input::Queue(e);
        Step();
    };
    key(engine::InputEvent::Kind::KeyDown);
    key(engine::InputEvent::Kind::KeyUp);
    EXPECT_TRUE(gm->Dialog_Pause->activeSelf());
    EXPECT_TRUE(game::TimePlay::instance->isPause);
    EXPECT_EQ(engine::Time::timeScale, 0);
    key(engine::InputEvent::Kind::KeyDown);
    key(engine::InputEvent::Kind::KeyUp);
    EXPECT_FALSE(gm->Dialog_Pause->activeSelf());
    EXPECT_FALSE(game::TimePlay::instance->isPause);
    EXPECT_EQ(engine::Time::timeScale, 1);

    // Not over an extra-time video, which has frozen the game already and gives it back itself.
    engine::Time::timeScale = 0;
    key(engine::InputEvent::Kind::KeyDown);
    key(engine::InputEvent::Kind::KeyUp);
    EXPECT_FALSE(gm->Dialog_Pause->activeSelf());
    // Put back by hand, as there is no real video here to restore it.
    engine::Time::timeScale = 1;
}

TEST_F(ControllerSceneTest, ReplayAndHomePutTheGameStateBackAndOpenTheMenu) {
    for (const bool home : {false, true}) {
        SCOPED_TRACE(home ? "Home" : "Replay");
        if (engine::SceneManager::GetActiveScene().buildIndex != 1) {
            engine::SceneManager::LoadScene(1);
            Step(2);
        }
        // Fetched in each pass, because the second one runs in a newly loaded scene.
        GameManager* controller = GameManager::instance.get();
        ASSERT_NE(controller, nullptr);
        // A game that ended with the character down after a lost contest, mid-flirt.
        game::TimePlay::instance->time = 0;
        // These values all differ from what a new game starts with, so a field that the reset
        // forgets shows up below. The highest score and the endless mode are set too, but to check
        // that they are kept.
        game::TimePlay::instance->isPause = true;
        lentim::count = -1;
        lentim::time_scale_traitim = 0.3f;
        lentim::kiemtra_scale_traitim = true;
        lentim::instance->isHit = true;
        lentim::kt_lenthan = true;
        game::click::canMove = false;
        game::click::Speed = 7;
        game::click::nv_chet = true;
        game::click::auto_ = true;
        game::load_diem::tongdiem = 999;
        game::load_diem::highestScore = 5000;
        game::enemy::xxx = true;
        game::enemy::nvLose = true;
        game::GameMenu::modeEndLess = true;
        // The music carried in from the menu.
        GameObject* music = GameObject::Find("nhacnen");
        ASSERT_NE(music, nullptr);
        // Marked to outlive a scene change, as music brought from the menu is. Its absence
        // afterwards then proves that leaving removes it on purpose.
        engine::DontDestroyOnLoad(music);
        // Turns false when the object is destroyed, which a plain pointer could not tell.
        engine::Ref<GameObject> carried(music);

        if (home) controller->Home();
        else controller->Replay();
        EXPECT_TRUE(Logged(home ? "home" : "replay"));
        // Exactly 180, since the reset happens inside the call and no frame has run yet to take
        // time off.
        EXPECT_EQ(game::TimePlay::instance->time, 180);
        EXPECT_FALSE(game::TimePlay::instance->isPause);
        EXPECT_EQ(lentim::count, 3);
        EXPECT_EQ(lentim::time_scale_traitim, 1);
        EXPECT_FALSE(lentim::kiemtra_scale_traitim);
        EXPECT_FALSE(lentim::instance->isHit);
        EXPECT_FALSE(lentim::kt_lenthan) << "a boost period never reaches the next game";
        EXPECT_TRUE(game::click::canMove);
        EXPECT_EQ(game::click::Speed, 0);
        EXPECT_FALSE(game::click::nv_chet);
        EXPECT_FALSE(game::click::auto_);
        EXPECT_EQ(game::load_diem::tongdiem, 0);
        EXPECT_EQ(game::load_diem::highestScore, 5000) << "not in the reset";
        EXPECT_FALSE(game::enemy::xxx);
        EXPECT_FALSE(game::enemy::nvLose);
        EXPECT_TRUE(game::GameMenu::modeEndLess) << "the mode survives";
        EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 1) << "the load follows the frame";
        Step();
        EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
        EXPECT_FALSE(carried) << "the carried music went";
        // The reset keeps the mode, so it is cleared here for the next pass.
        game::GameMenu::modeEndLess = false;
        game::lentim::kt_lenthan = false;
        // The next pass must find its own log line and not one from this pass.
        engine::Debug::ClearHistory();
    }
}

TEST_F(ControllerSceneTest, ReplayShowsAReadyInterstitialWithoutWaitingForIt) {
    RunFor(91);  // the interstitial's pacing
    ASSERT_TRUE(game::CallBackCtr::CanShowInter());
    gm->Replay();
    EXPECT_TRUE(Logged("Show Inter"));
    // One frame leads to the menu although nobody has closed the ad.
    Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
}

// The name field is left untouched. Confirming must still store the name, enter the score and show
// the ranking.
TEST_F(NoVideoSceneTest, AnEmptyNameStillUploadsTheScore) {
    game::load_diem::tongdiem = 3100;
    lentim::count = -1;
    Step(3);
    ASSERT_TRUE(gm->enternameBoard->activeSelf());
    Click(game::kNameConfirmButton);
    EXPECT_FALSE(gm->enternameBoard->activeSelf());
    EXPECT_TRUE(engine::Prefs::HasKey("USER_NAME"));
    EXPECT_EQ(engine::Prefs::GetString("USER_NAME"), "");
    // The list is read straight after the click, with no wait for the database: the new score has
    // to be in the local list at once, and at its head.
    const auto list = game::FireBaseHighScore::instance->GetListHighScore();
    EXPECT_EQ(list.front(), (game::HighScore{"", 3100}));
    EXPECT_TRUE(gm->lstRank->activeInHierarchy());
}

TEST_F(ControllerSceneTest, TheFirstFrameAsksForTheBoardAndPlaysTheMusic) {
    // The controller must have found the scene's own music object, which is compared by identity
    // further down.
    GameObject* music = GameObject::Find("nhacnen");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_EQ(gm->nhacnen.get(), music);
    EXPECT_EQ(gm->lstTxtFloor.size(), 4u);

    // Connected, with a board in the database: the next game's first frame reads it.
    game::FireBaseHighScore* board = game::FireBaseHighScore::instance.get();
    ASSERT_NE(board, nullptr);
    board->Init();
    // Stops the reads that the service schedules for itself; otherwise the list could fill without
    // the game start having asked for it.
    board->CancelInvoke();  // only the game start reads
    // Shared with the callback, which may run after the test has given up waiting and its local
    // variables are gone.
    auto written = std::make_shared<bool>(false);
    engine::Database::GetReference("HighScore/rank_1")
        .SetRawJsonValueAsync(R"({"username":"db","score":77})", [written](const engine::DatabaseResult&) { *written = true; });
    // The entry must be in the database before the scene loads, or the first frame would read an
    // empty board.
    ASSERT_TRUE(FramesUntil([&] { return *written; }));
    engine::SceneManager::LoadScene(1);
    // The service is used across the load through the same pointer, so it has to outlive the scene
    // change. Its answer comes from another thread, hence the wait for the single entry.
    ASSERT_TRUE(FramesUntil([&] { return board->GetListHighScore().size() == 1; }));
    EXPECT_EQ(board->GetListHighScore(), (std::vector<game::HighScore>{{"db", 77}}));
}

}  // namespace
