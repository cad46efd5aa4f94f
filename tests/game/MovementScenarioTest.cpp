#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/Process.h"

using testsupport::ReadFile;
using testsupport::RunPendrake;
using testsupport::TempDir;

namespace {

// The scenario a player would try first: hold the pointer to the right of the character.
TEST(MovementScenario, HoldingRightOfTheCharacterWalksItRight) {
    TempDir dir;
    auto r = RunPendrake({"--headless", "--seed", "1", "--scene", "1", "--data-dir", dir.path().string(), "--script",
                          PENDRAKE_SOURCE_DIR "/tests/scenarios/movement_hold_right.txt", "--dump-state",
                          (dir / "out.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto j = nlohmann::json::parse(ReadFile(dir / "out.json"));
    EXPECT_NEAR(j["state"]["click.Speed"].get<double>(), 14.4, 0.05);
    const auto& player = j["objects"]["nhanvat"];
    const auto& body = j["objects"]["nhanvat/nv"];
    // Two seconds at 14.4 from x -6.
    EXPECT_NEAR(player["x"].get<double>(), -6 + 2 * 14.4, 1.0);
    EXPECT_EQ(body["sx"], 1.0);
    EXPECT_EQ(body["anim"], "chay");
    // The camera came along, and the hearts display with it, pinned 0.6 right of the view's
    // left edge (a 16:9 view is 35.6 units wide).
    const double cameraX = j["objects"]["Main Camera"]["x"].get<double>();
    EXPECT_NEAR(cameraX, player["x"].get<double>(), 0.3);
    EXPECT_NEAR(j["objects"]["diemTim"]["x"].get<double>(), cameraX - 10 * 1280.0 / 720 + 0.6, 0.05);
}

}  // namespace
