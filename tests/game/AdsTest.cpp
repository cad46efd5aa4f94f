/*
 * Runs the advertising component frame by frame against a hand-operated SDK back end and checks
 * its loads, shows, log lines and reward callbacks. The component's requests end up as records in
 * the back end; a test then replies through Answer or Raise, which report to the ad and drain the
 * main-thread queue so the component reacts before the call returns. The fixture installs the back
 * end before any component exists, and the component needs one frame before there are loads to
 * answer. Game time moves only when a test steps frames, so the 90-second interstitial pacing is
 * measured exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Settings.h"
#include "engine/base/Time.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/services/Ads.h"
#include "engine/services/AdsBackend.h"
#include "engine/services/AdsEvent.h"
#include "game/core/GameState.h"
#include "game/services/GoogleMobileAdsScript.h"
#include "support/Fixture.h"

using engine::Ad;
using engine::AdEventKind;
using engine::AdFormat;
using game::GoogleMobileAdsScript;

namespace {

// An SDK back end the test answers by hand: it remembers every load and show and reports
// nothing until told to.
class ScriptedAds : public engine::AdsBackend {
public:
    // One recorded request. The weak pointer keeps the record from prolonging the ad's life, and
    // the generation lets Answer reply to exactly this load rather than to another one of the same
    // ad.
    struct Load {
        std::weak_ptr<Ad> ad;
        AdFormat format;
        uint64_t generation;
    };
    std::vector<Load> loads;
    std::vector<AdFormat> shows;
    bool refuseFullScreen = false;

    void Initialize(const std::string& appId) override { initializedWith = appId; }
    void Load(const std::shared_ptr<Ad>& ad, uint64_t generation) override {
        loads.push_back({ad, ad->format(), generation});
    }
    bool Show(const std::shared_ptr<Ad>& ad) override {
        // A refusal returns before anything is recorded, so ShowCount counts accepted shows only.
        // Banners are never refused, even with the flag set.
        if (ad->format() != AdFormat::Banner && refuseFullScreen) return false;
        shows.push_back(ad->format());
        // The format's numeric value is the index, so the array needs one slot for each of the
        // three formats.
        shown[static_cast<int>(ad->format())] = ad;
        return true;
    }
    void Hide(const Ad& ad) override { hidden.push_back(ad.format()); }
    void Destroy(const Ad&) override {}
    void Reset() override {}

    int LoadCount(AdFormat f) const {
        int n = 0;
        for (auto& l : loads) n += l.format == f;
        return n;
    }
    int ShowCount(AdFormat f) const {
        int n = 0;
        for (auto f2 : shows) n += f2 == f;
        return n;
    }
    // Answers the latest load of that format, then lets the main thread hear it.
    void Answer(AdFormat f, bool filled, const std::string& message = "No fill") {
        // Searches from the newest load backwards, since a retry leaves older loads of the same
        // format in the list. With no load of that format the test fails instead of passing
        // silently.
        for (auto it = loads.rbegin(); it != loads.rend(); ++it) {
            if (it->format != f) continue;
            engine::AdReport r;
            r.kind = filled ? AdEventKind::Loaded : AdEventKind::FailedToLoad;
            r.loadGeneration = it->generation;
            r.message = message;
            Ad::Report(it->ad, r);
            engine::MainThread::Drain();
            return;
        }
        ADD_FAILURE() << "no load to answer";
    }
    // An event of the ad last shown (or, for a banner, the latest one loaded).
    void Raise(AdFormat f, AdEventKind kind, std::string type = "coins", double amount = 1) {
        // A weak pointer that was never set counts as expired too, so a format that has not been
        // shown yet falls through to its newest load.
        std::weak_ptr<Ad> target = shown[static_cast<int>(f)];
        if (target.expired())
            for (auto it = loads.rbegin(); it != loads.rend(); ++it)
                if (it->format == f) { target = it->ad; break; }
        engine::AdReport r;
        r.kind = kind;
        r.rewardType = std::move(type);
        r.rewardAmount = amount;
        Ad::Report(target, r);
        engine::MainThread::Drain();
    }

    std::string initializedWith;
    std::vector<AdFormat> hidden;
    std::weak_ptr<Ad> shown[3];
};

// Sets the time scale from its own per-frame update, as the extra-time video does when it opens
// and closes: the frame's time was already measured at the old scale.
class ScaleSwitch : public engine::Behaviour {
public:
    float to = 1;
    bool armed = false;
    void Update() override {
        // Works once per arming. If it stayed armed, it would overwrite the scale on every later
        // frame, including the scale that Play sets.
        if (!armed) return;
        engine::Time::timeScale = to;
        armed = false;
    }
};

class AdvertisingTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        // Clears the ad service before the scripted back end goes in, so each test starts with a
        // fresh one that has recorded nothing.
        engine::MobileAds::Reset();
        sdk = std::make_shared<ScriptedAds>();
        engine::MobileAds::SetBackend(sdk);
    }
    void TearDown() override {
        // Time scale and settings are global. A test that stops early with the game frozen, or
        // that sets its own unit ids, would otherwise change the tests that run after it.
        engine::Time::timeScale = 1;
        engine::Settings::Clear();
        EngineTest::TearDown();
        engine::MobileAds::Reset();
        game::ResetGameState();
    }

    // The advertising component after its first frame, with every first load answered.
    GoogleMobileAdsScript* StartAds(bool fill = true) {
        auto* go = engine::GameObject::Create("Ads");
        auto* ads = go->AddComponent<GoogleMobileAdsScript>();
        // The loads are requested in this first frame, so it has to come before the answers below;
        // Answer fails the test when it finds no load. With fill false all three loads are
        // answered as failures.
        Step();
        sdk->Answer(AdFormat::Banner, fill);
        sdk->Answer(AdFormat::Interstitial, fill);
        sdk->Answer(AdFormat::RewardedVideo, fill);
        return ads;
    }

    // Frames of real time at the given time scale.
    static void Play(double realSeconds, float scale = 1) {
        engine::Time::timeScale = scale;
        // Sixty frames make a second, and the added 0.5 rounds to the nearest frame: 9.8 s is 588
        // frames even if the product lands just under 588. The scale changes how fast the game
        // runs, not how many frames are stepped.
        Step(static_cast<int>(realSeconds * 60 + 0.5));
        engine::Time::timeScale = 1;
    }

    std::shared_ptr<ScriptedAds> sdk;
};

// ---- set-up ----

TEST_F(AdvertisingTest, FirstFrameInitialisesLoadsAllThreeAndShowsTheBanner) {
    StartAds();
    EXPECT_TRUE(engine::MobileAds::initialized());
    EXPECT_EQ(sdk->initializedWith, GoogleMobileAdsScript::kTestAppId);
    EXPECT_TRUE(engine::MobileAds::pauseOnBackground());
    EXPECT_EQ(sdk->LoadCount(AdFormat::Banner), 1);
    EXPECT_EQ(sdk->LoadCount(AdFormat::Interstitial), 1);
    EXPECT_EQ(sdk->LoadCount(AdFormat::RewardedVideo), 1);
    EXPECT_TRUE(Logged("showing banner"));
    EXPECT_TRUE(Logged("banner loaded"));
    // Shown on the first frame, and again the moment it loaded.
    EXPECT_EQ(sdk->ShowCount(AdFormat::Banner), 2);
}

TEST_F(AdvertisingTest, UnitIdsComeFromTheSettings) {
    // Set before the component is created, because its first frame already initialises the SDK and
    // requests the ads.
    engine::Settings::Set("ads.app_id", "app-7");
    engine::Settings::Set("ads.banner_id", "banner-7");
    engine::Settings::Set("ads.interstitial_id", "inter-7");
    engine::Settings::Set("ads.rewarded_id", "reward-7");
    StartAds();
    EXPECT_EQ(sdk->initializedWith, "app-7");
    std::vector<std::string> units;
    for (auto& l : sdk->loads)
        if (auto ad = l.ad.lock()) units.push_back(ad->unitId());
    // Checks the order of the requests as well as the ids. An ad that no longer existed would be
    // missing from the list, so a match also shows that all three are still alive.
    EXPECT_EQ(units, (std::vector<std::string>{"banner-7", "inter-7", "reward-7"}));
}

TEST_F(AdvertisingTest, ACopyRemovesItsObjectAndTouchesNoAd) {
    StartAds();
    auto* copy = engine::GameObject::Create("Ads copy");
    copy->AddComponent<GoogleMobileAdsScript>();
    Step(2);
    EXPECT_EQ(engine::GameObject::Find("Ads copy"), nullptr);
    EXPECT_EQ(sdk->LoadCount(AdFormat::Banner), 1);
    // The first component shows its banner twice but logs it once, so a second line could come
    // only from the copy.
    EXPECT_EQ(LogCount("showing banner"), 1);
}

// ---- interstitial pacing ----

TEST_F(AdvertisingTest, NoInterstitialInTheFirstNinetySecondsOfRunningGame) {
    StartAds();
    // Together with the one frame in StartAds this is still just short of 90 seconds; the extra
    // second below takes it past the limit.
    Play(89.5);
    EXPECT_FALSE(GoogleMobileAdsScript::IsInterValid()) << "loaded, but too early";
    EXPECT_EQ(sdk->LoadCount(AdFormat::Interstitial), 1) << "the early answer asks for nothing";
    Play(1);
    EXPECT_TRUE(GoogleMobileAdsScript::IsInterValid());
}

TEST_F(AdvertisingTest, PausedTimeDoesNotCountAndHalfSpeedCountsAtRealLength) {
    StartAds();
    Play(60, 0);    // paused: nothing counted
    Play(80, 0.5f); // half speed: 80 real seconds count as 80
    EXPECT_FALSE(GoogleMobileAdsScript::IsInterValid());
    // Now 90.5 real seconds have run at half speed. Counted in scaled time that would be only
    // 45.25, and the interstitial would still be held back.
    Play(10.5, 0.5f);
    EXPECT_TRUE(GoogleMobileAdsScript::IsInterValid());
}

TEST_F(AdvertisingTest, AFrameThatFreezesTheGameCountsOnlyItsRealLength) {
    // Created first, so it switches the scale before the pacing counts the same frame.
    auto* video = engine::GameObject::Create("video")->AddComponent<ScaleSwitch>();
    StartAds();
    Play(80);
    video->to = 0;
    video->armed = true;
    Step();     // the video opens: this frame ran at scale 1 and counts its 1/60 s
    Step(600);  // ten seconds of video, frozen
    video->to = 1;
    video->armed = true;
    Step();     // it closes inside a frozen frame, which counts nothing
    // The count is 4800 frames before the video, one for its opening and 588 here, about 89.8 s.
    // If the opening frame were divided by the new scale of 0, the count would become infinite and
    // the next check would fail.
    Play(9.8);
    EXPECT_FALSE(GoogleMobileAdsScript::IsInterValid()) << "about 89.8 s of running game";
    Play(0.5);
    EXPECT_TRUE(GoogleMobileAdsScript::IsInterValid());
}

TEST_F(AdvertisingTest, ShowingAnInterstitialRestartsTheCount) {
    StartAds();
    Play(91);
    // Stops the test here if the ad is not ready, because ShowInter would then take its "not
    // ready" path and the checks below would mean nothing.
    ASSERT_TRUE(GoogleMobileAdsScript::IsInterValid());
    GoogleMobileAdsScript::ShowInter();
    EXPECT_TRUE(Logged("showing inter"));
    EXPECT_EQ(sdk->ShowCount(AdFormat::Interstitial), 1);
    sdk->Raise(AdFormat::Interstitial, AdEventKind::Closed);
    EXPECT_TRUE(Logged("HandleInterstitialClosed event received"));
    EXPECT_EQ(sdk->LoadCount(AdFormat::Interstitial), 2) << "a closed interstitial is replaced";
    // Fills the replacement at once, so from here on only the restarted count can hold the
    // interstitial back. No frames ran while the ad was up, so the 89.5 seconds start at the show.
    sdk->Answer(AdFormat::Interstitial, true);
    Play(89.5);
    EXPECT_FALSE(GoogleMobileAdsScript::IsInterValid());
    Play(1);
    EXPECT_TRUE(GoogleMobileAdsScript::IsInterValid());
}

TEST_F(AdvertisingTest, AnInterstitialNotLoadedInTimeIsRequestedAgain) {
    StartAds(false);
    EXPECT_TRUE(Logged("inter errorNo fill"));
    // Past the 90 seconds the time no longer blocks, so the missing ad does. The failed answer
    // itself triggers no retry: the second load comes from IsInterValid and the third from
    // ShowInter, although the second is still unanswered.
    Play(91);
    EXPECT_FALSE(GoogleMobileAdsScript::IsInterValid());
    EXPECT_EQ(sdk->LoadCount(AdFormat::Interstitial), 2);
    GoogleMobileAdsScript::ShowInter();
    EXPECT_TRUE(Logged("Interstitial is not ready yet"));
    EXPECT_EQ(sdk->LoadCount(AdFormat::Interstitial), 3);
    EXPECT_EQ(sdk->ShowCount(AdFormat::Interstitial), 0);
}

// ---- rewarded video ----

TEST_F(AdvertisingTest, RewardNotLoadedFailsAtOnceAndAsksForNoLoad) {
    StartAds(false);
    // Taken as a baseline so that the later check sees only what ShowReward does; unlike
    // IsRewardValid, it must not request a video.
    const int loads = sdk->LoadCount(AdFormat::RewardedVideo);
    int success = 0, fail = 0;
    GoogleMobileAdsScript::ShowReward([&] { ++success; }, [&] { ++fail; });
    EXPECT_EQ(fail, 1) << "before ShowReward returns";
    EXPECT_EQ(success, 0);
    EXPECT_TRUE(Logged("Reward based video ad is not ready yet"));
    EXPECT_EQ(sdk->LoadCount(AdFormat::RewardedVideo), loads);
    // The pair is gone: a later close calls nothing.
    sdk->Raise(AdFormat::RewardedVideo, AdEventKind::Closed);
    EXPECT_EQ(fail, 1);
}

TEST_F(AdvertisingTest, RewardValidAsksForALoadEveryTimeItFindsNone) {
    StartAds(false);
    EXPECT_TRUE(Logged("reward errorNo fill"));
    const int loads = sdk->LoadCount(AdFormat::RewardedVideo);
    EXPECT_FALSE(GoogleMobileAdsScript::IsRewardValid());
    EXPECT_EQ(sdk->LoadCount(AdFormat::RewardedVideo), loads + 1);
    // Once the requested video has loaded, the check returns true and asks for nothing more, so
    // the count stays one above the baseline.
    sdk->Answer(AdFormat::RewardedVideo, true);
    EXPECT_TRUE(GoogleMobileAdsScript::IsRewardValid());
    EXPECT_EQ(sdk->LoadCount(AdFormat::RewardedVideo), loads + 1);
}

TEST_F(AdvertisingTest, WatchedToTheEndCallsOnlySuccess) {
    StartAds();
    int success = 0, fail = 0;
    GoogleMobileAdsScript::ShowReward([&] { ++success; }, [&] { ++fail; });
    EXPECT_EQ(sdk->ShowCount(AdFormat::RewardedVideo), 1);
    EXPECT_EQ(success + fail, 0) << "the outcome comes later";
    sdk->Raise(AdFormat::RewardedVideo, AdEventKind::Rewarded, "coins", 2.5);
    EXPECT_EQ(success, 1);
    // The SDK closes the video after a reward too. The reward has already used up the callback
    // pair, so this close must not report a failure as well.
    sdk->Raise(AdFormat::RewardedVideo, AdEventKind::Closed);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);
    EXPECT_TRUE(Logged("HandleRewardBasedVideoRewarded event received for 2.5 coins"));
    EXPECT_TRUE(Logged("reward success"));
    EXPECT_EQ(sdk->LoadCount(AdFormat::RewardedVideo), 2) << "a closed video is replaced";
}

TEST_F(AdvertisingTest, ClosedEarlyCallsOnlyFailure) {
    StartAds();
    int success = 0, fail = 0;
    GoogleMobileAdsScript::ShowReward([&] { ++success; }, [&] { ++fail; });
    sdk->Raise(AdFormat::RewardedVideo, AdEventKind::Closed);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(fail, 1);
    // The new load is asked for before the close is logged.
    const auto& h = engine::Debug::History();
    EXPECT_EQ(h.back().text, "HandleRewardBasedVideoClosed event received");
}

TEST_F(AdvertisingTest, ASecondShowRewardReplacesThePendingPair) {
    StartAds();
    std::vector<std::string> calls;
    GoogleMobileAdsScript::ShowReward([&] { calls.push_back("success 1"); }, [&] { calls.push_back("fail 1"); });
    // A fresh video arrives while the first is still open; the second request takes over.
    ASSERT_FALSE(GoogleMobileAdsScript::IsRewardValid());
    // The readiness check just above did more than check: finding no video, it requested one, and
    // this fills that request. The first pair is then dropped without either of its callbacks
    // being called.
    sdk->Answer(AdFormat::RewardedVideo, true);
    GoogleMobileAdsScript::ShowReward([&] { calls.push_back("success 2"); }, [&] { calls.push_back("fail 2"); });
    sdk->Raise(AdFormat::RewardedVideo, AdEventKind::Rewarded);
    sdk->Raise(AdFormat::RewardedVideo, AdEventKind::Closed);
    EXPECT_EQ(calls, (std::vector<std::string>{"success 2"}));
}

TEST_F(AdvertisingTest, ASecondShowRewardWithNothingLoadedFailsOnlyTheSecond) {
    StartAds();
    std::vector<std::string> calls;
    GoogleMobileAdsScript::ShowReward([&] { calls.push_back("success 1"); }, [&] { calls.push_back("fail 1"); });
    // The only video is already playing, so this request fails at once. It has also replaced the
    // first pair, which is why the reward and the close that follow reach nobody.
    GoogleMobileAdsScript::ShowReward([&] { calls.push_back("success 2"); }, [&] { calls.push_back("fail 2"); });
    sdk->Raise(AdFormat::RewardedVideo, AdEventKind::Rewarded);
    sdk->Raise(AdFormat::RewardedVideo, AdEventKind::Closed);
    EXPECT_EQ(calls, (std::vector<std::string>{"fail 2"}));
}

TEST_F(AdvertisingTest, AVideoTheSdkRefusesToShowFailsAtOnce) {
    // The video is filled, so the failure below comes from the refused show and not from a missing
    // ad.
    StartAds();
    sdk->refuseFullScreen = true;  // another full-screen ad is up
    int success = 0, fail = 0;
    GoogleMobileAdsScript::ShowReward([&] { ++success; }, [&] { ++fail; });
    EXPECT_EQ(fail, 1) << "no outcome would ever come, so the caller must not wait";
    EXPECT_EQ(success, 0);
}

// ---- banner ----

TEST_F(AdvertisingTest, HiddenBannerStaysHiddenWhenItLoadsLater) {
    auto* go = engine::GameObject::Create("Ads");
    go->AddComponent<GoogleMobileAdsScript>();
    // Steps by hand instead of using StartAds, which would answer the banner load before the test
    // could hide the banner.
    Step();
    GoogleMobileAdsScript::HideBanner();
    EXPECT_TRUE(Logged("hide banner"));
    // Already includes the show from the first frame. The late load must leave this number alone,
    // and only an explicit ShowBanner may raise it.
    const int shows = sdk->ShowCount(AdFormat::Banner);
    sdk->Answer(AdFormat::Banner, true);
    EXPECT_TRUE(Logged("banner loaded"));
    EXPECT_EQ(sdk->ShowCount(AdFormat::Banner), shows);
    GoogleMobileAdsScript::ShowBanner();
    EXPECT_EQ(sdk->ShowCount(AdFormat::Banner), shows + 1);
}

TEST_F(AdvertisingTest, AFailedBannerIsNeverRequestedAgain) {
    StartAds(false);
    EXPECT_TRUE(Logged("banner failed"));
    // Long enough to pass the 90-second mark twice, so a retry tied to the interstitial pacing
    // would show up as a second banner load.
    Play(200);
    GoogleMobileAdsScript::ShowBanner();
    EXPECT_EQ(sdk->LoadCount(AdFormat::Banner), 1);
}

// ---- every event answers with its line ----

TEST_F(AdvertisingTest, EveryEventWritesItsLine) {
    StartAds();
    struct Case {
        AdFormat format;
        AdEventKind kind;
        const char* line;
    } cases[] = {
        {AdFormat::Banner, AdEventKind::Opening, "HandleAdOpened event received"},
        {AdFormat::Banner, AdEventKind::Closed, "HandleAdClosed event received"},
        {AdFormat::Banner, AdEventKind::LeavingApplication, "HandleAdLeftApplication event received"},
        {AdFormat::Interstitial, AdEventKind::Opening, "HandleInterstitialOpened event received"},
        {AdFormat::Interstitial, AdEventKind::LeavingApplication, "HandleInterstitialLeftApplication event received"},
        {AdFormat::Interstitial, AdEventKind::Closed, "HandleInterstitialClosed event received"},
        {AdFormat::RewardedVideo, AdEventKind::Opening, "HandleRewardBasedVideoOpened event received"},
        {AdFormat::RewardedVideo, AdEventKind::Started, "HandleRewardBasedVideoStarted event received"},
        {AdFormat::RewardedVideo, AdEventKind::LeavingApplication,
         "HandleRewardBasedVideoLeftApplication event received"},
        {AdFormat::RewardedVideo, AdEventKind::Rewarded, "HandleRewardBasedVideoRewarded event received for 1 coins"},
        {AdFormat::RewardedVideo, AdEventKind::Closed, "HandleRewardBasedVideoClosed event received"},
    };
    // The full-screen ads were never shown, so Raise finds them through their newest load. No
    // reward callbacks are waiting either, so the Rewarded and Closed handlers have to work
    // without a pair.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        sdk->Raise(c.format, c.kind);
        EXPECT_EQ(LogCount(c.line), 1);
    }
    // The load answers were written when StartAds answered them.
    for (const char* line : {"banner loaded", "inter loaded", "reward loaded"}) EXPECT_EQ(LogCount(line), 1) << line;
}

TEST_F(AdvertisingTest, WithoutTheComponentNothingIsReadyAndRewardFails) {
    EXPECT_FALSE(GoogleMobileAdsScript::IsInterValid());
    EXPECT_FALSE(GoogleMobileAdsScript::IsRewardValid());
    GoogleMobileAdsScript::ShowBanner();
    GoogleMobileAdsScript::HideBanner();
    GoogleMobileAdsScript::ShowInter();
    int fail = 0;
    // The success callback may be null. The failure callback still runs without a component, so a
    // caller waiting for an outcome is not left hanging.
    GoogleMobileAdsScript::ShowReward(nullptr, [&] { ++fail; });
    EXPECT_EQ(fail, 1);
    EXPECT_TRUE(sdk->loads.empty());
    EXPECT_FALSE(Logged("showing banner"));
    EXPECT_FALSE(Logged("hide banner"));
}

}  // namespace
