#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace engine {
class Ad;
class BannerView;
class InterstitialAd;
class RewardBasedVideoAd;
struct AdRequest;
}  // namespace engine

namespace game {

// The advertising component: banner, interstitial and rewarded video, for the whole life of the
// application. Gameplay reaches it only through CallBackCtr.
class GoogleMobileAdsScript : public engine::Behaviour {
public:
    GoogleMobileAdsScript();
    ~GoogleMobileAdsScript() override;

    // Class-wide, acting on the one live component.
    static bool IsInterValid();
    static bool IsRewardValid();
    static void ShowInter();
    static void ShowReward(std::function<void()> callbackSuccess, std::function<void()> callbackFail);
    static void ShowBanner();
    static void HideBanner();

    static void OutputMessage(std::string message) { outputMessage = std::move(message); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    engine::AdRequest CreateAdRequest();
    void ShowInterstitial();
    void ShowRewardBasedVideo();

    // Banner events.
    void HandleAdLoaded(engine::Ad& sender);
    void HandleAdFailedToLoad(engine::Ad& sender, const std::string& message);
    void HandleAdOpened(engine::Ad& sender);
    void HandleAdClosed(engine::Ad& sender);
    void HandleAdLeftApplication(engine::Ad& sender);
    // Interstitial events.
    void HandleInterstitialLoaded(engine::Ad& sender);
    void HandleInterstitialFailedToLoad(engine::Ad& sender, const std::string& message);
    void HandleInterstitialOpened(engine::Ad& sender);
    void HandleInterstitialClosed(engine::Ad& sender);
    void HandleInterstitialLeftApplication(engine::Ad& sender);
    // Rewarded-video events.
    void HandleRewardBasedVideoLoaded(engine::Ad& sender);
    void HandleRewardBasedVideoFailedToLoad(engine::Ad& sender, const std::string& message);
    void HandleRewardBasedVideoOpened(engine::Ad& sender);
    void HandleRewardBasedVideoStarted(engine::Ad& sender);
    void HandleRewardBasedVideoRewarded(engine::Ad& sender, const std::string& type, double amount);
    void HandleRewardBasedVideoClosed(engine::Ad& sender);
    void HandleRewardBasedVideoLeftApplication(engine::Ad& sender);

    // The settings that name the app and its ad units, with the SDK's public test ids as defaults
    // so an unconfigured build never serves live ads.
    static constexpr const char* kAppIdKey = "ads.app_id";
    static constexpr const char* kBannerIdKey = "ads.banner_id";
    static constexpr const char* kInterstitialIdKey = "ads.interstitial_id";
    static constexpr const char* kRewardedIdKey = "ads.rewarded_id";
    static constexpr const char* kTestAppId = "ca-app-pub-3940256099942544~3347511713";
    static constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";

private:
    friend struct GameStateAccess;

    std::shared_ptr<engine::BannerView> bannerView;
    std::shared_ptr<engine::InterstitialAd> interstitial;
    std::shared_ptr<engine::RewardBasedVideoAd> rewardBasedVideo;
    static inline std::string outputMessage;
    static inline engine::Ref<GoogleMobileAdsScript> instance;
    std::string appId;
    std::string strBanner;
    std::string strInter;
    std::string strReward;
    float timeWaitInter = 90;
    float timeRunning = 0;
    std::function<void()> rewardSuccess;
    std::function<void()> rewardFail;
    bool showBanner = false;
    bool bannerLoaded = false;

    // The live component, or null.
    static GoogleMobileAdsScript* Live();
    // Ends the pending request: the chosen callback (if any) runs, then both are cleared.
    void FinishReward(bool success);
};

}  // namespace game
