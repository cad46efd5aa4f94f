/*
 * Checks how a finished game is ranked, stored and shown, at two levels. The first tests build
 * just the objects they need and call the hearts component directly; the later ones start the real
 * scene, set a score, let the hearts run out and step frames until the end screen is up. Score,
 * hearts and flags are static and outlive a test, so both base fixtures reset them before and
 * after. A test has to set its score before the hearts run out, because the rank, the stored best
 * and the leaderboard entry follow from it.
 */
#include <gtest/gtest.h>

#include "engine/render/Painter.h"
#include "support/ArtSwitch.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/TweenSystem.h"
#include "engine/audio/Audio.h"
#include "engine/base/MainThread.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/services/Ads.h"
#include "engine/services/Database.h"
#include "engine/services/HouseAds.h"
#include "engine/store/Directories.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"
#include "game/charm/enemy.h"
#include "game/classroom/diqua.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/TimePlay.h"
#include "game/core/click.h"
#include "game/core/lentim.h"
#include "game/core/load_diem.h"
#include "game/frontend/GameMenu.h"
#include "game/scenes/Dialogs.h"
#include "game/scenes/EndScreen.h"
#include "game/scenes/Scenes.h"
#include "game/services/Services.h"
#include "game/services/FireBaseHighScore.h"
#include "support/Fixture.h"
#include "support/GameWorld.h"
#include "support/Process.h"

using engine::GameObject;
using game::lentim;
using game::load_diem;

namespace {

// Returns the component rather than its object, so a caller can hand it to the controller or set
// its text at once. Without a parent the new object is a root.
engine::Text* AddText(const std::string& name, engine::Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<engine::RectTransform>();
    return go->AddComponent<engine::Text>();
}

// The hearts component and the controller's three texts, nothing else: the rank and the best score.
class EndScreenTest : public testsupport::EngineTest {
protected:
    // The store is opened on a file in a new directory, so every key starts out absent. The hearts
    // component is never handed the controller, which is why the static instance is set by hand
    // here.
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        dir_ = std::make_unique<testsupport::TempDir>();
        engine::Prefs::Open(dir_->path() / "prefs.sqlite3");
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        gm = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        gm->txtRank = AddText("txtRank", &canvas->transform());
        gm->txtScore = AddText("txtScore", &canvas->transform());
        gm->txtHighScore = AddText("txtHighScore", &canvas->transform());
        hearts = GameObject::Create("nv")->AddComponent<lentim>();
        game::GameManager::instance = gm;
    }
    // The objects go first, while the store is still open; the store is then closed before the
    // directory holding its file is deleted.
    void TearDown() override {
        EngineTest::TearDown();
        engine::Prefs::Close();
        dir_.reset();
        game::ResetGameState();
    }

    game::GameManager* gm = nullptr;
    lentim* hearts = nullptr;

private:
    std::unique_ptr<testsupport::TempDir> dir_;
};

TEST_F(EndScreenTest, TheRankLetterFollowsTheScore) {
    // Each band is probed on both sides of its limit, and the limit itself belongs to the better
    // rank: 80000 is still "S", 79999 is "A". Zero and negative scores get "No Rank" like anything
    // else below 10000.
    struct Case {
        int score;
        const char* letter;
    } cases[] = {{120000, "S"}, {80000, "S"}, {79999, "A"}, {60000, "A"}, {59999, "B"}, {40000, "B"}, {39999, "c"},
                 {20000, "c"}, {19999, "D"}, {10000, "D"}, {9999, "No Rank"}, {0, "No Rank"}, {-10, "No Rank"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        load_diem::tongdiem = c.score;
        // This best is above every score in the table, so the two texts can't be mixed up
        // unnoticed, and ranking alone must leave it as it is.
        load_diem::highestScore = 123456;
        hearts->Rank();
        EXPECT_EQ(gm->txtRank->text, c.letter);
        EXPECT_EQ(gm->txtScore->text, std::to_string(c.score));
        EXPECT_EQ(gm->txtHighScore->text, "123456");
    }
}

TEST_F(EndScreenTest, TheBestIsStoredOnlyWhenBeatenAndUnderTheModesKey) {
    // A best is replaced only by a strictly higher score: 501 beats 500, while an equal 500 and a
    // lower 20 leave it alone. The key of the mode not being played must stay absent throughout.
    struct Case {
        bool endless;
        int best, score;
        int normalAfter, endlessAfter;  // -1: no key
        int shownBest;
    } cases[] = {
        {false, 500, 500, 500, -1, 500},  // equal: nothing stored
        {false, 500, 501, 501, -1, 501},
        {false, 500, 20, 500, -1, 500},
        {true, 500, 500, -1, 500, 500},
        {true, 500, 501, -1, 501, 501},
        {false, 0, 0, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.endless ? "endless " : "normal ") << c.best << " -> " << c.score);
        // Without this, the "tongdiem" key left by the normal rows would still exist in the
        // endless rows, which expect it to be missing.
        engine::Prefs::DeleteAll();
        // A best of 0 is not written, so the last row can tell "nothing stored" (-1) from "a zero
        // was stored" (0).
        if (c.best > 0) engine::Prefs::SetInt(c.endless ? "tongdiemEndLess" : "tongdiem", c.best);
        game::GameMenu::modeEndLess = c.endless;
        load_diem::highestScore = c.best;
        load_diem::tongdiem = c.score;
        // Both flags are lowered before each row, so finding them raised afterwards shows that
        // this very call did it.
        game::enemy::xxx = false;
        game::click::auto_ = false;
        hearts->EndGame();
        EXPECT_TRUE(game::enemy::xxx) << "no charm target takes a press";
        EXPECT_TRUE(game::click::auto_);
        EXPECT_TRUE(hearts->isUpDown);
        auto stored = [](const char* key) { return engine::Prefs::HasKey(key) ? engine::Prefs::GetInt(key) : -1; };
        EXPECT_EQ(stored("tongdiem"), c.normalAfter);
        EXPECT_EQ(stored("tongdiemEndLess"), c.endlessAfter);
        EXPECT_EQ(load_diem::highestScore, c.shownBest);
        EXPECT_EQ(gm->txtHighScore->text, std::to_string(c.shownBest));
    }
}

