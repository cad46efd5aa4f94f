#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/Process.h"

using testsupport::ReadFile;
using testsupport::RunPendrake;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

bool Logged(const nlohmann::json& dump, const std::string& text) {
    for (const auto& line : dump["log"])
        if (line["text"] == text) return true;
    return false;
}

// The ad check scene drives the facade from its buttons: the banner at once, a video that can be
// watched to its end, an interstitial, and the way back to the menu.
TEST(AdCheckScene, ItsButtonsShowEachAdThroughTheFacade) {
    TempDir dir;
    auto at = [&](const char* name) { return (dir / name).string(); };
    WriteFile(dir / "ads.txt",
              "1 click Canvas/btnReward\n"
              "1.2 ad reward\n"
              "1.5 click Canvas/btnInter\n"
              "1.7 dump " + at("ads.json") + "\n"
              "1.8 ad close\n"
              "2 click Canvas/btnBack\n"
              "2.5 dump " + at("back.json") + "\n"
              "2.6 quit\n");
    auto r = RunPendrake({"--headless", "--scene", "adcheck", "--data-dir", dir.path().string(), "--script",
                          (dir / "ads.txt").string()});
    ASSERT_EQ(r.exitCode, 0) << "every click found its button and every ad was open to answer: " << r.output;
    const auto ads = nlohmann::json::parse(ReadFile(dir / "ads.json"));
    EXPECT_EQ(ads["scene"]["name"], "adcheck");
    EXPECT_TRUE(Logged(ads, "showing banner"));
    EXPECT_TRUE(Logged(ads, "reward success"));
    EXPECT_TRUE(Logged(ads, "Show Inter"));
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "back.json"))["scene"]["index"], 0);
}

}  // namespace
