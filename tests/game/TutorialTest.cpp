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
#include "game/frontend/GameMenu.h"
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
    WalkTo(spot->transform().position().x);
    EXPECT_EQ(Now(), (Seen{false, true, true, false, false, false, false}));

    std::vector<GameObject*> hearts = GameObject::FindGameObjectsWithTag("tim");
    ASSERT_EQ(hearts.size(), 2u);
    for (GameObject* heart : hearts) WalkTo(heart->transform().position().x);
    Step(2);
    EXPECT_TRUE(game::lentim::kt_lenthan);
    EXPECT_EQ(game::lentim::count, 3);  // the boost period puts the hearts back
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

// The boost before the spot: rivals and the second hint at once; the spot later shows the boys but
// the first hint stays hidden while the boost lasts.
TEST_F(TutorialTest, TheBoostBeforeTheSpotShowsTheRivalsAtOnce) {
    OpenTutorial();
    game::lentim::kt_lenthan = true;
    Step();
    EXPECT_EQ(Now(), (Seen{true, false, false, true, true, false, false}));
    WalkTo(spot->transform().position().x);
    EXPECT_EQ(Now(), (Seen{false, true, false, true, true, false, false}));
}

TEST_F(TutorialTest, OnlyTheCharactersBodyFiresTheSpotAndOnlyOnce) {
    OpenTutorial();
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

}  // namespace
