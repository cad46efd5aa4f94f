#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/services/AdsEvent.h"

namespace engine {

class AdsBackend;
struct AdReport;

// The ad units and app id of a deployment. They come from the settings file; none is built in.
struct AdsSettings {
    std::string appId{};
    std::string bannerUnitId{};
    std::string interstitialUnitId{};
    std::string rewardedVideoUnitId{};
};

// Options of a load. Requests carry none yet; the type keeps LoadAd's shape stable when they do.
struct AdRequest {
    class Builder {
    public:
        AdRequest Build() const { return {}; }
    };
};

// A banner's size in density-independent pixels; a width of 0 spans the whole screen.
struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize Banner() { return {320, 50}; }
    static constexpr AdSize SmartBanner() { return {0, 50}; }
    constexpr bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Bottom, Top };
enum class AdFormat { Banner, Interstitial, RewardedVideo };

const char* AdFormatName(AdFormat format);  // "banner", "interstitial", "rewarded video"

// The SDK as a whole: initialisation, settings and the back end that serves the ads.
class MobileAds {
public:
    static void Initialize(const std::string& appId);
    static bool initialized() { return initialized_; }
    static const std::string& appId() { return appId_; }
    // While the app is not focused, a full-screen ad's clock stands still (as a phone pauses a
    // backgrounded app), so nobody earns a reward by looking away.
    static void SetPauseOnBackground(bool pause) { pauseOnBackground_ = pause; }
    static bool pauseOnBackground() { return pauseOnBackground_; }

    static void SetSettings(AdsSettings settings) { settings_ = std::move(settings); }
    static const AdsSettings& settings() { return settings_; }

    // The built-in house ads unless another back end is set.
    static void SetBackend(std::shared_ptr<AdsBackend> backend);
    static AdsBackend& backend();

    // Forgets every ad, handler and option (tests, and a new run of a scenario).
    static void Reset();

private:
    static inline bool initialized_ = false;
    static inline bool pauseOnBackground_ = false;
    static inline std::string appId_;
    static inline AdsSettings settings_;
};

// What the three formats share. Every event is posted to the main-thread queue and raised when the
// frame drains it, never inside LoadAd or Show. Ads are made by their Create functions and held by
// shared_ptr; a back end keeps only weak references, so a dropped ad simply stops reporting.
class Ad : public std::enable_shared_from_this<Ad> {
public:
    virtual ~Ad() = default;
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    bool IsLoaded() const { return loaded_; }
    bool isLoading() const { return loading_; }
    bool isDestroyed() const { return destroyed_; }

    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

    // For back ends, from any thread. A load's answer whose load was replaced by a later LoadAd or
    // by Destroy is dropped; nothing at all is raised for a destroyed or released ad.
    static void Report(const std::weak_ptr<Ad>& ad, AdReport report);

protected:
    Ad(AdFormat format, std::string unitId) : format_(format), unitId_(std::move(unitId)) {}
    // Starts a load unless one is under way; false when it did not start.
    bool BeginLoad();
    // Hands a loaded full-screen ad (or a banner) to the back end; a shown full-screen ad is spent.
    bool BeginShow();
    void End();
    void SetUnitId(std::string unitId) { unitId_ = std::move(unitId); }
    virtual void RaiseOwn(const AdReport&) {}

private:
    void Deliver(const AdReport& report);

    AdFormat format_;
    std::string unitId_;
    bool loaded_ = false;
    bool loading_ = false;
    bool destroyed_ = false;
    uint64_t loadGeneration_ = 0;
};

// A strip kept on screen. It starts hidden: Show makes it visible whenever it has an ad, so a Show
// before the load finishes puts the banner up the moment it arrives.
class BannerView : public Ad {
public:
    static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size = AdSize::Banner(),
                                              AdPosition position = AdPosition::Bottom);
    void LoadAd(const AdRequest& request = {});
    void Show();
    void Hide();
    void Destroy();
    bool isVisible() const { return visible_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    BannerView(std::string unitId, AdSize size, AdPosition position)
        : Ad(AdFormat::Banner, std::move(unitId)), size_(size), position_(position) {}
    AdSize size_;
    AdPosition position_;
    bool visible_ = false;
};

// A full-screen ad shown between screens; one load shows once.
class InterstitialAd : public Ad {
public:
    static std::shared_ptr<InterstitialAd> Create(std::string unitId);
    void LoadAd(const AdRequest& request = {});
    void Show();
    void Destroy();

private:
    explicit InterstitialAd(std::string unitId) : Ad(AdFormat::Interstitial, std::move(unitId)) {}
};

// The one shared rewarded video. Its handlers stay attached for the life of the app; one load
// shows once. Watched to the end it raises OnAdRewarded, then OnAdClosed; closed early, only
// OnAdClosed. A LoadAd while a load is under way is ignored, so asking every frame does no harm.
class RewardBasedVideoAd : public Ad {
public:
    static RewardBasedVideoAd& Instance();
    void LoadAd(const AdRequest& request, const std::string& unitId);
    void Show();

    AdEvent<> OnAdStarted;
    AdEvent<const std::string&, double> OnAdRewarded;  // reward type, amount

private:
    friend class MobileAds;
    RewardBasedVideoAd() : Ad(AdFormat::RewardedVideo, {}) {}
    void RaiseOwn(const AdReport& report) override;
    static inline std::shared_ptr<RewardBasedVideoAd> instance_;
};

}  // namespace engine
