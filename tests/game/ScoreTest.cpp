/*
 * Runs the score display frame by frame and checks its two labels against the static score values
 * on load_diem and the count-up tween that moves them. Stored bests go into the preferences before
 * Build, because the first frame reads them and sets the run's score back to zero. Gain then
 * raises the total and starts a count-up, and Step or RunFor moves it along. The statics, the
 * preferences and the tween system outlive a test's objects, so the fixture resets them around
 * each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/anim/TweenSystem.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"
#include "game/core/GameState.h"
#include "game/core/load_diem.h"
#include "game/frontend/GameMenu.h"
#include "support/Fixture.h"

using engine::GameObject;
using game::load_diem;

namespace {

class ScoreTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        // The process id keeps test processes running side by side from sharing one store.
        prefsFile_ = std::filesystem::temp_directory_path() /
                     ("pendrake-score-" + std::to_string(::getpid()) + ".sqlite3");
        engine::Prefs::Open(prefsFile_);
        engine::Prefs::DeleteAll();
        engine::InstallTweens();
    }
    void TearDown() override {
        // The world goes first, while the tween system and the store are still there; the store is
        // closed before its file is removed.
        EngineTest::TearDown();
        engine::Tween::Clear();
        engine::UninstallTweens();
        engine::Prefs::Close();
        std::filesystem::remove(prefsFile_);
        game::ResetGameState();
    }

    // The score display with its two labels, after its first frame.
    void Build() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        root = GameObject::Create("diem", &canvas->transform());
        GameObject* a = GameObject::Create("txtScore", &root->transform());
        a->AddComponent<engine::RectTransform>();
        score = a->AddComponent<engine::Text>();
        GameObject* b = GameObject::Create("txtBestScore", &root->transform());
        b->AddComponent<engine::RectTransform>();
        best = b->AddComponent<engine::Text>();
        display = root->AddComponent<load_diem>();
        // The labels are hooked up before the Step, since the first frame already writes to both.
        display->txtScore = score;
        display->txtBestScore = best;
        Step();
    }

    // The total jumps at once, while currentScore follows through the tween. Build must have run,
    // as its first frame sets instance.
    void Gain(int points) {
        load_diem::tongdiem += points;
        load_diem::instance->SetRunScore();
    }

    GameObject* root = nullptr;
    engine::Text* score = nullptr;
    engine::Text* best = nullptr;
    load_diem* display = nullptr;

private:
    std::filesystem::path prefsFile_;
};

TEST_F(ScoreTest, FirstFrameStartsFromZeroAndShowsTheModesBest) {
    for (bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "endless" : "normal");
        game::ResetGameState();
        engine::Prefs::SetInt("tongdiem", 420);
        engine::Prefs::SetInt("tongdiemEndLess", 9001);
        game::GameMenu::modeEndLess = endless;
        load_diem::tongdiem = 55;        // left over from the last game
        load_diem::currentScore = 55;
        // The second round builds another display while the first still exists, and instance has
        // to move to the new one.
        Build();
        EXPECT_EQ(load_diem::instance.get(), display);
        EXPECT_EQ(load_diem::tongdiem, 0);
        EXPECT_EQ(load_diem::currentScore, 0.f);
        EXPECT_EQ(load_diem::highestScore, endless ? 9001 : 420);
        EXPECT_EQ(best->text, endless ? "9001" : "420");
        EXPECT_EQ(score->text, "0");
    }
}

TEST_F(ScoreTest, NoStoredBestShowsZero) {
    Build();
    EXPECT_EQ(best->text, "0");
}

TEST_F(ScoreTest, TheLabelRoundsHalvesToEven) {
    Build();
    struct Case {
        float value;
        const char* shown;
    } cases[] = {{2.5f, "2"}, {3.5f, "4"}, {2.49f, "2"}, {2.51f, "3"}, {1500, "1500"}, {0.5f, "0"}, {1499.6f, "1500"}};
    // No count-up runs here, so one frame shows exactly the value set. Ties go to the even
    // neighbour: 2.5 gives 2, but 3.5 gives 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        load_diem::currentScore = c.value;
        Step();
        EXPECT_EQ(score->text, c.shown);
    }
}

TEST_F(ScoreTest, CountUpRisesOverASecondAndEndsOnTheScore) {
    Build();
    Gain(100);
    Step(6);  // a tenth of a second
    const float early = load_diem::currentScore;
    EXPECT_GT(early, 0.f);
    EXPECT_LT(early, 100.f);
    EXPECT_EQ(score->text, std::to_string(engine::Mathf::RoundToInt(early)));
    RunFor(0.5);
    EXPECT_GT(load_diem::currentScore, early);
    // The steps add up to 0.1 + 0.5 + 0.45 = 1.05 seconds, just past the one-second count, so the
    // value must be exactly 100.
    RunFor(0.45);
    EXPECT_EQ(load_diem::currentScore, 100.f);
    EXPECT_EQ(score->text, "100");
}

TEST_F(ScoreTest, OverlappingCountUpsEndOnTheFinalScore) {
    Build();
    Gain(100);
    RunFor(0.5);
    Gain(200);  // the first one still runs
    EXPECT_EQ(engine::Tween::Count(), 2u);
    // The first count ends at 1.0 second and the second at 1.5, so the newer one writes last and
    // leaves 300.
    RunFor(1.1);
    EXPECT_EQ(load_diem::currentScore, 300.f);
    EXPECT_EQ(score->text, "300");
}

TEST_F(ScoreTest, TheBestLabelStaysWhenTheScorePassesIt) {
    engine::Prefs::SetInt("tongdiem", 50);
    Build();
    Gain(80);
    RunFor(1.1);
    EXPECT_EQ(score->text, "80");
    EXPECT_EQ(best->text, "50");
    EXPECT_EQ(load_diem::highestScore, 50);
}

TEST_F(ScoreTest, ACountUpDiesWithTheDisplay) {
    Build();
    Gain(100);
    Step(6);
    engine::Destroy(root);
    Step();
    const float frozen = load_diem::currentScore;
    // Long enough for the whole count to have finished, so an unchanged value shows that it
    // stopped with the display.
    RunFor(1.1);
    EXPECT_EQ(load_diem::currentScore, frozen);
    EXPECT_EQ(engine::Tween::Count(), 0u);
}

}  // namespace
