#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/store/Prefs.h"
#include "game/ui/SceneFade.h"
#include "tests/game/MenuTestScene.h"

using engine::GameObject;
using game::FadeFromBlack;

namespace {

class SceneFadeTest : public menutest::FrontendTest {
protected:
    static float CoverAlpha() {
        GameObject* cover = GameObject::Find(FadeFromBlack::kObjectName);
        return cover ? cover->GetComponent<engine::Image>()->color.a : -1;
    }
};

// Every scene comes up out of black on real time, a paused game too, and the cover is gone once
// it has lifted.
TEST_F(SceneFadeTest, AScenesCoverLiftsOnRealTimeAndGoes) {
    for (const char* scene : {"menu", "game", "tutorial", "santruong"}) {
        SCOPED_TRACE(scene);
        Open(scene);
        const float first = CoverAlpha();
        EXPECT_GT(first, 0.85f);
        engine::Time::timeScale = 0;
        Step(8);
        const float mid = CoverAlpha();
        EXPECT_GT(mid, 0);
        EXPECT_LT(mid, first);
        Step(static_cast<int>(FadeFromBlack::kSeconds * 60));
        EXPECT_EQ(GameObject::Find(FadeFromBlack::kObjectName), nullptr);
        engine::Time::timeScale = 1;
    }
}

// A player who taps at once is not kept waiting: the cover lets presses through.
TEST_F(SceneFadeTest, APressWhileTheCoverIsUpReachesTheButtonUnderIt) {
    Open(1);
    ASSERT_GT(CoverAlpha(), 0.5f);
    const int before = engine::Prefs::GetInt("Mute", 0);
    ASSERT_TRUE(Click("btnSound"));
    EXPECT_NE(engine::Prefs::GetInt("Mute", 0), before);
}

}  // namespace
