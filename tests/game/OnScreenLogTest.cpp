/*
 * Drives the on-screen log from both ends: lines sent through engine::Debug must arrive in its
 * text, and its panel must slide in and out however it is switched. Each test calls Build itself,
 * so it can change settings or load a scene before it fetches the overlays. Frames then do the
 * rest, as key presses, slides, outside switching and lines from other threads take effect when
 * the test steps. Screen size and settings are global, so the fixture saves and restores them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"
#include "game/core/GameState.h"
#include "game/scenes/Furniture.h"
#include "game/ui/FPSDisplay.h"
#include "game/ui/Log.h"
#include "support/Fixture.h"

using engine::GameObject;
using game::Log;

namespace game {
// The engine's log lines carry no stack trace, so the tests hand one in themselves.
struct LogAccess {
    static void Handle(Log& log, const std::string& text, const std::string& stack, engine::LogType type) {
        log.HandleLog(text, stack, type);
    }
};
}  // namespace game

namespace {

// The debug overlays as the scenes get them, over a 1280 x 720 screen with input and UI.
class OnScreenLogTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        savedSettings_ = engine::Settings::All();
        saved_ = {engine::Screen::width, engine::Screen::height};
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        engine::InstallInput();
        engine::InstallUI();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::UninstallUI();
        engine::UninstallInput();
        engine::Input::Reset();
        engine::Screen::width = saved_.first;
        engine::Screen::height = saved_.second;
        // Cleared before the saved values go back, because setting them alone would leave behind
        // keys that a test added.
        engine::Settings::Clear();
        for (auto& [k, v] : savedSettings_) engine::Settings::Set(k, v);
        game::ResetGameState();
    }

    // Hands its results over in members, since a gtest ASSERT needs a function that returns void.
    // A failed one leaves Build, not the test that called it.
    void Build() {
        overlays = game::AddDebugOverlays();
        ASSERT_NE(overlays, nullptr);
        log = overlays->transform().Find("OnScreenLog")->gameObject().GetComponent<Log>();
        ASSERT_NE(log, nullptr);
        panel = &overlays->transform().Find("OnScreenLog/LogPanel")->gameObject();
    }
    const std::string& Text() const { return log->txtLog->text; }
    static void Key(engine::KeyCode key) {
        engine::InputEvent down{engine::InputEvent::Kind::KeyDown};
        down.key = key;
        engine::Input::Queue(down);
        // Down and up get a frame each, so a second call is seen as a new press and not as the
        // same key still held.
        Step();
        engine::InputEvent up{engine::InputEvent::Kind::KeyUp};
        up.key = key;
        engine::Input::Queue(up);
        Step();
    }
    // Screen y grows upward: 720 is the top edge, and a panel whose bottom is at 720 or more is
    // out of sight.
    float PanelTop() const { return panel->GetComponent<engine::RectTransform>()->ScreenRect().yMax(); }
    float PanelBottom() const { return panel->GetComponent<engine::RectTransform>()->ScreenRect().y; }

    GameObject* overlays = nullptr;
    Log* log = nullptr;
    GameObject* panel = nullptr;

private:
    std::map<std::string, std::string> savedSettings_;
    std::pair<int, int> saved_;
};

TEST_F(OnScreenLogTest, PlainLinesShowWarningsDoNotAndErrorsShowRedWithTheirStack) {
    Build();
    engine::Debug::Log("Show Inter");
    engine::Debug::LogWarning("Animator on 'nv': no state named 'x'");
    engine::Debug::LogError("fail to get data firebase");
    game::LogAccess::Handle(*log, "routine failed", "at lentim::Update()\nat Frame::Run()", engine::LogType::Error);
    // The warning is missing altogether. An error is its text, a line break and then the stack,
    // all inside the colour tag, so without a stack the tag closes right after the break.
    EXPECT_EQ(Text(),
              "Show Inter\n"
              "<color=#FF0000>fail to get data firebase\n</color>\n"
              "<color=#FF0000>routine failed\nat lentim::Update()\nat Frame::Run()</color>\n");
    log->Clear();
    EXPECT_EQ(Text(), "");
    engine::Debug::Log("again");
    // Clearing drops the old lines for good; the next one starts the text anew.
    EXPECT_EQ(Text(), "again\n");
}

TEST_F(OnScreenLogTest, ItStartsHiddenAndTogglingSlidesItInThenOut) {
    Build();
    // A few frames for the log to settle into its hidden state.
    Step(5);
    EXPECT_FALSE(log->isShowing());
    EXPECT_FALSE(panel->activeSelf()) << "a hidden panel is off";

    auto* anim = panel->GetComponent<engine::Animator>();
    log->Toggle();
    EXPECT_TRUE(log->isShowing());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(anim->currentState(), "LogShown");
    EXPECT_FLOAT_EQ(anim->timeInState(), 0) << "played from its start";
    // Long enough for the whole slide; the panel's position is checked only once it has come to
    // rest.
    RunFor(0.5);
    EXPECT_FLOAT_EQ(PanelTop(), 720) << "slid down to the top edge";
    EXPECT_LT(PanelBottom(), 720);

    log->Toggle();
    EXPECT_FALSE(log->isShowing());
    EXPECT_EQ(anim->currentState(), "LogHidden");
    // Switching the panel off at once would cut the slide short, so it stays on until "LogHidden"
    // has played out.
    EXPECT_TRUE(panel->activeSelf()) << "still sliding out";
    RunFor(0.5);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_GE(PanelBottom(), 720) << "out of sight above the screen";
}

TEST_F(OnScreenLogTest, TheBackQuoteKeyTheSettingAndSwitchingThePanelOnAllOpenIt) {
    Build();
    Step();
    Key(engine::KeyCode::BackQuote);
    EXPECT_TRUE(log->isShowing());
    Key(engine::KeyCode::BackQuote);
    EXPECT_FALSE(log->isShowing());
    // The panel has to be off before the next part, or switching it on from outside would change
    // nothing.
    RunFor(0.5);
    ASSERT_FALSE(panel->activeSelf());

    // A scenario's "activate LogPanel 1".
    panel->SetActive(true);
    // The log compares its own state with the panel's in its next frame, so outside switching
    // takes effect only after a step.
    Step();
    EXPECT_TRUE(log->isShowing());
    EXPECT_EQ(panel->GetComponent<engine::Animator>()->currentState(), "LogShown");
    panel->SetActive(false);
    Step();
    EXPECT_FALSE(log->isShowing()) << "switched off from outside it counts as hidden";

    // The close button.
    log->Toggle();
    // Waits for the slide to end, so the button is looked up at its resting place.
    RunFor(0.5);
    auto close = engine::UI::FindElement("btnCloseLog");
    ASSERT_TRUE(close.has_value());
    engine::Input::Queue({engine::InputEvent::Kind::PointerDown, *close});
    // Press and release at one spot within a single frame still count as a click.
    engine::Input::Queue({engine::InputEvent::Kind::PointerUp, *close});
    Step();
    EXPECT_FALSE(log->isShowing());
}

TEST_F(OnScreenLogTest, TheDebugSettingOpensItAtStart) {
    // Has to be set before Build, as the overlays go by it when they start.
    engine::Settings::Set(Log::kSettingKey, "true");
    Build();
    Step();
    EXPECT_TRUE(log->isShowing());
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(OnScreenLogTest, LinesFromAnotherThreadArriveOnTheMainThread) {
    Build();
    std::thread worker([] { engine::Debug::Log("fail to get data firebase"); });
    // Once the worker is joined its line has surely been logged, so the empty text below means
    // that the line is being held back and not that it is late.
    worker.join();
    EXPECT_EQ(Text(), "") << "not touched from the worker";
    // The frame on the main thread delivers the waiting line.
    Step();
    EXPECT_EQ(Text(), "fail to get data firebase\n");
}

TEST_F(OnScreenLogTest, TheOverlaysAreMadeOnceAndOutliveSceneLoads) {
    engine::SceneManager::Register(0, "menu", [] { game::AddDebugOverlays(); });
    engine::SceneManager::Register(1, "game", [] { game::AddDebugOverlays(); });
    engine::SceneManager::LoadScene(0);
    engine::SceneManager::ApplyPendingLoad();
    // The scene has already made the overlays, so this call gets hold of the existing ones.
    Build();
    EXPECT_EQ(game::AddDebugOverlays(), overlays);
    engine::Debug::Log("menu line");
    engine::SceneManager::LoadScene(1);
    // The load asked for above takes place within these frames, and the new scene's builder calls
    // AddDebugOverlays again.
    Step(2);
    ASSERT_TRUE(overlays->alive());
    EXPECT_EQ(game::AddDebugOverlays(), overlays);
    // The old line is still there, so the log was carried over and not rebuilt empty.
    EXPECT_EQ(Text(), "menu line\n");
    EXPECT_NE(overlays->transform().Find("FPS")->gameObject().GetComponent<game::FPSDisplay>(), nullptr);

    // A log that goes stops listening.
    engine::Destroy(overlays);
    // Destroying takes effect in the course of a frame, so one is run before logging again.
    Step();
    engine::Debug::Log("after");  // must not reach the destroyed text
    EXPECT_NE(game::AddDebugOverlays(), nullptr) << "made afresh once the old ones are gone";
}

TEST_F(OnScreenLogTest, TheTextGrowsToHoldTheWholeLogSoTheNewestLinesStayInView) {
    Build();
    log->Toggle();
    // Enough lines to be taller than the view, so the text has to grow.
    for (int i = 0; i < 60; ++i) engine::Debug::Log("line " + std::to_string(i));
    RunFor(0.5);
    auto* lines = log->txtLog->GetComponent<engine::RectTransform>();
    auto* view = panel->transform().Find("LogView")->gameObject().GetComponent<engine::RectTransform>();
    EXPECT_GT(lines->sizeDelta.y, view->CanvasRect().height) << "taller than its view";
    // y is the bottom edge of each rectangle. With the bottoms level, the overflow goes out at the
    // top, where the oldest lines are.
    EXPECT_NEAR(lines->ScreenRect().y, view->ScreenRect().y, 0.5f) << "its bottom, the newest line, in view";
}

}  // namespace
