#include "game/services/GoogleMobileAdsScript.h"

#include <algorithm>

#include "engine/base/ParseNumber.h"

#include <charconv>

#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/services/Ads.h"

namespace game {

namespace {

// The amount as the SDK's default number format writes it: the shortest text that reads back
// the same value ("1", "2.5").
std::string AmountText(double amount) {
    return engine::ShortestText(amount);
}

}  // namespace

GoogleMobileAdsScript::GoogleMobileAdsScript()
    : appId(engine::Settings::Get(kAppIdKey, kTestAppId)),
      strBanner(engine::Settings::Get(kBannerIdKey, kTestBannerId)),
      strInter(engine::Settings::Get(kInterstitialIdKey, kTestInterstitialId)),
      strReward(engine::Settings::Get(kRewardedIdKey, kTestRewardedId)) {}

GoogleMobileAdsScript::~GoogleMobileAdsScript() = default;

GoogleMobileAdsScript* GoogleMobileAdsScript::Live() { return instance.get(); }

// ---- set-up ----

void GoogleMobileAdsScript::Awake() {
    if (!instance) {
        instance = this;
    } else if (instance.get() != this) {
        // A copy from a scene loaded again: the first one keeps the ads.
        engine::Destroy(&gameObject());
        return;
    }
    engine::DontDestroyOnLoad(&gameObject());
}

void GoogleMobileAdsScript::Start() {
    // A copy on its way out (its removal waits for the end of the frame) touches nothing.
    if (Live() != this) return;
    engine::MobileAds::SetPauseOnBackground(true);
    engine::MobileAds::Initialize(appId);

    engine::RewardBasedVideoAd& video = engine::RewardBasedVideoAd::Instance();
    rewardBasedVideo = std::static_pointer_cast<engine::RewardBasedVideoAd>(video.shared_from_this());
    // The shared video outlives any component, so every handler checks that this one still lives.
    engine::Ref<GoogleMobileAdsScript> self(this);
    engine::Ad* sender = &video;
    video.OnAdLoaded += [self, sender] { if (self) self->HandleRewardBasedVideoLoaded(*sender); };
    video.OnAdFailedToLoad += [self, sender](const std::string& m) {
        if (self) self->HandleRewardBasedVideoFailedToLoad(*sender, m);
    };
    video.OnAdOpening += [self, sender] { if (self) self->HandleRewardBasedVideoOpened(*sender); };
    video.OnAdStarted += [self, sender] { if (self) self->HandleRewardBasedVideoStarted(*sender); };
    video.OnAdRewarded += [self, sender](const std::string& type, double amount) {
        if (self) self->HandleRewardBasedVideoRewarded(*sender, type, amount);
    };
    video.OnAdClosed += [self, sender] { if (self) self->HandleRewardBasedVideoClosed(*sender); };
    video.OnAdLeavingApplication += [self, sender] { if (self) self->HandleRewardBasedVideoLeftApplication(*sender); };

    RequestBanner();
    RequestInterstitial();
    RequestRewardBasedVideo();

    ShowBanner();
}

void GoogleMobileAdsScript::OnDestroy() {
    // The ads belong to this component; they leave the screen with it.
    if (bannerView) bannerView->Destroy();
    if (interstitial) interstitial->Destroy();
    bannerView.reset();
    interstitial.reset();
    rewardSuccess = nullptr;
    rewardFail = nullptr;
}

// ---- requests ----

engine::AdRequest GoogleMobileAdsScript::CreateAdRequest() { return engine::AdRequest::Builder().Build(); }

void GoogleMobileAdsScript::RequestBanner() {
    if (bannerView) bannerView->Destroy();
    bannerView = engine::BannerView::Create(strBanner, engine::AdSize::Banner(), engine::AdPosition::Bottom);
    engine::Ref<GoogleMobileAdsScript> self(this);
    engine::Ad* sender = bannerView.get();
    bannerView->OnAdLoaded += [self, sender] { if (self) self->HandleAdLoaded(*sender); };
    bannerView->OnAdFailedToLoad += [self, sender](const std::string& m) { if (self) self->HandleAdFailedToLoad(*sender, m); };
    bannerView->OnAdOpening += [self, sender] { if (self) self->HandleAdOpened(*sender); };
    bannerView->OnAdClosed += [self, sender] { if (self) self->HandleAdClosed(*sender); };
    bannerView->OnAdLeavingApplication += [self, sender] { if (self) self->HandleAdLeftApplication(*sender); };
    bannerView->LoadAd(CreateAdRequest());
}

void GoogleMobileAdsScript::RequestInterstitial() {
    // Also drops one still loading: its answer would be for an ad nobody holds.
    if (interstitial) interstitial->Destroy();
    interstitial = engine::InterstitialAd::Create(strInter);
    engine::Ref<GoogleMobileAdsScript> self(this);
    engine::Ad* sender = interstitial.get();
    interstitial->OnAdLoaded += [self, sender] { if (self) self->HandleInterstitialLoaded(*sender); };
    interstitial->OnAdFailedToLoad += [self, sender](const std::string& m) {
        if (self) self->HandleInterstitialFailedToLoad(*sender, m);
    };
    interstitial->OnAdOpening += [self, sender] { if (self) self->HandleInterstitialOpened(*sender); };
    interstitial->OnAdClosed += [self, sender] { if (self) self->HandleInterstitialClosed(*sender); };
    interstitial->OnAdLeavingApplication += [self, sender] { if (self) self->HandleInterstitialLeftApplication(*sender); };
    interstitial->LoadAd(CreateAdRequest());
}

void GoogleMobileAdsScript::RequestRewardBasedVideo() {
    if (rewardBasedVideo) rewardBasedVideo->LoadAd(CreateAdRequest(), strReward);
}

// ---- pacing ----

void GoogleMobileAdsScript::Update() {
    if (Live() != this) return;
    // Real seconds of running game: a frame that ran at any scale but 0 counts its real length (as
    // capped for the game's own step), a frozen one nothing. Whether it ran is read from its scaled
    // time, not from the scale now: a video may freeze the game in the middle of a frame that still
    // ran at full speed.
    if (engine::Time::deltaTime > 0) timeRunning += std::min(engine::Time::unscaledDeltaTime, engine::Time::kMaxDeltaTime);
}

// ---- class-wide operations ----

bool GoogleMobileAdsScript::IsInterValid() {
    GoogleMobileAdsScript* self = Live();
    if (!self) return false;
    if (!self->interstitial || self->timeRunning < self->timeWaitInter) return false;
    if (self->interstitial->IsLoaded()) return true;
    self->RequestInterstitial();
    return false;
}

bool GoogleMobileAdsScript::IsRewardValid() {
    GoogleMobileAdsScript* self = Live();
    if (!self) return false;
    if (!self->rewardBasedVideo) return false;
    if (self->rewardBasedVideo->IsLoaded()) return true;
    self->RequestRewardBasedVideo();
    return false;
}

void GoogleMobileAdsScript::ShowInter() {
    if (GoogleMobileAdsScript* self = Live()) self->ShowInterstitial();
}

void GoogleMobileAdsScript::ShowReward(std::function<void()> callbackSuccess, std::function<void()> callbackFail) {
    GoogleMobileAdsScript* self = Live();
    if (!self) {
        // No ads at all: the caller may have frozen the game for the video, so it hears "no".
        engine::Debug::Log("Reward based video ad is not ready yet");
        if (callbackFail) callbackFail();
        return;
    }
    self->rewardSuccess = std::move(callbackSuccess);
    self->rewardFail = std::move(callbackFail);
    self->ShowRewardBasedVideo();
}

void GoogleMobileAdsScript::ShowBanner() {
    GoogleMobileAdsScript* self = Live();
    if (self) self->showBanner = true;
    if (!self || !self->bannerView) return;
    engine::Debug::Log("showing banner");
    self->bannerView->Show();
}

void GoogleMobileAdsScript::HideBanner() {
    GoogleMobileAdsScript* self = Live();
    if (self) self->showBanner = false;
    if (!self || !self->bannerView) return;
    self->bannerView->Hide();
    engine::Debug::Log("hide banner");
}

// ---- showing ----

void GoogleMobileAdsScript::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        timeRunning = 0;
        engine::Debug::Log("showing inter");
    } else {
        RequestInterstitial();
        engine::Debug::Log("Interstitial is not ready yet");
    }
}