TEST_F(EndScreenTest, TheRowsAreFilledInOrderAndExtraRowsKeepTheirText) {
    GameObject* services = GameObject::Create("Services");
    services->AddComponent<game::FireBaseHighScore>();
    GameObject* rows = GameObject::Create("lstRank");
    // Twelve rows face a list of ten. The dash marks a row as untouched, so rows 11 and 12 must
    // still show it after the fill.
    for (int i = 0; i < 12; ++i) {
        GameObject* row = GameObject::Create("row_" + std::to_string(i + 1), &rows->transform());
        AddText("txtUserName", &row->transform())->text = "-";
        AddText("txtScore", &row->transform())->text = "-";
    }
    // The list starts hidden so that showing it is proved to be part of filling it.
    rows->SetActive(false);
    gm->lstRank = rows;
    Step();
    hearts->ShowListScore();
    EXPECT_TRUE(rows->activeSelf());
    const std::vector<game::HighScore> list = game::FireBaseHighScore::instance->GetListHighScore();
    ASSERT_EQ(list.size(), 10u);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        engine::Transform* row = rows->transform().GetChild(i);
        const std::string name = row->Find("txtUserName")->gameObject().GetComponent<engine::Text>()->text;
        const std::string score = row->Find("txtScore")->gameObject().GetComponent<engine::Text>()->text;
        if (i < 10) {
            EXPECT_EQ(name, list[static_cast<std::size_t>(i)].username);
            EXPECT_EQ(score, std::to_string(list[static_cast<std::size_t>(i)].score));
        } else {
            EXPECT_EQ(name, "-");
            EXPECT_EQ(score, "-");
        }
    }
}

// ---- the end of a real game ----

