#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Time.h"
#include "engine/render/Screen.h"
#include "game/charm/enemy.h"
#include "game/core/TimePlay.h"
#include "game/core/click.h"
#include "game/core/lentim.h"
#include "game/core/load_diem.h"
#include "game/frontend/GameMenu.h"
#include "game/scenes/Scenes.h"
#include "game/services/FireBaseHighScore.h"
#include "game/services/Services.h"
#include "game/tutorial/LetGo.h"
#include "game/tutorial/Tutorial1.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/game/MenuTestScene.h"

using engine::GameObject;
using game::TutorialManager;

namespace {

// What each stage shows, in the order of the stage table.
struct Seen {
    bool hand, boys, txtTabHead, girls, txtTabClick, btnLetGo, Bg_black;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "hand " << s.hand << ", boys " << s.boys << ", txtTabHead " << s.txtTabHead << ", girls " << s.girls
               << ", txtTabClick " << s.txtTabClick << ", btnLetGo " << s.btnLetGo << ", Bg_black " << s.Bg_black;
}

// Scene 2 as the game builds it.
class TutorialTest : public menutest::FrontendTest {
protected:
    TutorialManager* manager = nullptr;
    GameObject* player = nullptr;
    GameObject* spot = nullptr;

    void OpenTutorial() {
        Open(2);
        ASSERT_EQ(SceneName(), "tutorial");
        manager = TutorialManager::instance.get();
        ASSERT_NE(manager, nullptr);
        player = GameObject::FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        for (GameObject* go : All("diem_danh_dau"))
            if (go->GetComponent<game::Tutorial1>()) spot = go;
        ASSERT_NE(spot, nullptr);
    }
    // Puts the character on `x` of the corridor and lets the physics step see it there.
    void WalkTo(float x) {
        engine::Vector3 p = player->transform().position();
        player->transform().SetPosition({x, p.y, p.z});
        Step(3);
    }
    static bool Shown(const engine::Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    Seen Now() const {
        return {Shown(manager->hand),        Shown(manager->boys),     Shown(manager->txtTabHead),
                Shown(manager->girls),       Shown(manager->txtTabClick), Shown(manager->btnLetGo),
                Shown(manager->Bg_black)};
    }
};

TEST_F(TutorialTest, ItStartsOnTheWalkStageWithEightHeartsAndTheClockStopsAfterAMoment) {
    OpenTutorial();
    EXPECT_EQ(Now(), (Seen{true, false, false, false, false, false, false}));
    EXPECT_EQ(game::lentim::count, 8);
    ASSERT_TRUE(manager->nhacnen);
    EXPECT_EQ(manager->nhacnen->name, "nhacnen");
    EXPECT_TRUE(manager->nhacnen->GetComponent<engine::AudioSource>()->isPlaying());
    ASSERT_TRUE(game::TimePlay::instance);
    EXPECT_FALSE(game::TimePlay::instance->isPause);
    RunFor(0.25);
    EXPECT_TRUE(game::TimePlay::instance->isPause);
    const float frozen = game::TimePlay::instance->time;
    RunFor(3);
    EXPECT_FLOAT_EQ(game::TimePlay::instance->time, frozen);
    // The let-go button and the cover exist, hidden, with the button wired to the manager.
    ASSERT_TRUE(manager->btnLetGo && manager->Bg_black);
    auto* letGo = manager->btnLetGo->GetComponent<game::LetGo>();
    ASSERT_NE(letGo, nullptr);
    EXPECT_TRUE(letGo->tutorialManager == manager);
    EXPECT_TRUE(letGo->Bg_black == manager->Bg_black.get());
}

// Walk, hearts, charm, done, leaving: each stage shows what the table says, in order.
TEST_F(TutorialTest, TheStagesFollowOneAnotherInOrder) {
    OpenTutorial();
    RunFor(TutorialManager::kHintSeconds);  // the walking hint has been read
    WalkTo(spot->transform().position().x);
    EXPECT_EQ(Now(), (Seen{false, true, true, false, false, false, false}));

    std::vector<GameObject*> hearts = GameObject::FindGameObjectsWithTag("tim");
    ASSERT_EQ(hearts.size(), 2u);
    for (GameObject* heart : hearts) WalkTo(heart->transform().position().x);
    Step(2);
    EXPECT_TRUE(game::lentim::kt_lenthan);
    EXPECT_EQ(game::lentim::count, 3);  // the boost period puts the hearts back
    RunFor(TutorialManager::kHintSeconds);  // the hearts hint has been read
    EXPECT_EQ(Now(), (Seen{false, true, false, true, true, false, false}));

    manager->checkDone = true;  // as the charm meter does on a won contest
    Step();
    EXPECT_EQ(Now(), (Seen{false, true, false, true, true, true, false}));

    ASSERT_TRUE(Tap(manager->btnLetGo.get()));
    EXPECT_TRUE(Shown(manager->Bg_black));
    EXPECT_EQ(Scene(), 2);
    RunFor(0.6);
    EXPECT_EQ(Scene(), 1);
}

// The boost before the spot: rivals and the second hint at once (the walking hint has been read);
// the spot later shows the boys, once that hint has been read too, but the first hint stays hidden
// while the boost lasts.
TEST_F(TutorialTest, TheBoostBeforeTheSpotShowsTheRivalsAtOnce) {
    OpenTutorial();
    RunFor(TutorialManager::kHintSeconds);
    game::lentim::kt_lenthan = true;
    Step();
    EXPECT_EQ(Now(), (Seen{true, false, false, true, true, false, false}));
    WalkTo(spot->transform().position().x);
    RunFor(TutorialManager::kHintSeconds);
    EXPECT_EQ(Now(), (Seen{false, true, false, true, true, false, false}));
}

TEST_F(TutorialTest, OnlyTheCharactersBodyFiresTheSpotAndOnlyOnce) {
    OpenTutorial();
    RunFor(TutorialManager::kHintSeconds);  // so the spot opens its stage at once
    GameObject* stranger = GameObject::Create("stranger");
    stranger->tag = "Player";
    stranger->transform().SetPosition(spot->transform().position());
    stranger->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
    Step(3);
    EXPECT_FALSE(Shown(manager->boys));
    EXPECT_TRUE(Shown(manager->hand));

    WalkTo(spot->transform().position().x);
    EXPECT_TRUE(Shown(manager->boys));
    EXPECT_FALSE(spot->GetComponent<engine::Collider2D>()->enabled());
    // Walking off and back does nothing more.
    manager->boys->SetActive(false);
    manager->hand->SetActive(true);
    WalkTo(spot->transform().position().x - 20);
    WalkTo(spot->transform().position().x);
    EXPECT_FALSE(Shown(manager->boys));
    EXPECT_TRUE(Shown(manager->hand));
}

// The first completion clears both best scores and marks the tutorial done; a later one keeps them.
TEST_F(TutorialTest, LeavingWritesTheStoredKeysOnlyTheFirstTime) {
    struct Case {
        bool finishedBefore;
        int bestBefore, endlessBefore;
        int bestAfter, endlessAfter;
    };
    for (const Case& c : {Case{false, 500, 900, 0, 0}, Case{true, 500, 900, 500, 900}}) {
        SCOPED_TRACE(c.finishedBefore ? "reopened" : "first time");
        engine::Prefs::DeleteAll();
        if (c.finishedBefore) engine::Prefs::SetInt("Tutorial", 1);
        engine::Prefs::SetInt("tongdiem", c.bestBefore);
        engine::Prefs::SetInt("tongdiemEndLess", c.endlessBefore);
        OpenTutorial();
        manager->LetGo();
        EXPECT_TRUE(Shown(manager->Bg_black));
        EXPECT_EQ(engine::Prefs::GetInt("Tutorial", -1), 1);
        EXPECT_EQ(engine::Prefs::GetInt("tongdiem", -1), c.bestAfter);
        EXPECT_EQ(engine::Prefs::GetInt("tongdiemEndLess", -1), c.endlessAfter);
        Step();
        EXPECT_EQ(Scene(), 1);
    }
}

// Leaving in the middle of the boost period ends it: the game starts with three hearts, steering
// free, in the mode chosen last, and with the tutorial's music.
TEST_F(TutorialTest, LeavingDuringTheBoostStartsAPlainGame) {
    game::GameMenu::modeEndLess = true;
    OpenTutorial();
    engine::Ref<GameObject> music = manager->nhacnen;
    game::lentim::kt_lenthan = true;
    game::lentim::count = 12;
    game::click::canMove = false;
    game::click::nv_chet = true;
    manager->LetGo();
    EXPECT_FALSE(game::lentim::kt_lenthan);
    EXPECT_EQ(game::lentim::count, 3);
    EXPECT_TRUE(game::click::canMove);
    EXPECT_FALSE(game::click::nv_chet);
    Step();
    ASSERT_EQ(Scene(), 1);
    EXPECT_TRUE(music) << "the music goes on into the game";
    EXPECT_EQ(All("nhacnen").size(), 1u);
    EXPECT_EQ(game::lentim::count, 3);
    EXPECT_FALSE(game::lentim::kt_lenthan);
    EXPECT_TRUE(game::GameMenu::modeEndLess);
}

// A fresh installation: Play opens the tutorial, the let-go opens the main game, and the stored
// keys are written then and not by a second run through the tutorial.
TEST_F(TutorialTest, AFreshInstallGoesThroughTheTutorialIntoTheGame) {
    Open(0);
    ASSERT_TRUE(Click("btnPlay"));
    ASSERT_TRUE(Click("btnNormal"));
    Step();  // the tutorial's first frame
    ASSERT_EQ(Scene(), 2);
    EXPECT_FALSE(engine::Prefs::HasKey("Tutorial"));
    manager = TutorialManager::instance.get();
    ASSERT_NE(manager, nullptr);
    manager->checkDone = true;
    Step();
    ASSERT_TRUE(Tap(manager->btnLetGo.get()));
    RunFor(0.6);
    ASSERT_EQ(Scene(), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Tutorial", -1), 1);
    EXPECT_EQ(engine::Prefs::GetInt("tongdiem", -1), 0);
    EXPECT_EQ(engine::Prefs::GetInt("tongdiemEndLess", -1), 0);
    EXPECT_EQ(game::lentim::count, 3);
    EXPECT_EQ(All("nhacnen").size(), 1u);

    // A best score made since survives the tutorial opened again from the menu.
    engine::Prefs::SetInt("tongdiem", 1234);
    Open(0);
    ASSERT_TRUE(Click("btnTutorial"));
    Step();
    ASSERT_EQ(Scene(), 2);
    ASSERT_TRUE(TutorialManager::instance);
    TutorialManager::instance->LetGo();
    Step();
    EXPECT_EQ(Scene(), 1);
    EXPECT_EQ(engine::Prefs::GetInt("tongdiem", -1), 1234);
}

// The charm meter's hook: a contest won in the tutorial marks it done and brings the let-go button.
TEST_F(TutorialTest, WinningAContestInTheTutorialShowsTheLetGoButton) {
    OpenTutorial();
    RunFor(TutorialManager::kHintSeconds);  // so the spot opens its stage at once
    WalkTo(spot->transform().position().x);
    for (GameObject* heart : GameObject::FindGameObjectsWithTag("tim")) WalkTo(heart->transform().position().x);
    ASSERT_TRUE(game::lentim::kt_lenthan);
    RunFor(3.2);  // the boost's opening effect

    // Stand among the boys and the rivals, then press a boy's charm zone while a rival is in view.
    GameObject* zone = nullptr;
    for (GameObject* z : All("vung_quyenru"))
        if (z->activeInHierarchy() && z->GetComponent<game::enemy>()) zone = z;
    ASSERT_NE(zone, nullptr) << "the boys carry charm targets";
    WalkTo(zone->transform().position().x - 4);
    Step(2);
    engine::Camera* cam = engine::Camera::main();
    const engine::Vector2 c = zone->GetComponent<engine::Collider2D>()->worldCenter();
    const engine::Vector3 s = cam->WorldToScreenPoint({c.x, c.y, 0});
    engine::Input::Queue({engine::InputEvent::Kind::PointerDown, {s.x, s.y}});
    Step();
    engine::Input::Queue({engine::InputEvent::Kind::PointerUp, {s.x, s.y}});
    Step();
    ASSERT_TRUE(game::enemy::xxx) << "a rival on screen makes it a contest";
    const engine::Vector2 sky{engine::Screen::width * 0.5f, engine::Screen::height * 0.75f};
    for (int i = 0; i < 30 && !manager->checkDone; ++i) {
        engine::Input::Queue({engine::InputEvent::Kind::PointerDown, sky});
        Step();
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, sky});
        Step();
    }
    EXPECT_TRUE(manager->checkDone);
    Step();
    EXPECT_TRUE(Shown(manager->btnLetGo));
}

// ---- no dead end, no rush ----

// Whatever the contests cost, the tutorial's hearts never run out: every loss stands the character
// up again, and no end of a game comes to store the tutorial's points as a best score.
TEST_F(TutorialTest, LosingContestAfterContestNeverEndsTheTutorial) {
    engine::Prefs::SetInt("Tutorial", 1);
    engine::Prefs::SetInt("tongdiem", 500);
    OpenTutorial();
    manager->boys->SetActive(true);
    Step();
    game::enemy* target = nullptr;
    for (GameObject* z : All("vung_quyenru"))
        if (z->activeInHierarchy() && z->GetComponent<game::enemy>()) target = z->GetComponent<game::enemy>();
    ASSERT_NE(target, nullptr);
    game::lentim::count = 3;                 // as the boost period leaves them
    game::load_diem::tongdiem = 13000;       // two hearts and the boost
    for (int loss = 1; loss <= 5; ++loss) {
        SCOPED_TRACE("loss " + std::to_string(loss));
        target->thua();  // as the meter does when the bar empties
        ASSERT_TRUE(game::click::nv_chet);
        RunFor(2.1);
        EXPECT_FALSE(game::click::nv_chet) << "standing again";
        EXPECT_FALSE(game::enemy::nvLose);
        EXPECT_TRUE(game::click::canMove);
        EXPECT_GE(game::lentim::count, 0);
        EXPECT_FALSE(game::lentim::instance->isShownContinue);
        EXPECT_FALSE(game::lentim::instance->isEndGame);
    }
    EXPECT_EQ(engine::Prefs::GetInt("tongdiem", -1), 500);
    EXPECT_EQ(Scene(), 2);
}

// Esc and the home button leave for the menu at any stage, with nothing of the tutorial carried
// along: not its points (the menu offers the running score to the device's best entry), not a
// boost or a knock-down, not a second music.
class TutorialLeaveTest : public TutorialTest, public testing::WithParamInterface<bool> {};

TEST_P(TutorialLeaveTest, ItLeavesForTheMenuAndTakesNoPointsAlong) {
    const bool escape = GetParam();
    game::CreateServices();
    engine::Prefs::SetInt("Tutorial", 1);
    engine::Prefs::SetInt("tongdiem", 500);
    OpenTutorial();
    game::load_diem::tongdiem = 13000;
    game::lentim::kt_lenthan = true;
    game::lentim::count = 2;
    game::click::nv_chet = true;
    game::enemy::nvLose = true;
    game::lentim::kiemtra_scale_traitim = true;
    if (escape) {
        engine::InputEvent e{engine::InputEvent::Kind::KeyDown};
        e.key = engine::KeyCode::Escape;
        engine::Input::Queue(e);
        Step();
        e.kind = engine::InputEvent::Kind::KeyUp;
        engine::Input::Queue(e);
        Step();
    } else {
        ASSERT_TRUE(Click("btnHome"));
    }
    ASSERT_EQ(Scene(), 0);
    EXPECT_EQ(game::load_diem::tongdiem, 0);
    EXPECT_FALSE(game::lentim::kt_lenthan);
    EXPECT_EQ(game::lentim::count, 3);
    EXPECT_FALSE(game::click::nv_chet);
    EXPECT_TRUE(game::click::canMove);
    EXPECT_FALSE(game::enemy::nvLose);
    EXPECT_FALSE(game::lentim::kiemtra_scale_traitim);
    EXPECT_EQ(All("nhacnen").size(), 1u);
    // The menu fills its leaderboard rows 5 s in, offering the running score on the way.
    RunFor(5.5);
    ASSERT_TRUE(game::FireBaseHighScore::instance);
    EXPECT_LT(game::FireBaseHighScore::instance->localBest().score, 13000);
    EXPECT_EQ(engine::Prefs::GetInt("tongdiem", -1), 500);
}

INSTANTIATE_TEST_SUITE_P(Ways, TutorialLeaveTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Escape" : "HomeButton"; });

// The tutorial does not rush: a player who does at once what the hand shows still gets each hint
// for at least two seconds, and the hearts to collect come with the hint that asks for them.
TEST_F(TutorialTest, EachHintStaysReadableBeforeTheNextStage) {
    OpenTutorial();
    const double opened = engine::Time::timeAsDouble;
    auto heartsOut = [] {
        int n = 0;
        for (GameObject* h : GameObject::FindGameObjectsWithTag("tim")) n += h->activeInHierarchy() ? 1 : 0;
        return n;
    };
    WalkTo(spot->transform().position().x);
    EXPECT_TRUE(Shown(manager->hand)) << "the first hint has only just come up";
    EXPECT_FALSE(Shown(manager->txtTabHead));
    EXPECT_EQ(heartsOut(), 0) << "no hearts before the hint that asks for them";
    while (!Shown(manager->txtTabHead) && engine::Time::timeAsDouble - opened < 5) Step();
    ASSERT_TRUE(Shown(manager->txtTabHead));
    EXPECT_GE(engine::Time::timeAsDouble - opened, 2.0 - 1e-6);
    EXPECT_LT(engine::Time::timeAsDouble - opened, 2.1);
    EXPECT_FALSE(Shown(manager->hand));
    EXPECT_TRUE(Shown(manager->boys));
    EXPECT_EQ(heartsOut(), 2);

    // Both hearts at once: the boost starts, but "collect the hearts" stays its two seconds.
    const double asked = engine::Time::timeAsDouble;
    for (GameObject* heart : GameObject::FindGameObjectsWithTag("tim")) WalkTo(heart->transform().position().x);
    ASSERT_TRUE(game::lentim::kt_lenthan);
    EXPECT_TRUE(Shown(manager->txtTabHead));
    EXPECT_FALSE(Shown(manager->txtTabClick));
    while (!Shown(manager->txtTabClick) && engine::Time::timeAsDouble - asked < 5) Step();
    ASSERT_TRUE(Shown(manager->txtTabClick));
    EXPECT_GE(engine::Time::timeAsDouble - asked, 2.0 - 1e-6);
    EXPECT_LT(engine::Time::timeAsDouble - asked, 2.1);
    EXPECT_FALSE(Shown(manager->txtTabHead));
    EXPECT_TRUE(Shown(manager->girls));
}

// A hint whose step is not done stays, however long that takes.
TEST_F(TutorialTest, AHintStaysUntilItsStepIsDone) {
    OpenTutorial();
    RunFor(6);
    EXPECT_TRUE(Shown(manager->hand));
    WalkTo(spot->transform().position().x);
    EXPECT_TRUE(Shown(manager->txtTabHead)) << "read long enough: the next stage opens at once";
    RunFor(6);
    EXPECT_TRUE(Shown(manager->txtTabHead));
    EXPECT_FALSE(Shown(manager->txtTabClick));
}

// The HUD the tutorial shares with the game brings its sound button; the tutorial adds none.
TEST_F(TutorialTest, ItHasOneSoundButton) {
    OpenTutorial();
    EXPECT_EQ(All("btnSound").size(), 1u);
}

}  // namespace
