/*
 * Drives the menu scene inside the test process, by simulated presses or by direct calls on
 * GameMenu, and checks what follows: the active scene, the stored prefs, the listener volume and
 * the leaderboard rows. OpenMenu loads scene 0, runs its first frame and keeps the GameMenu found
 * there for the test to use. A scene change asked for by a direct call shows only after a Step,
 * while Click already runs two frames. The chosen mode is static and outlives a scene, so tests
 * set it beforehand where its starting value matters.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Settings.h"
#include "engine/services/Database.h"
#include "engine/services/OpenUrl.h"
#include "engine/ui/UI.h"
#include "game/core/load_diem.h"
#include "game/frontend/GameMenu.h"
#include "game/frontend/ModeMarker.h"
#include "game/services/Services.h"
#include "game/services/FireBaseHighScore.h"
#include "tests/game/MenuTestScene.h"

using engine::GameObject;
using game::GameMenu;

namespace {

class MenuTest : public menutest::FrontendTest {
protected:
    // Belongs to the scene that OpenMenu loaded last; after any other load it must be looked up
    // again.
    GameMenu* menu = nullptr;

    // The address hook captures a test's local vector by reference, so it must not outlast the
    // test. Clearing the settings keeps a configured address from reaching the next test, and the
    // base class takes the engine down last.
    void TearDown() override {
        engine::OpenUrl::SetPlatformHook(nullptr);
        engine::Settings::Clear();
        FrontendTest::TearDown();
    }
    // A failed ASSERT returns from this helper only, not from the test that called it.
    void OpenMenu() {
        Open(0);
        GameObject* go = GameObject::Find("GameMenu");
        ASSERT_NE(go, nullptr);
        menu = go->GetComponent<GameMenu>();
        ASSERT_NE(menu, nullptr);
    }
    // Gives -1 when there is no button, which no expected alpha equals, so the comparison fails
    // instead of dereferencing null.
    static float MuteAlpha() {
        GameObject* mute = GameObject::Find("btnMute");
        return mute ? mute->GetComponent<engine::Image>()->color.a : -1;
    }
    static std::string RowText(int row, const char* part) {
        GameObject* rows = GameObject::Find("lstRank");
        engine::Transform* t = rows ? rows->transform().GetChild(row)->Find(part) : nullptr;
        return t ? t->gameObject().GetComponent<engine::Text>()->text : "<none>";
    }
};

TEST_F(MenuTest, TheMenuIsTheSceneWithEveryPieceWiredAndTheMusicPlaying) {
    OpenMenu();
    EXPECT_EQ(Scene(), 0);
    ASSERT_TRUE(menu->BgMusic);
    EXPECT_EQ(menu->BgMusic->name, "nhacnen");
    auto* music = menu->BgMusic->GetComponent<engine::AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    ASSERT_TRUE(music->clip);
    // The tune is made a slice a frame after the menu's first, so no frame waits for it; it plays
    // from its start once it is whole.
    for (int frame = 0; frame < 600 && music->clip->pending(); ++frame) {
        // A clip that never completes leaves the loop after 600 frames and fails the pending check
        // below it.
        Step();
        EXPECT_FLOAT_EQ(music->time(), 0.f);
    }
    EXPECT_FALSE(music->clip->pending());
    EXPECT_GT(music->clip->length(), 8.f);  // a tune, not a beep
    // The position was still 0 while the clip was pending, so half a second of mixing must land
    // near 0.5. The length check above rules out a loop back to the start within that time.
    engine::Mixer::Advance(0.5f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 0.5f, 0.01f);
    ASSERT_TRUE(menu->btnMute && menu->modeGame && menu->BgBlack && menu->lstRank);
    EXPECT_FALSE(menu->modeGame->activeSelf());
    EXPECT_FALSE(menu->BgBlack->activeSelf());
    EXPECT_EQ(menu->lstRank->transform().childCount(), 10) << "the whole board, five rows in sight";
    GameObject* gate = GameObject::Find("play");
    ASSERT_NE(gate, nullptr);
    EXPECT_NE(gate->GetComponent<engine::Collider2D>(), nullptr);
}

// Play asks for the mode; a mode card sets it and starts the game at once.
TEST_F(MenuTest, PlayOpensTheModePanelAndACardStartsInThatMode) {
    struct Case {
        const char* card;
        bool endless;
    };
    for (const Case& c : {Case{"btnEndless", true}, Case{"btnNormal", false}}) {
        SCOPED_TRACE(c.card);
        // Without this key Play leads to the tutorial, scene 2, and the check for scene 1 would
        // fail.
        engine::Prefs::SetInt("Tutorial", 1);
        OpenMenu();
        // Starts from the opposite mode, so the card has to write the flag: for btnEndless it goes
        // from false to true.
        GameMenu::modeEndLess = !c.endless;
        ASSERT_TRUE(Click("btnPlay"));
        EXPECT_TRUE(menu->modeGame->activeSelf());
        EXPECT_EQ(Scene(), 0);
        ASSERT_TRUE(Click(c.card));
        EXPECT_EQ(GameMenu::modeEndLess, c.endless);
        EXPECT_EQ(Scene(), 1);
    }
}

TEST_F(MenuTest, PlayOpensTheTutorialUntilItHasBeenFinished) {
    OpenMenu();
    menu->Play();
    EXPECT_TRUE(menu->BgBlack->activeSelf());  // the cover goes up before the tutorial
    // Taken before the Step, because the menu that holds the reference is left behind when the
    // scene changes. The Ref then tells whether the music object itself survived.
    engine::Ref<GameObject> music = menu->BgMusic;
    Step();
    EXPECT_EQ(Scene(), 2);
    ASSERT_TRUE(music) << "the menu's music goes along into the tutorial";
    EXPECT_EQ(All("nhacnen").size(), 1u);

    // Second half: with the key stored, the same call goes straight to scene 1 and leaves the
    // cover down.
    engine::Prefs::SetInt("Tutorial", 1);
    OpenMenu();
    menu->Play();
    EXPECT_FALSE(menu->BgBlack->activeSelf());
    Step();
    EXPECT_EQ(Scene(), 1);
}

TEST_F(MenuTest, TheTutorialButtonOpensTheTutorialWhateverIsStoredAndKeepsTheMode) {
    // The order matters: the fresh pass must come first, since the key stored by the second pass
    // stays in the prefs.
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished before" : "fresh");
        if (finished) engine::Prefs::SetInt("Tutorial", 1);
        GameMenu::modeEndLess = true;
        OpenMenu();
        ASSERT_TRUE(Click("btnTutorial"));
        EXPECT_EQ(Scene(), 2);
        EXPECT_TRUE(GameMenu::modeEndLess);
    }
}

TEST_F(MenuTest, ChoosingAModeSetsItCoversTheScreenAndLoadsNothing) {
    OpenMenu();
    // The panel is shown first so that EndLess hiding it can be observed.
    menu->modeGame->SetActive(true);
    menu->EndLess();
    EXPECT_TRUE(GameMenu::modeEndLess);
    EXPECT_TRUE(menu->BgBlack->activeSelf());
    EXPECT_FALSE(menu->modeGame->activeSelf());
    // Choosing a mode requests no scene; a separate Play call does that, as in the next test.
    EXPECT_FALSE(engine::SceneManager::HasPendingLoad());
    menu->Normal();
    EXPECT_FALSE(GameMenu::modeEndLess);
    EXPECT_FALSE(engine::SceneManager::HasPendingLoad());
}

TEST_F(MenuTest, TheModeSurvivesReturnsToTheMenuAndThePanelMarksIt) {
    engine::Prefs::SetInt("Tutorial", 1);
    OpenMenu();
    menu->EndLess();
    menu->Play();
    Step();
    ASSERT_EQ(Scene(), 1);
    Open(0);  // home, as the game's controller loads it
    EXPECT_TRUE(GameMenu::modeEndLess);
    // Open(0) does not refresh `menu`, which still points at the first scene's component, so
    // everything from here on is found by name.
    ASSERT_TRUE(Click("btnPlay"));
    GameObject* panel = GameObject::Find("modeGame");
    ASSERT_NE(panel, nullptr);
    auto* marker = panel->GetComponent<game::ModeMarker>();
    ASSERT_TRUE(marker->endlessMark && marker->normalMark);
    EXPECT_TRUE(marker->endlessMark->activeSelf());
    EXPECT_FALSE(marker->normalMark->activeSelf());
    // Starting again without choosing plays endless once more.
    GameObject::Find("GameMenu")->GetComponent<GameMenu>()->Play();
    Step();
    EXPECT_EQ(Scene(), 1);
    EXPECT_TRUE(GameMenu::modeEndLess);
}

// The stored "Mute" decides how the menu opens; each press flips it and stores the new state.
TEST_F(MenuTest, MuteIsStoredAndTheButtonAndVolumeFollowIt) {
    // For example, with no key the menu opens at alpha 1 and volume 1. The first press gives alpha
    // 0.5, volume 0 and a stored 1; the second gives alpha 1, volume 1 and a stored 0.
    struct Case {
        int stored;  // -1: no key
        float alphaAtStart, volumeAtStart;
        std::vector<float> alphasAfterPresses;  // each press's alpha; volume 0 exactly when dimmed
    };
    const Case cases[] = {
        {-1, 1, 1, {0.5f, 1, 0.5f}},
        {0, 1, 1, {0.5f, 1}},
        {1, 0.5f, 0, {1, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Removes what the previous case's presses stored; otherwise the -1 case would not really
        // start without a key.
        engine::Prefs::DeleteAll();
        if (c.stored >= 0) engine::Prefs::SetInt("Mute", c.stored);
        // The volume is static and the first case ends muted at 0, so it is put back to 1. The
        // case that stores 1 then proves that opening the menu silences it.
        engine::AudioListener::volume = 1;
        OpenMenu();
        EXPECT_FLOAT_EQ(MuteAlpha(), c.alphaAtStart);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume, c.volumeAtStart);
        for (float alpha : c.alphasAfterPresses) {
            ASSERT_TRUE(Click("btnMute"));
            const bool muted = alpha < 1;
            EXPECT_FLOAT_EQ(MuteAlpha(), alpha);
            EXPECT_FLOAT_EQ(engine::AudioListener::volume, muted ? 0 : 1);
            // The default of -1 tells a missing key from a stored 0.
            EXPECT_EQ(engine::Prefs::GetInt("Mute", -1), muted ? 1 : 0);
            EXPECT_EQ(menu->count, muted ? 1 : 0);
        }
    }
}

TEST_F(MenuTest, TheRowsShowTheLeaderboardFromTheFirstFrames) {
    game::CreateServices();
    // Set before the menu opens, so that the score is there to be offered during the frames that
    // follow.
    game::load_diem::tongdiem = 4321;
    OpenMenu();
    Step(2);
    ASSERT_TRUE(game::FireBaseHighScore::instance);
    const auto board = game::FireBaseHighScore::instance->GetListHighScore();
    // Guards the indexing of board[0] to board[4] below.
    ASSERT_GE(board.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RowText(i, "txtUserName"), board[i].username);
        EXPECT_EQ(RowText(i, "txtScore"), std::to_string(board[i].score));
    }
    // The game's score was offered to the device's best entry on the way.
    EXPECT_EQ(game::FireBaseHighScore::instance->localBest().score, 4321);
}

TEST_F(MenuTest, TheRowsFollowTheBoardWhenAReadArrives) {
    game::CreateServices();
    OpenMenu();
    Step(2);
    ASSERT_TRUE(game::FireBaseHighScore::instance);
    const nlohmann::json stored = {{"rank_1", {{"username", "Zed"}, {"score", 999}}}, {"rank_2", {{"username", "Amy"}, {"score", 5}}}};
    // Hands the service a completed read directly, so the test does not wait for the database to
    // answer. One more frame must then be enough for the rows to change.
    game::FireBaseHighScore::instance->HandleBoardRead("HighScore", {engine::TaskStatus::Completed, engine::DataSnapshot("HighScore", stored), ""});
    Step();
    EXPECT_EQ(RowText(0, "txtUserName"), "Zed");
    EXPECT_EQ(RowText(0, "txtScore"), "999");
    EXPECT_EQ(RowText(1, "txtUserName"), "Amy");
}

// A board shorter than the rows fills the first rows and leaves the others as they were.
TEST_F(MenuTest, AShortBoardFillsOnlyTheFirstRows) {
    game::CreateServices();
    Step();
    ASSERT_TRUE(game::FireBaseHighScore::instance);
    const auto board = game::FireBaseHighScore::instance->GetListHighScore();
    ASSERT_FALSE(board.empty());

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* rows = GameObject::Create("rows", &canvas->transform());
    // Two rows more than the board has entries: with 5 entries there are 7 rows, of which 0 to 4
    // are filled and 5 and 6 keep the text "scene".
    const int rowCount = static_cast<int>(board.size()) + 2;
    for (int i = 0; i < rowCount; ++i) {
        GameObject* row = GameObject::Create("row", &rows->transform());
        for (const char* part : {"txtUserName", "txtScore"})
            GameObject::Create(part, &row->transform())->AddComponent<engine::Text>()->text = "scene";
    }
    auto* m = GameObject::Create("GameMenu")->AddComponent<GameMenu>();
    // The hand-built menu has no scene wiring, so the list must be assigned before ShowListScore
    // is called.
    m->lstRank = rows;
    m->ShowListScore();
    for (int i = 0; i < rowCount; ++i) {
        // RowText cannot be used here, because it looks for an object named "lstRank" and this
        // list is named "rows".
        engine::Transform* row = rows->transform().GetChild(i);
        const std::string name = row->Find("txtUserName")->gameObject().GetComponent<engine::Text>()->text;
        const std::string score = row->Find("txtScore")->gameObject().GetComponent<engine::Text>()->text;
        if (i < static_cast<int>(board.size())) {
            EXPECT_EQ(name, board[i].username);
            EXPECT_EQ(score, std::to_string(board[i].score));
        } else {
            EXPECT_EQ(name, "scene");
            EXPECT_EQ(score, "scene");
        }
    }
}

TEST_F(MenuTest, MoreGamesOpensTheConfiguredAddress) {
    std::vector<std::string> opened;
    // Records the address in place of the platform's own handling; returning true reports it as
    // opened.
    engine::OpenUrl::SetPlatformHook([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    OpenMenu();
    ASSERT_TRUE(Click("btnMoreGame"));
    // Set while the menu is already open, so the second call shows that the address is looked up
    // at the time of use. The press before it, with nothing configured, must give the default.
    engine::Settings::Set(GameMenu::kMoreGamesKey, "https://example.com/studio?id=7");
    menu->MoreGame();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], GameMenu::kMoreGamesDefault);
    EXPECT_EQ(opened[1], "https://example.com/studio?id=7");
}

}  // namespace
