/*
 * Checks the ad classes and the built-in house ads behind them: loading, showing, answering,
 * closing, and the events each of these raises. Almost every event goes through the MainThread
 * queue, so the tests act, drain the queue or step a frame, and then compare a Trace of event
 * names in order. HouseAds::SetConfig sets fill, latency, reward and durations before an ad is
 * loaded. The rewarded video is a single shared instance, while interstitials and banners are
 * created per test, so the fixture resets the ad state before and after each one. One test swaps
 * in a back end of its own to control when answers arrive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/frame/Application.h"
#include "engine/frame/Frame.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/services/Ads.h"
#include "engine/services/AdsBackend.h"
#include "engine/services/HouseAds.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::Trace;

namespace {

// Drains the main-thread queue until `done` holds; the generous guard only stops a hung test.
bool DrainUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        MainThread::Drain();
        // Checked before the clock, so a condition that comes true in the last drain still counts
        // as success.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

InputEvent PressAt(Vector2 position) {
    InputEvent e{};
    e.kind = InputEvent::Kind::PointerDown;
    e.position = position;
    return e;
}

// With no latency the answer is posted during LoadAd itself, so a single Drain delivers it. A fill
// of 1 serves every request and 0 refuses every one.
AdsConfig Instant(double fill = 1) {
    AdsConfig c;
    c.latency = 0;
    c.fill = fill;
    return c;
}

// Records every event of an ad, by name, in the order they are raised.
void Watch(Ad& ad, Trace& trace) {
    // The handlers hold the trace by reference, so it has to outlive any event the ad can still
    // raise.
    ad.OnAdLoaded += [&] { trace.Add("loaded"); };
    ad.OnAdFailedToLoad += [&](const std::string& m) { trace.Add("failed:" + m); };
    ad.OnAdOpening += [&] { trace.Add("opening"); };
    ad.OnAdClosed += [&] { trace.Add("closed"); };
    ad.OnAdLeavingApplication += [&] { trace.Add("leaving"); };
}

void WatchVideo(RewardBasedVideoAd& video, Trace& trace) {
    Watch(video, trace);
    video.OnAdStarted += [&] { trace.Add("started"); };
    video.OnAdRewarded += [&](const std::string& type, double amount) {
        // The amount is cut to a whole number to keep the expected text short: coins and 3 give
        // "rewarded:coins:3".
        trace.Add("rewarded:" + type + ":" + std::to_string(static_cast<int>(amount)));
    };
}

class AdsTest : public testsupport::EngineTest {
protected:
    // Each test starts from reset ads that have been initialized again. Tests set their own
    // HouseAds config after this.
    void SetUp() override {
        EngineTest::SetUp();
        MobileAds::Reset();
        MobileAds::Initialize("test-app");
        Application::isHeadless = true;
    }
    void TearDown() override {
        // The ads are reset first and the queue drained after that, so a report still waiting from
        // this test cannot run during the next one. The base teardown comes last, once nothing
        // here needs the engine any more.
        MobileAds::Reset();
        UninstallInput();
        Application::isFocused = true;
        Application::isHeadless = false;
        MainThread::Drain();
        EngineTest::TearDown();
    }

    // A loaded, shown rewarded video whose events go to `trace`.
    RewardBasedVideoAd& ShowVideo(Trace& trace) {
        auto& video = RewardBasedVideoAd::Instance();
        WatchVideo(video, trace);
        video.LoadAd(AdRequest::Builder().Build(), "video-unit");
        // Waits on the condition instead of draining once, so the helper also works with a config
        // that has latency.
        EXPECT_TRUE(DrainUntil([&] { return video.IsLoaded(); }));
        video.Show();
        // Delivers opening and started, so callers begin with loaded, opening and started already
        // in the trace.
        MainThread::Drain();
        return video;
    }
};

TEST_F(AdsTest, EventsAreRaisedOnlyWhenTheMainThreadQueueDrains) {
    HouseAds::SetConfig(Instant());
    auto ad = InterstitialAd::Create("inter-unit");
    Trace trace;
    Watch(*ad, trace);

    ad->LoadAd();
    // The answer is already in the queue, but neither the event nor the loaded state may show
    // until the drain.
    EXPECT_TRUE(trace.events.empty());
    EXPECT_FALSE(ad->IsLoaded());
    MainThread::Drain();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(ad->IsLoaded());

    ad->Show();
    // The ad takes the screen at once; only its event waits. Code that must know whether an ad is
    // up can therefore ask HouseAds without waiting for opening.
    EXPECT_TRUE(HouseAds::isShowingFullScreen());
    EXPECT_FALSE(ad->IsLoaded()) << "a shown interstitial is spent";
    EXPECT_EQ(trace.events.size(), 1u) << "opening must wait for the drain";
    MainThread::Drain();
    EXPECT_EQ(trace.events.back(), "opening");

    // Answer takes effect immediately and returns true, while closed stays in the queue like the
    // other events.
    EXPECT_TRUE(HouseAds::Answer("close"));
    EXPECT_EQ(trace.events.back(), "opening");
    MainThread::Drain();
    EXPECT_EQ(trace.events.back(), "closed");
}

TEST_F(AdsTest, NoFillFailsEveryFormatWithTheConfiguredMessage) {
    AdsConfig config = Instant(0);
    config.failureMessage = "Out of house ads";
    HouseAds::SetConfig(config);

    auto banner = BannerView::Create("banner-unit");
    auto inter = InterstitialAd::Create("inter-unit");
    auto& video = RewardBasedVideoAd::Instance();
    // Plain pointers are enough in the table, because banner and inter own their ads until the end
    // of the test and the video is the shared instance.
    struct Case {
        const char* name;
        Ad* ad;
        std::function<void()> load;
    } cases[] = {
        {"banner", banner.get(), [&] { banner->LoadAd(); }},
        {"interstitial", inter.get(), [&] { inter->LoadAd(); }},
        {"rewarded video", &video, [&] { video.LoadAd({}, "video-unit"); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        Watch(*c.ad, trace);
        c.load();
        MainThread::Drain();
        EXPECT_EQ(trace.events, (std::vector<std::string>{"failed:Out of house ads"}));
        EXPECT_FALSE(c.ad->IsLoaded());
        // A failed load must also end the loading state, or a game that waits on isLoading would
        // never ask again.
        EXPECT_FALSE(c.ad->isLoading());
        c.ad->OnAdLoaded.Clear();
        c.ad->OnAdFailedToLoad.Clear();
    }
}

TEST_F(AdsTest, LatencyDelaysTheAnswerUntilTheWorkerPostsIt) {
    AdsConfig config;
    config.latency = 0.3;
    HouseAds::SetConfig(config);
    auto ad = InterstitialAd::Create("inter-unit");
    Trace trace;
    Watch(*ad, trace);

    ad->LoadAd();
    EXPECT_EQ(MainThread::Pending(), 0u) << "with latency the answer comes from the worker, not at once";
    EXPECT_TRUE(ad->isLoading());
    ASSERT_TRUE(DrainUntil([&] { return !trace.events.empty(); }));
    EXPECT_EQ(trace.events, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(AdsTest, RepeatedLoadsWhileOneIsUnderWayDoNotRestartIt) {
    // A game asks for the video every frame until it is ready; each ask must not reset the wait.
    AdsConfig config;
    config.latency = 0.05;
    HouseAds::SetConfig(config);
    auto& video = RewardBasedVideoAd::Instance();
    Trace trace;
    WatchVideo(video, trace);
    // The loop asks about once a millisecond during a wait of 50 ms. If each ask began the wait
    // anew, the ad would never load and DrainUntil would give up after 20 seconds.
    ASSERT_TRUE(DrainUntil([&] {
        if (!video.IsLoaded()) video.LoadAd({}, "video-unit");
        return video.IsLoaded();
    }));
    // Exactly one loaded event shows that the many asks were treated as one load.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"loaded"}));
    EXPECT_EQ(video.unitId(), "video-unit");
}

TEST_F(AdsTest, TheSameSeedRepeatsTheSameFills) {
    AdsConfig config = Instant(0.5);
    config.seed = 7;
    auto run = [&] {
        // Setting the config inside run starts the random sequence again from the seed; without
        // that, the second run would carry on where the first stopped and give another pattern.
        HouseAds::SetConfig(config);
        std::string pattern;
        for (int i = 0; i < 32; ++i) {
            auto ad = InterstitialAd::Create("inter-unit");
            ad->OnAdLoaded += [&] { pattern += 'L'; };
            ad->OnAdFailedToLoad += [&](const std::string&) { pattern += 'F'; };
            ad->LoadAd();
            MainThread::Drain();
        }
        return pattern;
    };
    const std::string first = run();
    EXPECT_EQ(run(), first);
    // Both letters must occur, since a pattern of one kind would repeat no matter what the seed
    // did.
    EXPECT_NE(first.find('L'), std::string::npos);
    EXPECT_NE(first.find('F'), std::string::npos);
}

TEST_F(AdsTest, AnsweringRewardRaisesRewardedThenClosed) {
    AdsConfig config = Instant();
    config.rewardType = "coins";
    config.rewardAmount = 3;
    HouseAds::SetConfig(config);
    Trace trace;
    ShowVideo(trace);
    // An assert, because the answer below means a reward only while a rewarded video is up.
    ASSERT_EQ(HouseAds::fullScreenFormat(), AdFormat::RewardedVideo);

    EXPECT_TRUE(HouseAds::Answer("reward"));
    EXPECT_FALSE(HouseAds::isShowingFullScreen());
    MainThread::Drain();
    // The reward has to come before closed, so a game that resumes on closed already knows whether
    // the player earned it.
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"loaded", "opening", "started", "rewarded:coins:3", "closed"}));
}

TEST_F(AdsTest, TheVideoCountsDownInRealTimeWhileScaledTimeIsFrozen) {
    AdsConfig config = Instant();
    config.rewardSeconds = 2;
    HouseAds::SetConfig(config);
    Trace trace;
    ShowVideo(trace);

    // A game usually freezes its time while an ad is up, so the countdown must not depend on
    // scaled time.
    Time::timeScale = 0;
    Step(2, 0.5);  // 1 s of the 2 s video
    EXPECT_TRUE(HouseAds::isShowingFullScreen());
    EXPECT_FALSE(trace.Has("rewarded:reward:1"));
    EXPECT_NEAR(HouseAds::secondsLeft(), 1.0, 1e-6);

    // Another 1.5 s makes 2.5 s in all, past the 2 s of the video, so it ends by itself and pays
    // the default reward of 1.
    Step(3, 0.5);
    EXPECT_FALSE(HouseAds::isShowingFullScreen());
    EXPECT_EQ(Time::time, 0.f);
    ASSERT_TRUE(trace.Has("rewarded:reward:1"));
    // Closed must follow the reward directly, with no event between them.
    EXPECT_EQ(trace.IndexOf("rewarded:reward:1") + 1, trace.IndexOf("closed"));
}

TEST_F(AdsTest, TheClockStandsStillInTheBackgroundWhenAskedTo) {
    HouseAds::SetConfig(Instant());
    MobileAds::SetPauseOnBackground(true);
    Trace trace;
    ShowVideo(trace);
    // One frame runs before the time is noted, so the comparison below starts from a clock that
    // has been running.
    Step(1);
    const double left = HouseAds::secondsLeft();

    Application::isFocused = false;
    // Ten seconds pass without focus, the same span that ends the video below once focus is back.
    // The wait is thus long enough to notice a clock that kept running.
    Step(10, 1.0);
    EXPECT_DOUBLE_EQ(HouseAds::secondsLeft(), left);
    EXPECT_TRUE(HouseAds::isShowingFullScreen());

    Application::isFocused = true;
    Step(10, 1.0);
    EXPECT_TRUE(trace.Has("rewarded:reward:1"));
}

TEST_F(AdsTest, ClosingEarlyRaisesOnlyClosed) {
    struct Case {
        const char* name;
        std::function<void()> close;
    } cases[] = {
        {"answer close", [] { EXPECT_TRUE(HouseAds::Answer("close")); }},
        {"answer fail", [] { EXPECT_TRUE(HouseAds::Answer("fail")); }},
        {"close button",
         [] {
             // A queued press reaches the ad only with input installed. It is aimed at the middle
             // of the button so that rounding at the edges does not matter.
             InstallInput();
             const Rect r = HouseAds::CloseButtonRect();
             Input::Queue(PressAt({r.x + r.width / 2, r.y + r.height / 2}));
             Step(1);
         }},
    };
    HouseAds::SetConfig(Instant());
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        ShowVideo(trace);
        // Puts a frame between the show and the press, because a press in the frame that opens the
        // ad is ignored.
        Step(1);
        c.close();
        MainThread::Drain();
        EXPECT_FALSE(HouseAds::isShowingFullScreen());
        // The list is compared whole, so a reward slipping in before closed fails the case.
        EXPECT_EQ(trace.events, (std::vector<std::string>{"loaded", "opening", "started", "closed"}));
        // The next pass subscribes a new Trace to the same shared video, so the ads are reset
        // while this pass's trace still exists. The config is set again after the reset.
        MobileAds::Reset();
        HouseAds::SetConfig(Instant());
    }
    EXPECT_TRUE(Logged("house ads: the rewarded video failed while showing"));
}

// Shows the video from its Update, as a game's button handler would in the frame of a press.
class ShowsVideoOnUpdate : public Behaviour {
public:
    // Works once per arming: Update clears it before showing, so later frames do not ask for the
    // video again.
    bool armed = false;
    void Update() override {
        if (!armed) return;
        armed = false;
        RewardBasedVideoAd::Instance().Show();
    }
};

TEST_F(AdsTest, ThePressThatOpensTheAdDoesNotCloseIt) {
    HouseAds::SetConfig(Instant());
    InstallInput();
    auto& video = RewardBasedVideoAd::Instance();
    Trace trace;
    WatchVideo(video, trace);
    video.LoadAd({}, "video-unit");
    // The video has to be loaded before the shower is armed, since a show without an ad does
    // nothing and the test would prove nothing.
    MainThread::Drain();
    auto* shower = GameObject::Create("shower")->AddComponent<ShowsVideoOnUpdate>();
    Step(1);

    shower->armed = true;
    // The button's place can be asked for before any ad is open, which lets the press land exactly
    // where the button is about to appear.
    const Rect r = HouseAds::CloseButtonRect();
    Input::Queue(PressAt({r.x + 1, r.y + 1}));
    // The first step carries both the press and the show. The second would reveal a press that was
    // kept and applied to the ad one frame late.
    Step(2);
    EXPECT_TRUE(HouseAds::isShowingFullScreen());
    EXPECT_FALSE(trace.Has("closed"));
}

TEST_F(AdsTest, AnswersNeedAnOpenAdAndAKnownWord) {
    HouseAds::SetConfig(Instant());
    // With nothing on screen even a known word is refused, and the false result tells the caller
    // that it had no effect.
    EXPECT_FALSE(HouseAds::Answer("reward"));
    EXPECT_FALSE(HouseAds::Answer("close"));

    Trace trace;
    ShowVideo(trace);
    // An unknown word must leave the ad open, so that the right answer can still be given
    // afterwards.
    EXPECT_FALSE(HouseAds::Answer("skip"));
    EXPECT_TRUE(HouseAds::isShowingFullScreen());
    EXPECT_TRUE(HouseAds::Answer("reward"));
    EXPECT_FALSE(HouseAds::Answer("reward")) << "the ad is already gone";
}

TEST_F(AdsTest, ShowingWithoutAnAdOrOverAnotherDoesNothing) {
    HouseAds::SetConfig(Instant());
    auto inter = InterstitialAd::Create("inter-unit");
    Trace interTrace;
    Watch(*inter, interTrace);
    // First half: the interstitial was never loaded, so Show neither takes the screen nor raises
    // an event.
    inter->Show();
    MainThread::Drain();
    EXPECT_TRUE(interTrace.events.empty());
    EXPECT_FALSE(HouseAds::isShowingFullScreen());

    inter->LoadAd();
    MainThread::Drain();
    Trace videoTrace;
    ShowVideo(videoTrace);
    // Second half: the interstitial is ready but the video holds the screen, and the one that is
    // up stays.
    inter->Show();
    MainThread::Drain();
    EXPECT_EQ(interTrace.events, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(inter->IsLoaded()) << "a refused show does not spend the ad";
    EXPECT_EQ(HouseAds::fullScreenFormat(), AdFormat::RewardedVideo);
}

TEST_F(AdsTest, LoadingTheNextVideoWhileOneShowsKeepsItsOutcome) {
    HouseAds::SetConfig(Instant());
    Trace trace;
    auto& video = ShowVideo(trace);
    // Asks for the next video while the current one is still open, as a game that preloads would
    // do. Both use the same object, so the new load must not wipe the outcome of the showing ad.
    video.LoadAd({}, "video-unit");
    EXPECT_TRUE(HouseAds::Answer("reward"));
    MainThread::Drain();
    // The second loaded stands before the reward because its answer was queued first; events leave
    // the queue in the order they were posted.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"loaded", "opening", "started", "loaded", "rewarded:reward:1",
                                                      "closed"}));
    // Closing the first video leaves the newly loaded one ready to show.
    EXPECT_TRUE(video.IsLoaded());
}

TEST_F(AdsTest, DestroyedOrReleasedAdsReportNothing) {
    HouseAds::SetConfig(Instant());
    Trace trace;
    auto destroyed = InterstitialAd::Create("inter-unit");
    Watch(*destroyed, trace);
    destroyed->LoadAd();
    // Destroyed between the load and the drain, with the answer already queued. The later LoadAd
    // on the destroyed ad must be ignored as well.
    destroyed->Destroy();
    destroyed->LoadAd();
    MainThread::Drain();
    EXPECT_TRUE(trace.events.empty());
    EXPECT_TRUE(destroyed->isDestroyed());

    int loads = 0;
    {
        // The only owner goes at the end of this block, before the drain, so the queued answer
        // finds no ad and the handler does not run.
        auto released = InterstitialAd::Create("inter-unit");
        released->OnAdLoaded += [&] { ++loads; };
        released->LoadAd();
    }
    MainThread::Drain();
    EXPECT_EQ(loads, 0);

    auto open = InterstitialAd::Create("inter-unit");
    Watch(*open, trace);
    open->LoadAd();
    MainThread::Drain();
    open->Show();
    // Destroying an open ad clears the screen without a closed event, and the opening that was
    // still queued is dropped too. The trace was empty until this ad's load, so one loaded is all
    // it may hold.
    open->Destroy();
    MainThread::Drain();
    EXPECT_FALSE(HouseAds::isShowingFullScreen());
    EXPECT_EQ(trace.events, (std::vector<std::string>{"loaded"}));
}

// Answers loads only when the test says so, to play a back end whose answers come late.
class ManualBackend : public AdsBackend {
public:
    struct Pending {
        // Weak, so that a waiting load does not keep alive an ad the game has let go.
        std::weak_ptr<Ad> ad;
        // Tells one load of an ad from the next. It is sent back with the answer, so an answer to
        // an outdated load can be recognized.
        uint64_t generation;
    };
    // Kept in the order of the requests; its index is the number a test passes to Answer.
    // Answering does not remove an entry, so the same load can be answered twice.
    std::vector<Pending> loads;
    void Initialize(const std::string&) override {}
    void Load(const std::shared_ptr<Ad>& ad, uint64_t generation) override { loads.push_back({ad, generation}); }
    bool Show(const std::shared_ptr<Ad>&) override { return true; }
    void Hide(const Ad&) override {}
    void Destroy(const Ad&) override {}
    void Reset() override { loads.clear(); }
    // Sends an answer to the given load through Ad::Report, which still goes through the
    // main-thread queue, so a Drain must follow. An index without a load makes at() throw.
    void Answer(std::size_t load, AdEventKind kind) {
        AdReport report;
        report.kind = kind;
        report.loadGeneration = loads.at(load).generation;
        report.message = "late";
        Ad::Report(loads.at(load).ad, report);
    }
};

TEST_F(AdsTest, ALateAnswerToAnEarlierLoadIsDropped) {
    auto backend = std::make_shared<ManualBackend>();
    MobileAds::SetBackend(backend);
    auto ad = InterstitialAd::Create("inter-unit");
    Trace trace;
    Watch(*ad, trace);

    ad->LoadAd();
    backend->Answer(0, AdEventKind::Loaded);
    MainThread::Drain();
    // Asking again after a finished load starts a new one with its own entry, and the ad is no
    // longer loaded while it waits.
    ad->LoadAd();
    ASSERT_EQ(backend->loads.size(), 2u);
    // This answer carries the generation of load 0 while the ad waits on load 1. If it were
    // accepted, the ad would claim to be loaded before its real answer came.
    backend->Answer(0, AdEventKind::Loaded);  // the first load answered twice
    MainThread::Drain();
    EXPECT_TRUE(ad->isLoading());
    EXPECT_FALSE(ad->IsLoaded());
    // The answer that is really due still counts, so the trace ends with its failure and has no
    // second loaded.
    backend->Answer(1, AdEventKind::FailedToLoad);
    MainThread::Drain();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"loaded", "failed:late"}));
}

TEST_F(AdsTest, AnInterstitialClosesByItselfWithoutAReward) {
    AdsConfig config = Instant();
    config.interstitialSeconds = 1;
    HouseAds::SetConfig(config);
    auto ad = InterstitialAd::Create("inter-unit");
    Trace trace;
    Watch(*ad, trace);
    ad->LoadAd();
    MainThread::Drain();
    ad->Show();
    // Four steps of 0.5 s make 2 s, past the 1 s set above. The steps also deliver the events, so
    // no Drain is needed before the check.
    Step(4, 0.5);
    EXPECT_FALSE(HouseAds::isShowingFullScreen());
    EXPECT_EQ(trace.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(AdsTest, ABannerShowsOnceLoadedAtItsEdgeUntilHidden) {
    HouseAds::SetConfig(Instant());
    auto bottom = BannerView::Create("banner-unit", AdSize::Banner(), AdPosition::Bottom);
    // Show before the load is remembered: the banner appears as soon as its ad arrives, without a
    // second call.
    bottom->Show();
    bottom->LoadAd();
    EXPECT_TRUE(HouseAds::visibleBanners().empty()) << "nothing to show before the ad arrives";
    MainThread::Drain();
    ASSERT_EQ(HouseAds::visibleBanners().size(), 1u);

    const Rect r = HouseAds::BannerRect(*bottom);
    // Screen positions count upwards from the bottom edge, so a banner at the bottom has y 0 and
    // one at the top ends at the screen height.
    EXPECT_EQ(r.y, 0.f);
    EXPECT_NEAR(r.x + r.width / 2, Screen::width / 2.f, 0.5f);
    // This banner is neither loaded nor shown; its place follows from size and position alone. A
    // smart banner takes the whole width of the screen.
    auto top = BannerView::Create("banner-unit", AdSize::SmartBanner(), AdPosition::Top);
    EXPECT_EQ(HouseAds::BannerRect(*top).yMax(), static_cast<float>(Screen::height));
    EXPECT_EQ(HouseAds::BannerRect(*top).width, static_cast<float>(Screen::width));

    bottom->Hide();
    EXPECT_TRUE(HouseAds::visibleBanners().empty());
    // Hiding keeps the loaded ad, so showing again needs no new load.
    bottom->Show();
    EXPECT_EQ(HouseAds::visibleBanners().size(), 1u);
    bottom->Destroy();
    EXPECT_TRUE(HouseAds::visibleBanners().empty());
}

TEST_F(AdsTest, LearnMoreLeavesTheAppThroughTheUrlOpener) {
    AdsConfig config = Instant();
    config.clickUrl = "https://example.com/our-other-game";
    HouseAds::SetConfig(config);
    InstallInput();
    Trace trace;
    ShowVideo(trace);
    // As with the close button, the press must come in a later frame than the one that opened the
    // ad.
    Step(1);
    const Rect r = HouseAds::LearnMoreRect();
    Input::Queue(PressAt({r.x + r.width / 2, r.y + r.height / 2}));
    // The steps handle the press and deliver the leaving event it raises.
    Step(2);
    EXPECT_TRUE(trace.Has("leaving"));
    EXPECT_TRUE(HouseAds::isShowingFullScreen()) << "the ad is still there when the player comes back";
    EXPECT_TRUE(Logged("open url: https://example.com/our-other-game"));
}

}  // namespace