// Scene 1 with the services, on a fresh store and database, with or without a video to offer.
class EndScreenSceneTest : public testsupport::EngineTest {
protected:
    // The directory override comes before the world starts, so that whatever looks up its
    // directories during the start finds the temporary one.
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        dir_ = std::make_unique<testsupport::TempDir>();
        engine::Directories::Override(dir_->path());
        testsupport::StartGameWorld(dir_->path(), 0);  // no video: a continue is declined at once
        Step(2);
    }
    // The world is stopped while the override and the directory still exist; only then is the
    // override lifted and the directory deleted.
    void TearDown() override {
        EngineTest::TearDown();
        testsupport::StopGameWorld();
        engine::Directories::ResetOverride();
        dir_.reset();
        game::ResetGameState();
    }

    // Searches depth first through the loaded roots, a parent before its children, without regard
    // to whether an object is active. That lets tests reach hidden objects such as a closed panel.
    // With duplicate names the first match wins, and null means there was none.
    static GameObject* Named(const std::string& name) {
        // The search calls itself, so it is held in a std::function with a spelled-out type; a
        // lambda stored with auto could not name itself in its own initialiser.
        std::function<GameObject*(GameObject*)> find = [&](GameObject* go) -> GameObject* {
            if (go->name == name) return go;
            for (engine::Transform* c : go->transform().children())
                if (GameObject* f = find(&c->gameObject())) return f;
            return nullptr;
        };
        for (GameObject* root : engine::World::LoadedRoots())
            if (GameObject* f = find(root)) return f;
        return nullptr;
    }
    // An object counts as shown only when its parents are active too. A name that is not found
    // gives false, the same as a hidden object.
    static bool Shown(const std::string& name) {
        GameObject* go = Named(name);
        return go && go->activeInHierarchy();
    }
    // The camera's own children: other parts of the scene use the same short names.
    static bool ShownOnCamera(const std::string& name) {
        engine::Transform* t = Named("Main Camera")->transform().Find(name);
        return t && t->gameObject().activeInHierarchy();
    }
    // Press and release fall in separate frames, so the UI sees a full click. The position is
    // looked up once, before the press, and used for both. A failed assertion leaves only this
    // helper, and the calling test carries on.
    static void Click(const std::string& name) {
        auto at = engine::UI::FindElement(name);
        ASSERT_TRUE(at.has_value()) << "no active UI element " << name;
        engine::Input::Queue({engine::InputEvent::Kind::PointerDown, *at});
        Step();
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, *at});
        Step();
    }
    // The whole text arrives as one event in one frame. The tests type without clicking the field
    // first, so the name field must already be taking input when its board opens.
    static void Type(const std::string& text) {
        engine::InputEvent e{engine::InputEvent::Kind::Text};
        e.text = text;
        engine::Input::Queue(e);
        Step();
    }
    // The hearts run out; with no video the end screen comes a frame after the declined offer.
    static void LoseTheHearts() {
        // Set the score before calling this: by the time it returns, the result has been worked
        // out. The count goes below zero, and three frames are enough for the offer to be declined
        // and the end screen to follow.
        ASSERT_TRUE(lentim::instance);
        lentim::count = -1;
        Step(3);
        ASSERT_TRUE(lentim::instance->isShowingEndgame);
    }

    std::unique_ptr<testsupport::TempDir> dir_;
};