void GoogleMobileAdsScript::ShowRewardBasedVideo() {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
        rewardBasedVideo->Show();
        // A shown video is spent. One still loaded was refused (another full-screen ad is up):
        // no outcome would ever come, so the caller hears "no" now instead of waiting forever.
        if (!rewardBasedVideo->IsLoaded()) return;
    }
    engine::Debug::Log("Reward based video ad is not ready yet");
    FinishReward(false);
}

void GoogleMobileAdsScript::FinishReward(bool success) {
    // Called from a copy: the callback may ask for another video, which replaces the pair.
    const std::function<void()> chosen = success ? rewardSuccess : rewardFail;
    if (chosen) chosen();
    rewardSuccess = nullptr;
    rewardFail = nullptr;
}

// ---- banner events ----

void GoogleMobileAdsScript::HandleAdLoaded(engine::Ad&) {
    engine::Debug::Log("banner loaded");
    bannerLoaded = true;
    if (showBanner && bannerView) bannerView->Show();
}

void GoogleMobileAdsScript::HandleAdFailedToLoad(engine::Ad&, const std::string&) {
    engine::Debug::Log("banner failed");
    bannerLoaded = false;
}

void GoogleMobileAdsScript::HandleAdOpened(engine::Ad&) { engine::Debug::Log("HandleAdOpened event received"); }
void GoogleMobileAdsScript::HandleAdClosed(engine::Ad&) { engine::Debug::Log("HandleAdClosed event received"); }
void GoogleMobileAdsScript::HandleAdLeftApplication(engine::Ad&) {
    engine::Debug::Log("HandleAdLeftApplication event received");
}

