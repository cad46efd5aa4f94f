/*
 * Checks the game's reflected state: a snapshot reads the fields by dotted name, a setter parses
 * text into one of them, and a reset restores the start values. The fixture resets before and
 * after each test, because the fields live in globals that would otherwise carry over. A path
 * through a singleton reads as null and refuses to be set until the singleton exists.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/core/GameState.h"
#include "game/core/TimePlay.h"
#include "game/core/click.h"
#include "game/core/lentim.h"
#include "game/frontend/GameMenu.h"
#include "support/Fixture.h"

using testsupport::EngineTest;

namespace {

class GameStateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
    }
    void TearDown() override {
        game::ResetGameState();
        EngineTest::TearDown();
    }
};

TEST_F(GameStateTest, ProcessStartValues) {
    auto s = game::GameStateSnapshot();
    EXPECT_EQ(s["lentim.count"], 3);
    EXPECT_EQ(s["lentim.time_scale_traitim"], 1.0);
    EXPECT_EQ(s["click.canMove"], true);
    EXPECT_EQ(s["click.auto"], false);
    EXPECT_EQ(s["enemy.xxx"], false);
    EXPECT_EQ(s["enemy.timeCount"], 1.0);
    EXPECT_EQ(s["GameMenu.modeEndLess"], false);
    EXPECT_EQ(s["click.endPoint"], nlohmann::json::array({0.0, 0.0, 0.0}));
    // Singletons and what is reached through them are null until a scene makes them.
    EXPECT_TRUE(s["TimePlay.instance"].is_null());
    EXPECT_TRUE(s["TimePlay.instance.time"].is_null());
    EXPECT_TRUE(s["lentim.instance.isHard"].is_null());
}

TEST_F(GameStateTest, SetByDottedNameWithTypes) {
    std::string err;
    EXPECT_TRUE(game::SetGameStateField("lentim.count", "8", err));
    EXPECT_EQ(game::lentim::count, 8);
    EXPECT_TRUE(game::SetGameStateField("click.auto", "true", err));
    EXPECT_TRUE(game::click::auto_);
    EXPECT_TRUE(game::SetGameStateField("click.endPoint", "[1,2,3]", err));
    EXPECT_EQ(game::click::endPoint, (engine::Vector3{1, 2, 3}));
    EXPECT_FALSE(game::SetGameStateField("lentim.count", "many", err));
    EXPECT_FALSE(game::SetGameStateField("no.such", "1", err));
    // The text is that of the latest failure, so it names no.such and not the rejected "many"
    // before it.
    EXPECT_EQ(err, "no game state field no.such");
    // Through an absent singleton nothing can be set.
    EXPECT_FALSE(game::SetGameStateField("TimePlay.instance.time", "14", err));
    auto* clock = engine::GameObject::Create("clock")->AddComponent<game::TimePlay>();
    game::TimePlay::instance = clock;
    EXPECT_TRUE(game::SetGameStateField("TimePlay.instance.time", "14", err));
    EXPECT_FLOAT_EQ(clock->time, 14);
    // A singleton that exists is shown by its object's name, not by its contents.
    EXPECT_EQ(game::GameStateSnapshot()["TimePlay.instance"], "clock");
}

TEST_F(GameStateTest, ResetPutsBackEveryChangedField) {
    const auto start = game::GameStateSnapshot();
    std::string err;
    for (const auto& f : game::GameStateFields()) {
        const auto& v = start[f.name];
        // Each new value differs from the start value: a count of 3 becomes 10, for example.
        // Fields that start as null match no branch and stay untouched.
        if (v.is_boolean()) f.set(!v.get<bool>());
        else if (v.is_number()) f.set(v.get<double>() + 7);
        else if (v.is_array()) f.set(nlohmann::json::array({9, 9, 9}));
        else if (v.is_string()) f.set("changed");
    }
    // Without this check the final comparison would also pass if no setter had changed anything.
    EXPECT_NE(game::GameStateSnapshot(), start);
    game::ResetGameState();
    EXPECT_EQ(game::GameStateSnapshot(), start);
}

}  // namespace
