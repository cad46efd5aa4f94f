#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/frame/Frame.h"
#include "engine/services/Ads.h"
#include "engine/services/AdsBackend.h"

namespace engine {

class DelayLine;

// How the house ads behave, so every ad path can be played and tested. Settable at any time.
struct AdsConfig {
    double latency = 0.5;                  // seconds from LoadAd to its answer; 0 answers on the next drain
    double fill = 1;                       // chance 0..1 that a load gets an ad
    std::string failureMessage = "No fill";
    double rewardSeconds = 5;              // length of a rewarded video, in real seconds
    double interstitialSeconds = 5;        // an interstitial closes by itself after this long
    std::string rewardType = "reward";
    double rewardAmount = 1;
    std::string clickUrl{};                // where "Learn more" and banner presses lead; empty: not clickable
    uint32_t seed = 1;                     // fills repeat exactly for a given seed
};

// The built-in back end: ads of our own, drawn in the game. Loads are answered from a worker thread
// after `latency`; a shown interstitial or video covers the screen with a countdown and a close
// button, and counts down in real time, since games freeze scaled time while a video plays.
//
// While a full-screen ad is open it takes every press for itself; whoever dispatches world and UI
// input should skip it while isShowingFullScreen() is true. Its pixels come from DrawOverlay(),
// which Initialize (or the first Show) adds to the renderer's overlay hooks, so ads sit over
// everything else.
class HouseAds final : public AdsBackend, public FrameSystem {
public:
    static HouseAds& Provider();

    static void SetConfig(const AdsConfig& config);
    static const AdsConfig& config() { return Provider().config_; }

    static bool isShowingFullScreen() { return Provider().open_.ad != nullptr; }
    static std::optional<AdFormat> fullScreenFormat();
    static double secondsLeft();  // of the open full-screen ad; 0 when none

    // Decides the open full-screen ad as a player would, for scenario scripts: "reward" watches it
    // to the end, "close" closes it early, "fail" breaks it off (logged; closed, no reward).
    // False, with a log line, when no ad is open or the answer is unknown.
    static bool Answer(const std::string& answer);

    static void DrawOverlay();

    // Layout in screen pixels (origin bottom-left), shared by drawing and presses.
    static Rect BannerRect(const BannerView& banner);
    static Rect CloseButtonRect();
    static Rect LearnMoreRect();
    // Banners that are shown and have an ad, in the order they were shown.
    static std::vector<std::shared_ptr<BannerView>> visibleBanners();

    ~HouseAds() override;

    void Initialize(const std::string& appId) override;
    void Load(const std::shared_ptr<Ad>& ad, uint64_t generation) override;
    bool Show(const std::shared_ptr<Ad>& ad) override;
    void Hide(const Ad& ad) override;
    void Destroy(const Ad& ad) override;
    void Reset() override;

    // Frame step 6: presses on the ads and the countdown.
    void Advance() override;

private:
    struct Open {
        std::shared_ptr<Ad> ad;
        double secondsLeft = 0;
        double length = 0;
        int64_t openedFrame = 0;
    };

    HouseAds();
    // Joins the frame and the renderer's overlay hooks; a Show without Initialize still works.
    void Attach();
    void Finish(bool watched);
    void HandlePress(Vector2 position);

    AdsConfig config_;
    std::mt19937 random_;
    std::unique_ptr<DelayLine> delays_;
    Open open_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    int overlayHook_ = 0;
};

}  // namespace engine