TEST_F(EndScreenSceneTest, ADefeatFreezesTheGameAndShowsTheResult) {
    // 45000 lies in the "B" band of 40000 to 59999 and beats the empty store, so this one score
    // covers the letter, the new best and the name prompt.
    load_diem::tongdiem = 45000;
    GameObject* player = GameObject::Find("nhanvat");
    ASSERT_NE(player, nullptr);
    GameObject* nv = &player->transform().Find("nv")->gameObject();
    EXPECT_FALSE(ShownOnCamera("cheman"));
    EXPECT_FALSE(Shown("txtShareReplay"));
    LoseTheHearts();
    EXPECT_FALSE(Shown("continueBoard")) << "no video, no board";

    // enemy::xxx is raised too, but the charm targets clear it again once the hearts are gone;
    // the walk flag is what keeps refusing charm presses.
    EXPECT_TRUE(game::TimePlay::instance->isPause);
    EXPECT_TRUE(game::click::auto_);
    EXPECT_TRUE(lentim::instance->isUpDown);
    // A child moves with its parent, so the camera has to be detached before the character walks
    // off. The unchanged camera position at the end of this test depends on it.
    EXPECT_EQ(Named("Main Camera")->transform().parent(), nullptr);
    EXPECT_EQ(Named("diemTim")->transform().parent(), nullptr);
    EXPECT_FALSE(player->transform().Find("box")->gameObject().GetComponent<game::click>()->enabled());
    EXPECT_FALSE(nv->GetComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_TRUE(Named("GameOver")->GetComponent<engine::Animator>()->enabled());
    EXPECT_TRUE(ShownOnCamera("cheman"));
    EXPECT_TRUE(Shown("replay"));
    EXPECT_TRUE(Shown("txtShareReplay"));
    EXPECT_TRUE(Shown("GameOver"));
    EXPECT_FALSE(Shown("Victory"));
    EXPECT_TRUE(Shown("buctuc"));
    EXPECT_TRUE(ShownOnCamera("phai")) << "the character faces right";
    EXPECT_FALSE(ShownOnCamera("trai"));
    EXPECT_EQ(nv->GetComponent<engine::Animator>()->currentState(), "di_gameover");
    // The music object is optional here: it is checked only when found, and then it must be
    // silent.
    if (GameObject* music = GameObject::Find("nhacnen")) {
        EXPECT_FALSE(music->GetComponent<engine::AudioSource>()->isPlaying());
    }

    auto* gm = game::GameManager::instance.get();
    EXPECT_EQ(gm->txtRank->text, "B");
    EXPECT_EQ(gm->txtScore->text, "45000");
    EXPECT_EQ(gm->txtHighScore->text, "45000") << "the new best";
    EXPECT_EQ(engine::Prefs::GetInt("tongdiem"), 45000);
    EXPECT_TRUE(Shown("enternameBoard")) << "45000 beats the seed list";

    // The character walks off while the camera and the clock stay.
    const float x = player->transform().position().x;
    const float camX = Named("Main Camera")->transform().position().x;
    const float clock = game::TimePlay::instance->time;
    RunFor(1);
    // The walk has to cover more than 3 units, while the camera and the clock are compared
    // exactly, so even a small drift in either fails.
    EXPECT_GT(player->transform().position().x, x + 3);
    EXPECT_EQ(Named("Main Camera")->transform().position().x, camX);
    EXPECT_EQ(game::TimePlay::instance->time, clock);
}

// Once the end stores a new best, the HUD's BEST reads it as the end screen does.
TEST_F(EndScreenSceneTest, TheHudsBestShowsTheNewBestOnceStored) {
    // The stored best and the one in memory are set alike, so 45000 beats 1200 whichever of them
    // is consulted.
    engine::Prefs::SetInt("tongdiem", 1200);
    load_diem::highestScore = 1200;
    load_diem::tongdiem = 45000;
    LoseTheHearts();
    Step();
    auto* hud = load_diem::instance.get();
    ASSERT_TRUE(hud && hud->txtBestScore);
    EXPECT_EQ(hud->txtBestScore->text, "45000");
    EXPECT_EQ(game::GameManager::instance->txtHighScore->text, "45000");
}

// The end screen drawn with the art, medal and all.
class EndScreenArtTest : public EndScreenSceneTest {
protected:
    void SetUp() override {
        // The art is switched on before the base set-up loads the scene, so the scene is built
        // with it. The result is kept because a build may have no art folder, and the test then
        // skips.
        artOn_ = art_.On();
        EndScreenSceneTest::SetUp();
    }
    testsupport::ArtSwitch art_;
    bool artOn_ = false;
};

// The rank's words never cross the medal: a letter sits on it, "No Rank" has no medal to sit on,
// and each fits its panel.
TEST_F(EndScreenArtTest, TheRankNeverCrossesTheMedal) {
    if (!artOn_) GTEST_SKIP() << "this build has no art folder";
    // The result panel's own medal (the boost badge shares its name).
    auto medalOf = [] { return Named("ketqua")->transform().Find("huy_hieu"); };
    ASSERT_NE(medalOf(), nullptr);
    Named("txtShareReplay")->SetActive(true);  // as the end of the game shows it
    const struct {
        int score;
        const char* shown;
    } cases[] = {{500, "No Rank"}, {45000, "B"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        load_diem::tongdiem = c.score;
        lentim::instance->Rank();
        Step();
        engine::Text* rank = game::GameManager::instance->txtRank.get();
        ASSERT_EQ(rank->text, c.shown);
        const engine::Rect box = rank->rect()->CanvasRect();
        const engine::Vector2 ink = engine::Painter::MeasureText(rank->text, static_cast<float>(rank->fontSize));
        // The text's box is wider than its letters, so the drawn area is worked out by centring
        // the measured size in it. With a box at x 100, 80 wide, and ink 20 wide, the text runs
        // from 130 to 150.
        const engine::Rect drawn{box.x + (box.width - ink.x) / 2, box.y + (box.height - ink.y) / 2, ink.x, ink.y};
        GameObject* panel = Named("ketqua");
        const engine::Rect inside = panel->GetComponent<engine::RectTransform>()->CanvasRect();
        EXPECT_GE(drawn.x, inside.x);
        EXPECT_LE(drawn.xMax(), inside.xMax());
        GameObject* medal = &medalOf()->gameObject();
        // The panel limits above hold for every rank; what follows matters only while a medal is
        // showing.
        if (!medal->activeSelf()) continue;
        const engine::Rect m = medal->GetComponent<engine::RectTransform>()->CanvasRect();
        // The shared width is the nearer right edge minus the farther left edge, and it turns
        // negative when the two are apart. Text from 130 to 150 over a medal from 120 to 160
        // shares 20.
        const float overlapX = std::min(drawn.xMax(), m.xMax()) - std::max(drawn.x, m.x);
        // A letter sits inside the medal's face; words would reach past it.
        EXPECT_LE(drawn.width, m.width * 0.8f) << "only a letter sits on the medal";
        EXPECT_LE(overlapX, m.width);
    }
}

TEST_F(EndScreenSceneTest, AVictoryShowsItsBannerAndTheOtherExit) {
    // A win goes through the same ending as a defeat. The flag has to be set before the hearts run
    // out, because it decides which banner appears.
    lentim::instance->isWin = true;
    // A negative x scale mirrors the character so that it faces left, and the end screen must then
    // pick "trai" instead of "phai".
    GameObject::Find("nhanvat")->transform().Find("nv")->localScale = {-1, 1, 1};
    LoseTheHearts();
    EXPECT_TRUE(Shown("Victory"));
    EXPECT_FALSE(Shown("GameOver"));
    EXPECT_FALSE(Shown("buctuc"));
    EXPECT_TRUE(ShownOnCamera("trai"));
    EXPECT_FALSE(ShownOnCamera("phai"));
    EXPECT_TRUE(Named("Victory")->GetComponent<engine::AudioSource>()->isPlaying());
}

TEST_F(EndScreenSceneTest, AScoreOffTheBoardShowsTheBoardAtOnce) {
    // A score of zero earns no place on the list, so the name prompt is skipped and the rows are
    // filled straight away.
    load_diem::tongdiem = 0;
    LoseTheHearts();
    EXPECT_FALSE(Shown("enternameBoard"));
    EXPECT_TRUE(Shown("lstRank"));
    const auto list = game::FireBaseHighScore::instance->GetListHighScore();
    GameObject* rows = Named("lstRank");
    // The number of rows is asserted first because the loop below fetches each child by index.
    ASSERT_EQ(rows->transform().childCount(), game::kLeaderboardRows);
    for (int i = 0; i < game::kLeaderboardRows; ++i) {
        engine::Transform* row = rows->transform().GetChild(i);
        EXPECT_EQ(row->Find("txtUserName")->gameObject().GetComponent<engine::Text>()->text,
                  list[static_cast<std::size_t>(i)].username);
    }
    EXPECT_EQ(game::GameManager::instance->txtRank->text, "No Rank");
}

TEST_F(EndScreenSceneTest, ATypedNameGoesOnTheBoardWithTheScore) {
    // 2500 is far below the 10000 needed for a letter, yet it must lead the leaderboard: the entry
    // is expected in the very first row. Rank and leaderboard place are judged separately.
    load_diem::tongdiem = 2500;
    LoseTheHearts();
    ASSERT_TRUE(Shown("enternameBoard"));
    ASSERT_TRUE(Shown("InputField"));
    // The name contains a tag on purpose. It must come through the store and the list unchanged,
    // and be drawn as plain characters.
    Type("Mai <b>");
    Click(game::kNameConfirmButton);
    EXPECT_FALSE(Shown("enternameBoard"));
    EXPECT_EQ(engine::Prefs::GetString("USER_NAME"), "Mai <b>");
    EXPECT_TRUE(Shown("lstRank"));
    engine::Transform* first = Named("lstRank")->transform().GetChild(0);
    auto* name = first->Find("txtUserName")->gameObject().GetComponent<engine::Text>();
    EXPECT_EQ(name->text, "Mai <b>");
    EXPECT_FALSE(name->richText) << "a name is never markup";
    EXPECT_EQ(first->Find("txtScore")->gameObject().GetComponent<engine::Text>()->text, "2500");
}

TEST_F(EndScreenSceneTest, ReturnInTheNameFieldConfirmsOnce) {
    load_diem::tongdiem = 2500;
    LoseTheHearts();
    Type("Kim");
    // Only the key press is queued, with no release and no click on the button, so the press alone
    // has to confirm.
    engine::InputEvent down{engine::InputEvent::Kind::KeyDown};
    down.key = engine::KeyCode::Return;
    engine::Input::Queue(down);
    Step();
    EXPECT_FALSE(Shown("enternameBoard"));
    EXPECT_EQ(engine::Prefs::GetString("USER_NAME"), "Kim");
    const auto list = game::FireBaseHighScore::instance->GetListHighScore();
    // Confirming must add the entry exactly once; a second submission of the same name and score
    // would show up here as a count of 2.
    EXPECT_EQ(std::count(list.begin(), list.end(), game::HighScore{"Kim", 2500}), 1);
}

TEST_F(EndScreenSceneTest, TheNameFieldKeepsNamesShort) {
    load_diem::tongdiem = 2500;
    LoseTheHearts();
    // Forty letters arrive in a single event, so the limit has to cut within one insertion and not
    // just refuse further typing once the field is full.
    Type(std::string(40, 'x'));
    auto* field = Named("InputField")->GetComponent<engine::InputField>();
    EXPECT_EQ(field->text, std::string(game::kNameCharacterLimit, 'x'));
}

}  // namespace
