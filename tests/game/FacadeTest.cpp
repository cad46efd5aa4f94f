/*
 * Checks the static facade through which game code reaches advertising, both with the advertising
 * component present and without it. Tests create the services object or a bare facade, run frames
 * so that components start and ad answers arrive, then judge the outcome from the log, the
 * callbacks and the number of root objects. House ads stand in for a real network: a test answers
 * the ad on screen itself and runs a frame before it expects the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/services/Ads.h"
#include "engine/services/HouseAds.h"
#include "game/core/GameState.h"
#include "game/services/Services.h"
#include "game/services/CallBackCtr.h"
#include "game/services/DemoCtr.h"
#include "game/services/GoogleMobileAdsScript.h"
#include "support/Fixture.h"

using engine::GameObject;
using game::CallBackCtr;

namespace {

// Counts exact name matches among the root objects only, so a child with the same name does not
// add to the result.
int RootsNamed(const std::string& name) {
    int n = 0;
    for (GameObject* go : engine::World::LoadedRoots()) n += go->name == name;
    return n;
}

// Index of the first log line with this text, or -1.
int LineIndex(const std::string& text) {
    // A missing line gives -1, which is smaller than any real index. Tests that compare the order
    // of two lines therefore first assert that the earlier one was found.
    const auto& h = engine::Debug::History();
    for (std::size_t i = 0; i < h.size(); ++i)
        if (h[i].text == text) return static_cast<int>(i);
    return -1;
}

class FacadeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        engine::MobileAds::Reset();
        engine::AdsConfig instant;
        instant.latency = 0;  // answered at the next frame's drain
        engine::HouseAds::SetConfig(instant);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::MobileAds::Reset();
        // Work still queued for the main thread runs here, before the game state is reset, so that
        // it cannot fire during the next test.
        engine::MainThread::Drain();
        game::ResetGameState();
    }
    // Applies the load at once, so the new scene's objects exist when this returns. Their first
    // frame still needs a Step.
    static void Load(int index) {
        engine::SceneManager::LoadScene(index);
        engine::SceneManager::ApplyPendingLoad();
    }
};

TEST_F(FacadeTest, LoadingItsSceneAgainLeavesOneFacade) {
    engine::SceneManager::Register(0, "menu", [] {
        GameObject* facade = GameObject::Create("Facade");
        facade->AddComponent<CallBackCtr>();
        GameObject::Create("part", &facade->transform());
    });
    Load(0);
    Step();
    CallBackCtr* first = CallBackCtr::instance.get();
    ASSERT_NE(first, nullptr);
    // The first facade survives this load while the scene builds a second one, so for a moment
    // there are two.
    Load(0);
    Step(2);
    EXPECT_EQ(RootsNamed("Facade"), 1) << "the copy takes its whole object away";
    EXPECT_EQ(CallBackCtr::instance.get(), first);
    // The survivor still has just its own child; the copy's child was not handed over to it.
    EXPECT_EQ(first->gameObject().transform().childCount(), 1);
}

TEST_F(FacadeTest, TheServicesObjectIsMadeOnceAndOutlivesSceneLoads) {
    engine::SceneManager::Register(1, "game", [] { GameObject::Create("scenery"); });
    GameObject* services = game::CreateServices();
    Load(1);
    Step();
    game::CreateServices();  // a second call by mistake
    Step(2);
    EXPECT_EQ(RootsNamed("Services"), 1);
    // The facade in use is still the one on the object returned by the first call.
    EXPECT_EQ(&CallBackCtr::instance->gameObject(), services);
    Load(1);
    Step();
    EXPECT_EQ(RootsNamed("Services"), 1);
    EXPECT_TRUE(CallBackCtr::instance);
    EXPECT_EQ(LogCount("showing banner"), 1) << "one advertising component, started once";
}

TEST_F(FacadeTest, OperationsForwardAfterTheirOwnLines) {
    game::CreateServices();
    Step(2);  // first frame loads, the next one hears the answers
    EXPECT_TRUE(CallBackCtr::CanShowReward());
    EXPECT_FALSE(CallBackCtr::CanShowInter()) << "within the first 90 s, though one is loaded";

    // The facade does not apply the 90 s limit itself: CanShowInter is false here, yet the ad goes
    // up. Callers have to ask first.
    CallBackCtr::ShowInter();
    ASSERT_GE(LineIndex("Show Inter"), 0);
    EXPECT_LT(LineIndex("Show Inter"), LineIndex("showing inter"));
    // The ad on screen is closed and a frame is run before the rewarded one is requested.
    ASSERT_TRUE(engine::HouseAds::Answer("close"));
    Step();

    int success = 0, fail = 0;
    CallBackCtr::ShowReward([&] { ++success; }, [&] { ++fail; });
    ASSERT_GE(LineIndex("Show reward"), 0);
    EXPECT_TRUE(engine::HouseAds::isShowingFullScreen());
    ASSERT_TRUE(engine::HouseAds::Answer("reward"));
    // The reward reaches the callback through this frame, not inside Answer.
    Step();
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);

    CallBackCtr::HideBanner();
    EXPECT_TRUE(Logged("hide banner"));
    CallBackCtr::ShowBanner();
    // The first of the two banner lines came from the component's own start.
    EXPECT_EQ(LogCount("showing banner"), 2);
}

TEST_F(FacadeTest, WithoutAdvertisingNothingIsOfferedAndARewardFails) {
    GameObject::Create("Facade")->AddComponent<CallBackCtr>();
    Step();
    EXPECT_FALSE(CallBackCtr::CanShowInter());
    EXPECT_FALSE(CallBackCtr::CanShowReward());
    int fail = 0;
    // No Step follows: with no advertising the failure callback runs inside the call. The success
    // callback may be null here because it is not used.
    CallBackCtr::ShowReward(nullptr, [&] { ++fail; });
    EXPECT_EQ(fail, 1) << "a caller that froze the game for the video gets it back";
    CallBackCtr::ShowBanner();
    CallBackCtr::ShowInter();
    EXPECT_FALSE(Logged("showing banner"));
    // The facade writes its own line even when there is nothing to forward to.
    EXPECT_TRUE(Logged("Show Inter"));
}

TEST_F(FacadeTest, DemoShowsTheBannerAndAVideoNobodyWaitsFor) {
    game::CreateServices();
    Step(2);
    auto* demo = GameObject::Create("Demo")->AddComponent<game::DemoCtr>();
    Step();
    EXPECT_EQ(LogCount("showing banner"), 2) << "the ads' own first frame, then the demo's";
    // The demo passes no callbacks in from here, so its log line is the sign that the reward
    // arrived.
    demo->ShowReward();
    EXPECT_TRUE(engine::HouseAds::isShowingFullScreen());
    ASSERT_TRUE(engine::HouseAds::Answer("reward"));
    Step();
    EXPECT_TRUE(Logged("reward success"));
    demo->ShowInter();
    EXPECT_TRUE(Logged("Show Inter"));
}

}  // namespace