// ---- interstitial events ----

void GoogleMobileAdsScript::HandleInterstitialLoaded(engine::Ad&) { engine::Debug::Log("inter loaded"); }

void GoogleMobileAdsScript::HandleInterstitialFailedToLoad(engine::Ad&, const std::string& message) {
    engine::Debug::Log("inter error" + message);
}

void GoogleMobileAdsScript::HandleInterstitialOpened(engine::Ad&) {
    engine::Debug::Log("HandleInterstitialOpened event received");
}

void GoogleMobileAdsScript::HandleInterstitialClosed(engine::Ad&) {
    engine::Debug::Log("HandleInterstitialClosed event received");
    RequestInterstitial();
}

void GoogleMobileAdsScript::HandleInterstitialLeftApplication(engine::Ad&) {
    engine::Debug::Log("HandleInterstitialLeftApplication event received");
}

// ---- rewarded-video events ----

void GoogleMobileAdsScript::HandleRewardBasedVideoLoaded(engine::Ad&) { engine::Debug::Log("reward loaded"); }

void GoogleMobileAdsScript::HandleRewardBasedVideoFailedToLoad(engine::Ad&, const std::string& message) {
    engine::Debug::Log("reward error" + message);
}

void GoogleMobileAdsScript::HandleRewardBasedVideoOpened(engine::Ad&) {
    engine::Debug::Log("HandleRewardBasedVideoOpened event received");
}

void GoogleMobileAdsScript::HandleRewardBasedVideoStarted(engine::Ad&) {
    engine::Debug::Log("HandleRewardBasedVideoStarted event received");
}

void GoogleMobileAdsScript::HandleRewardBasedVideoRewarded(engine::Ad&, const std::string& type, double amount) {
    engine::Debug::Log("HandleRewardBasedVideoRewarded event received for " + AmountText(amount) + " " + type);
    engine::Debug::Log("reward success");
    FinishReward(true);
}

void GoogleMobileAdsScript::HandleRewardBasedVideoClosed(engine::Ad&) {
    RequestRewardBasedVideo();
    engine::Debug::Log("HandleRewardBasedVideoClosed event received");
    // After an earned reward the pair is already gone, so nothing more is called.
    FinishReward(false);
}

void GoogleMobileAdsScript::HandleRewardBasedVideoLeftApplication(engine::Ad&) {
    engine::Debug::Log("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace game
